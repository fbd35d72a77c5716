/*
 * Both hooks return false, which keeps TextElement's default background, layout and focus
 * rectangle.
 */
#include "ui/elements/button/TextButton.h"

namespace qingli::ui {

TextButton::TextButton() : TextElement(kKindTextElement) {}

bool TextButton::DrawBackground(ElementPaintContext&, int) { return false; }

bool TextButton::AdjustLayout(QRectF&, QRectF&) { return false; }

}  // namespace qingli::ui
