// ExPaintQueue: the rectangles a host must recompose, drained one at a time. A layered window is presented once
// per drain; an ordinary window rectangle by rectangle.
#pragma once

#include <QRectF>

#include <deque>

namespace qingli::ui {

class HostComposition;

class ExPaintQueue {
 public:
  void Init(HostComposition* host) { host_ = host; }
  void Clear() { entries_.clear(); }
  // Mode 0 appends, 2 inserts at the front, 1 composes and presents at once; then drains unless a drain runs.
  void Add(const QRectF& rect, int mode);
  bool IsIdle() const { return !busy_; }
  void Drain();

 private:
  HostComposition* host_ = nullptr;
  std::deque<QRectF> entries_;
  bool busy_ = false;
};

}  // namespace qingli::ui
