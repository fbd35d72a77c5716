// The drawing primitives every element paints with: rectangle arithmetic, rounded-rectangle paths, fills and
// outlines, text measurement and the icon-and-text layout, text with a glow or outline, nine-grid images and the
// glint spot. Stateless; colours are ARGB 0xAARRGGBB (made with ToArgb), rectangles are float x, y, width, height.
#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <string>

#include "ui/gfx/Images.h"
#include "ui/gfx/PainterState.h"
#include "ui/gfx/StringFormat.h"

namespace qingli::ui {

// An ARGB value as a QColor.
QColor ColorFromArgb(std::uint32_t argb);

// Shapes (lines, outlines, fills, paths, the glint spot) are drawn with pixel centres at whole coordinates, as the
// framework's drawing has always placed them: a one-pixel line at y = 0 covers exactly the first row, and the
// outline of (x, y, w - 1, h - 1) covers the edge pixels of a w x h area. Images and text are not shifted.
inline constexpr qreal kPixelCentre = 0.5;
// A path made here (RoundRectPath) moved the way shapes are drawn, for callers that clip or fill with it.
QPainterPath OnPixelCentres(const QPainterPath& path);
// Puts a painter in shape coordinates for its lifetime: its state saved, shifted by kPixelCentre, restored.
class ShapeScope {
 public:
  [[nodiscard]] explicit ShapeScope(QPainter& painter) : state_(painter) {
    painter.translate(kPixelCentre, kPixelCentre);
  }

 private:
  PainterState state_;
};

// Fills `rect` with a colour, replacing what is there (alpha included) rather than blending over it.
void FillReplacing(QPainter& painter, const QRectF& rect, std::uint32_t argb);

// Adds each given term to x, y, width and height.
void AdjustRect(QRectF& rect, std::optional<int> dx, std::optional<int> dy = std::nullopt,
                std::optional<int> dw = std::nullopt, std::optional<int> dh = std::nullopt);

// Four arcs in d x d boxes at the corners (right ones at x + w - d - 1, bottom ones at y + h - d - 1), closed; d is
// the arc box's size (a diameter).
QPainterPath RoundRectPath(const QRectF& rect, int arcSize, Qt::FillRule fillRule = Qt::OddEvenFill);
// RoundRectPath with the arc size truncated, filled.
void FillRoundRect(QPainter& painter, const QRectF& rect, float arcSize, std::uint32_t argb);
// A gradient over the rectangle, mirrored beyond it, filling (x, y, w - 1, h - 1): mode 0 horizontal (start at the
// left), 1 vertical (start at the top), 2 and 3 diagonal from the top-left or the top-right corner; other modes
// draw nothing.
void FillGradientRect(QPainter& painter, const QRectF& rect, std::uint32_t startArgb, std::uint32_t endArgb,
                      int mode = 1);

// Border styles; any other value is itself the ARGB colour of a solid outline. Sunken: dark top and left, light
// bottom and right; raised the other way round; solid and dashed outline (x, y, w - 1, h - 1) in `argb`, by
// default grey (100, 100, 100) alpha 254 and black alpha 120.
inline constexpr std::uint32_t kBorderNone = 0;
inline constexpr std::uint32_t kBorderSunken = 1;
inline constexpr std::uint32_t kBorderRaised = 2;
inline constexpr std::uint32_t kBorderSolid = 3;
inline constexpr std::uint32_t kBorderDashed = 4;
void DrawBorder(QPainter& painter, const QRectF& rect, std::uint32_t styleOrArgb,
                std::optional<std::uint32_t> argb = std::nullopt, float penWidth = 1.0f);

// Dash styles as GDI+ numbers them: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot.
void DrawRoundRectOutline(QPainter& painter, const QRectF& rect, int arcSize, std::uint32_t argb, int dashStyle = 0,
                          float penWidth = 1.0f);
void DrawLineColored(QPainter& painter, std::uint32_t argb, float x1, float y1, float x2, float y2,
                     float penWidth = 1.0f);

// Bounds of the characters [first, first + count) of `text` laid out in `layout` (MeasureCharacterRange); empty
// when measuring fails: a range outside the text or a layout that is not finite. An empty range measures as an
// empty QRectF.
std::optional<QRectF> MeasureTextBounds(const std::u16string& text, const QFont& font, const StringFormat& format,
                                        int first, int count, const QRectF& layout);

struct IconTextLayout {
  QRectF text{};
  QRectF icon{};
};
// How an icon and a text share an element.
enum class IconLayout : int {
  kIconLeft = 0,        // icon left of the text, the pair centred
  kIconRight = 1,       // text left of the icon, the pair centred
  kIconAbove = 2,       // icon above the text, the pair centred
  kCentred = 3,         // both centred on each other
  kIconAtLeftEdge = 4,  // icon at the left edge, the text fills the rest
  kTextAtLeftEdge = 5,  // text from the left edge, the icon at its end
  kIconAtTop = 6,       // icon at the top, the text under it
};

// Places an icon of `iconSize` (0 x 0 for none) and a text of `textSize` in `element` by arrangement 0..6; results
// are truncated to whole pixels. The text rectangle is 2 pixels wider and higher than the text (arrangements 4
// and 5: as wide as the element leaves; 6: 5 pixels wider). Any other arrangement gives two empty rectangles.
IconTextLayout LayoutIconText(QSizeF iconSize, IconLayout arrangement, const QRectF& element, QSizeF textSize,
                              float offsetX, float offsetY, float gap);

// Luminance 0.299 R + 0.587 G + 0.114 B below 192.
bool IsDarkColor(std::uint32_t argb);

// Text effects.
inline constexpr int kTextEffectGlow = 3;
inline constexpr int kTextEffectOutline = 4;
// Draws the text in its rectangle (truncated to whole pixels) through the format, over a halo for the effects
// glow (scale 3) and outline (scale 1); other effects draw the text alone. An effect colour of 0 is white alpha 85
// behind a dark text colour, else black alpha 75.
void DrawTextWithEffect(QPainter& painter, const QRectF& rect, const std::u16string& text, const QFont& font,
                        std::uint32_t textArgb, const StringFormat& format, int effect, std::uint32_t effectArgb = 0);
// The text stamped five times, one pixel around its place, into a bitmap 7 pixels larger than `rect`, shrunk by
// `scale` and stretched back over (x - 4, y - 4, w + 7, h + 7).
void DrawTextHalo(QPainter& painter, const QRectF& rect, const std::u16string& text, const QFont& font,
                  const StringFormat& format, std::uint32_t haloArgb, float scale);

// Draws `image` into `destination` keeping the corners outside `centre` at their size, stretching the edges
// along one axis and the centre along both; with opacity 0..254 at opacity / 255, with 255 or none opaque.
void DrawNineGrid(QPainter& painter, const Image& image, const QRectF& destination, const QRectF& centre,
                  std::optional<int> opacity = std::nullopt);
// A soft white spot of 36 pixels around (x, y).
void DrawGlintSpot(QPainter& painter, float x, float y);
// A copy of an area of an image, in the image's format; null when the area is empty or not inside the image.
QImage CloneImageArea(const QImage& image, const QRect& area);

}  // namespace qingli::ui
