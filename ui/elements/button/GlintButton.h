// GlintButton: a text element drawn on a skin (a rounded bar cut from the framework's built-in glint sprite and
// stretched over the element). While it has the focus, a bright spot runs clockwise round its border, 6 pixels
// every 100 ms, driven by a window timer of the host whose id is the element's handle.
#pragma once

#include <QPointF>

#include "ui/elements/text/TextElement.h"

namespace qingli::ui {

class GlintButton final : public TextElement {
 public:
  GlintButton();
  ~GlintButton() override { Destroy(); }

  // Moves the spot one step: along the top to x = width - 2, down the right to y = height - 4, back along the
  // bottom to x = 0 and up the left to y = 0.
  void StepGlint();

  bool GlintOn() const { return glintOn_; }
  // 1 along the top, 2 down the right, 3 along the bottom, 4 up the left.
  int GlintDirection() const { return glintDirection_; }
  // The spot's centre in the element's own coordinates.
  QPointF GlintSpot() const { return glintSpot_; }

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  bool DrawBackground(ElementPaintContext& context, int state) override;
  bool AdjustLayout(QRectF& text, QRectF& icon) override;

 private:
  void StartGlintTimer();
  void StopGlintTimer();

  bool glintOn_ = false;
  int glintDirection_ = 1;
  QPointF glintSpot_;
};

}  // namespace qingli::ui
