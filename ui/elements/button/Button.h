// Button: a text element drawn as a pane of glass. At rest it paints no background at all, so only its icon and
// caption show over the window; under the pointer, or while it is checked, a white pane fades out towards the
// bottom inside a dark outer and a light inner line; while it is pressed the fade runs the other way and
// deepens at the bottom. Caption, font, icon, access key, focus rectangle and click come from TextElement.
//
// The button's kind is kKindButton (7). Gaining or losing the keyboard focus does not repaint it; the focus
// rectangle shows from the next repaint on.
#pragma once

#include <optional>

#include "ui/elements/text/TextElement.h"

namespace qingli::ui {

class Button final : public TextElement {
 public:
  Button();
  ~Button() override { Destroy(); }

  // A checked button looks lit at rest. Setting a different value repaints the button at once. Answers whether it
  // is checked. A new button, and one that was destroyed, is not checked.
  bool Checked(std::optional<bool> checked = std::nullopt);
  AccessibleInfo Describe() const override;

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  bool DrawBackground(ElementPaintContext& context, int state) override;
  bool AdjustLayout(QRectF& text, QRectF& icon) override;

 private:
  bool checked_ = false;
};

}  // namespace qingli::ui
