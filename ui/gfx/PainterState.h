// Keeping a painter's state across a piece of drawing: the state is saved when the guard is made and restored when
// it goes out of scope, on every path out of the scope.
#pragma once

#include <QPainter>

namespace qingli::ui {

// Saves the painter's state (clip, transform, pen, brush, opacity, composition mode, render hints) for its
// lifetime. Guards nest: an inner one restores before an outer one.
class PainterState {
 public:
  [[nodiscard]] explicit PainterState(QPainter& painter) : painter_(painter) { painter_.save(); }
  ~PainterState() { painter_.restore(); }
  PainterState(const PainterState&) = delete;
  PainterState& operator=(const PainterState&) = delete;

 private:
  QPainter& painter_;
};

}  // namespace qingli::ui
