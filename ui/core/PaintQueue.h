// ExPaintQueue: the rectangles a host must recompose, drained one at a time. A layered window is presented once
// per drain; an ordinary window rectangle by rectangle.
#pragma once

#include <QRectF>

#include <deque>

#include "ui/core/HostStyle.h"

namespace qingli::ui {

class HostComposition;

class ExPaintQueue {
 public:
  void Init(HostComposition* host) { host_ = host; }
  void Clear() { entries_.clear(); }
  // Queues the rectangle last or first, or composes and presents it at once; then drains unless a drain runs.
  void Add(const QRectF& rect, InvalidateMode mode);
  bool IsIdle() const { return !busy_; }
  void Drain();

 private:
  HostComposition* host_ = nullptr;
  std::deque<QRectF> entries_;
  bool busy_ = false;
};

}  // namespace qingli::ui
