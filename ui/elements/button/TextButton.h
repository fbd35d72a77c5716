// TextButton: the plain text element. It draws the default background of its state and, while it has the
// keyboard focus, the dashed focus rectangle.
#pragma once

#include "ui/elements/text/TextElement.h"

namespace qingli::ui {

class TextButton : public TextElement {
 public:
  TextButton();
  ~TextButton() override { Destroy(); }

 protected:
  bool DrawBackground(ElementPaintContext& context, int state) override;
  bool AdjustLayout(QRectF& text, QRectF& icon) override;
};

}  // namespace qingli::ui
