// Elements of ui-gallery that show the drawing primitives: each paints itself once per WM_PAINT into its bitmap.
#pragma once

#include <functional>
#include <string>

#include "ui/core/Element.h"
#include "ui/core/ElementPaint.h"

namespace qingli::gallery {

// An element whose look is one drawing routine, given the painter and the element's own rectangle.
class PaintedElement final : public ui::ExElement {
 public:
  using Painter = std::function<void(QPainter&, const QRectF&)>;
  explicit PaintedElement(Painter paint) : paint_(std::move(paint)) {}
  ~PaintedElement() override { Destroy(); }
  void SetPainter(Painter paint) {
    paint_ = std::move(paint);
    Refresh();
  }
  ui::LResult HandleMessage(std::uint32_t code, ui::WParam, ui::LParam) override {
    if (code == 15 /* WM_PAINT */) Paint();
    return -1;
  }

 protected:
  void PaintContent(ui::ElementPaintContext& context) override { paint_(*context.painter, context.rect); }

 private:
  Painter paint_;
};

}  // namespace qingli::gallery
