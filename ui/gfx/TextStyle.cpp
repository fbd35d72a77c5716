/*
 * Implements TextStyle's font getters and setters, its line height and caption colour, and the two
 * caption rectangles. Each setter reads the two properties it keeps from the current font through
 * FontName, FontSize and FontStyle, asks MakeFont for a whole new font, and hands it to Replace,
 * so the answer is true only when the font really changed. LineHeight measures through the same
 * text engine that draws, so a line's height agrees with what is drawn.
 */
#include "ui/gfx/TextStyle.h"

#include <QFontInfo>

#include <cmath>

#include "ui/gfx/Colours.h"
#include "ui/gfx/Fonts.h"
#include "ui/gfx/Primitives.h"

namespace qingli::ui {
namespace {

// Refuses zero, negative, NaN and infinite sizes before MakeFont is asked.
bool SizeAccepted(float pixels) { return pixels > 0.0f && std::isfinite(pixels); }

// Takes a font that was made, when it differs.
bool Replace(QFont& font, const std::optional<QFont>& made) {
  // No font made, or one equal to the current font, leaves `font` untouched and answers false.
  if (!made || *made == font) return false;
  font = *made;
  return true;
}

}  // namespace

std::string TextStyle::FontName() const { return FontFaceName(font); }

int TextStyle::FontStyle() const {
  return (font.bold() ? kFontBold : 0) | (font.italic() ? kFontItalic : 0) | (font.underline() ? kFontUnderline : 0) |
         (font.strikeOut() ? kFontStrikeout : 0);
}

float TextStyle::FontSize() const {
  // A font sized in points has no pixel size (Qt answers -1), so QFontInfo supplies the pixels it
  // is actually drawn with.
  const int pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  return static_cast<float>(pixels);
}

bool TextStyle::SetFontName(const std::string& gbkFamily) {
  return Replace(font, MakeFont(gbkFamily, FontSize(), FontStyle()));
}

bool TextStyle::SetFontStyle(int style) { return Replace(font, MakeFont(FontName(), FontSize(), style)); }

bool TextStyle::SetFontSize(float pixels) {
  if (!SizeAccepted(pixels)) return false;
  return Replace(font, MakeFont(FontName(), pixels, FontStyle()));
}

qreal TextStyle::LineHeight() const {
  // An empty QRectF has width and height 0, which the engine reads as no limit, and kFormatNoWrap
  // keeps "0" on one line, so the height is exactly one line.
  StringFormat oneLine;
  oneLine.flags = kFormatNoWrap;
  return MeasureFormattedText(u"0", font, QRectF(), oneLine).height();
}

std::uint32_t TextStyle::CaptionColour(bool darkBackground) const {
  if (!autoContrast) return textColor;
  const std::uint32_t rgb = darkBackground ? kWhite : kBlack;
  // Keeps only textColor's alpha byte and ORs in the chosen colour; for example 0xD2000000 keeps
  // alpha 0xD2.
  return (textColor & 0xFF000000u) | rgb;
}

void TextStyle::DrawCaption(QPainter& painter, const QRectF& rect, const std::u16string& text,
                            const StringFormat& format, std::uint32_t colour) const {
  DrawTextWithEffect(painter, rect, text, font, colour, format, effect, effectColor);
}

QRectF CaptionInset(qreal width, qreal height) { return QRectF(2, 2, width - 4, height - 4); }

QRectF CaptionLineRect(qreal width, qreal height, int textHeight, int verticalAlign) {
  // Any value other than kLineTop or kLineBottom centres. Example: height 31, textHeight 12 gives
  // 2 + 15 / 2 = 9.5, truncated to 9.
  const qreal y = verticalAlign == kLineTop      ? 4
                  : verticalAlign == kLineBottom ? height - textHeight - 4
                                                 : std::trunc(2 + (height - 4 - textHeight) / 2);
  return QRectF(2, y, width - 4, textHeight);
}

}  // namespace qingli::ui
