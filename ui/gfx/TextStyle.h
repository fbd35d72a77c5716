// TextStyle: how an element draws its caption: the font, the text colour, the halo effect and its colour, and
// auto contrast (white or black text chosen from the host's background under the element). Labels, the text
// elements and the caption title each hold one, so they size fonts and pick colours by the same rules.
#pragma once

#include <QFont>
#include <QPainter>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <string>

#include "ui/gfx/StringFormat.h"

namespace qingli::ui {

// Black at alpha 210.
inline constexpr std::uint32_t kDefaultTextColour = 0xD2000000u;
// The size of a font asked for with a family or style but no size.
inline constexpr float kDefaultFontPixels = 12.0f;
// Where a single line sits in its element.
inline constexpr int kLineTop = 0;
inline constexpr int kLineCentre = 1;
inline constexpr int kLineBottom = 2;

struct TextStyle {
  QFont font;
  std::uint32_t textColor = kDefaultTextColour;  // ARGB
  int effect = 0;                                // kTextEffectGlow, kTextEffectOutline, other: none
  std::uint32_t effectColor = 0;                 // ARGB; 0: automatic
  bool autoContrast = false;

  // The family (GBK), the style bits (kFontBold ...) and the size in pixels of the font. A font sized in points
  // answers the pixels it is drawn with.
  std::string FontName() const;
  int FontStyle() const;
  float FontSize() const;
  // Each changes one of the three and keeps the other two; false when the font stays as it was. A family that is
  // not installed becomes the DefaultFont's; a size that is not above 0 is refused.
  bool SetFontName(const std::string& gbkFamily);
  bool SetFontStyle(int style);
  bool SetFontSize(float pixels);

  // One line of the font as the text engine lays lines out.
  qreal LineHeight() const;

  // The colour the caption is drawn in over a background: textColor, or with autoContrast white over a dark
  // background and black over a light one, at textColor's alpha. (An element asks through CaptionColour in
  // ui/core/ElementPaint.h, which looks at the host's background only for autoContrast.)
  std::uint32_t CaptionColour(bool darkBackground) const;
  // Draws `text` in `rect` with the font, `colour`, the format and the effect.
  void DrawCaption(QPainter& painter, const QRectF& rect, const std::u16string& text, const StringFormat& format,
                   std::uint32_t colour) const;
};

// A caption is clipped 2 pixels inside its element of `width` x `height`.
QRectF CaptionInset(qreal width, qreal height);
// Where one line of `textHeight` pixels is drawn in that element: inside the inset's left and right, at y = 4 for
// kLineTop, 2 + (height - 4 - textHeight) / 2 truncated for kLineCentre, height - textHeight - 4 for kLineBottom.
QRectF CaptionLineRect(qreal width, qreal height, int textHeight, int verticalAlign);

}  // namespace qingli::ui
