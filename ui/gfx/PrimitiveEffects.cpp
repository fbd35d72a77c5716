// Text with a glow or an outline, nine-grid images and the glint spot.
#include <QImage>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/PainterState.h"
#include "ui/gfx/Primitives.h"

namespace qingli::ui {
namespace {

// A halo's bitmap is the text rectangle and a little more; text rectangles beyond this are not real and would
// only ask for a huge bitmap.
constexpr qreal kMaxHaloSide = 8192;

bool Finite(const QRectF& rect) {
  return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
         std::isfinite(rect.height());
}

}  // namespace

void DrawTextWithEffect(QPainter& painter, const QRectF& rect, const std::u16string& text, const QFont& font,
                        std::uint32_t textArgb, const StringFormat& format, int effect, std::uint32_t effectArgb) {
  if (!Finite(rect)) return;
  if (effectArgb == 0) effectArgb = IsDarkColor(textArgb) ? ToArgb(kWhite, 85) : ToArgb(kBlack, 75);
  const QRectF whole(std::trunc(rect.x()), std::trunc(rect.y()), std::trunc(rect.width()), std::trunc(rect.height()));
  if (effect == kTextEffectGlow) DrawTextHalo(painter, whole, text, font, format, effectArgb, 3.0f);
  if (effect == kTextEffectOutline) DrawTextHalo(painter, whole, text, font, format, effectArgb, 1.0f);
  DrawFormattedText(painter, text, font, whole, format, ColorFromArgb(textArgb));
}

void DrawTextHalo(QPainter& painter, const QRectF& rect, const std::u16string& text, const QFont& font,
                  const StringFormat& format, std::uint32_t haloArgb, float scale) {
  if (!Finite(rect) || !(scale > 0) || !std::isfinite(scale)) return;
  if (rect.width() + 7 > kMaxHaloSide || rect.height() + 7 > kMaxHaloSide) return;
  const int width = static_cast<int>(rect.width() + 7);
  const int height = static_cast<int>(rect.height() + 7);
  // At the target's resolution, so that an outline stays as crisp as the text it surrounds.
  const qreal ratio = painter.device() != nullptr ? painter.device()->devicePixelRatio() : 1.0;
  QImage stamps = MakeSurface(width, height, ratio);
  QPainter stampPainter;
  if (!BeginSurfacePainting(stampPainter, stamps)) return;
  // One pixel right, left, up and down of the home position (4, 4), then the home position.
  const QColor colour = ColorFromArgb(haloArgb);
  for (const QPointF origin : {QPointF(5, 4), QPointF(3, 4), QPointF(4, 3), QPointF(4, 5), QPointF(4, 4)}) {
    DrawFormattedText(stampPainter, text, font, QRectF(origin, rect.size()), format, colour);
  }
  stampPainter.end();

  // Shrinking and stretching back blurs the stamps: a soft glow at scale 3, a crisp outline at scale 1.
  const int smallWidth = static_cast<int>(stamps.width() / scale);
  const int smallHeight = static_cast<int>(stamps.height() / scale);
  if (smallWidth <= 0 || smallHeight <= 0) return;
  const QImage shrunk = smallWidth == stamps.width() && smallHeight == stamps.height()
                            ? stamps
                            : stamps.scaled(smallWidth, smallHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const PainterState saved(painter);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(QRectF(rect.x() - 4, rect.y() - 4, rect.width() + 7, rect.height() + 7), shrunk);
}

void DrawNineGrid(QPainter& painter, const Image& image, const QRectF& destination, const QRectF& centre,
                  std::optional<int> opacity) {
  if (!image || !painter.isActive() || !Finite(destination) || !Finite(centre)) return;
  const QImage& bitmap = image.Bitmap();
  const qreal w = bitmap.width();
  const qreal h = bitmap.height();
  const qreal cx = centre.x(), cy = centre.y(), cw = centre.width(), ch = centre.height();
  const qreal r = w - cx - cw;  // right border
  const qreal b = h - cy - ch;  // bottom border
  const qreal dx = destination.x(), dy = destination.y(), dw = destination.width(), dh = destination.height();
  struct Part {
    QRectF destination;
    QRectF source;
  };
  // Corners keep their size, edges stretch along one axis, the centre along both.
  const Part parts[] = {
      {{dx, dy, cx, cy}, {0, 0, cx, cy}},
      {{dx + cx, dy, dw - cx - r, cy}, {cx, 0, cw, cy}},
      {{dx + dw - r, dy, r, cy}, {w - r, 0, r, cy}},
      {{dx, dy + cy, cx, dh - cy - b}, {0, cy, cx, ch}},
      {{dx + cx, dy + cy, dw - cx - r, dh - cy - b}, {cx, cy, cw, ch}},
      {{dx + dw - r, dy + cy, r, dh - cy - b}, {w - r, cy, r, ch}},
      {{dx, dy + dh - b, cx, b}, {0, h - b, cx, b}},
      {{dx + cx, dy + dh - b, dw - cx - r, b}, {cx, h - b, cw, b}},
      {{dx + dw - r, dy + dh - b, r, b}, {w - r, h - b, r, b}},
  };
  const PainterState saved(painter);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (opacity && *opacity < 255) painter.setOpacity(painter.opacity() * std::max(*opacity, 0) / 255.0);
  for (const Part& part : parts) {
    // A part with no area is left out; a negative one would draw its source mirrored.
    if (part.destination.width() <= 0 || part.destination.height() <= 0) continue;
    if (part.source.width() <= 0 || part.source.height() <= 0) continue;
    painter.drawImage(part.destination, bitmap, part.source);
  }
}

void DrawGlintSpot(QPainter& painter, float x, float y) {
  QRadialGradient gradient(QPointF(x, y), 18);
  gradient.setColorAt(0, ColorFromArgb(ToArgb(kWhite, 254)));
  gradient.setColorAt(1, ColorFromArgb(ToArgb(kWhite, 50)));
  QPainterPath spot;
  spot.addEllipse(QRectF(x - 18, y - 18, 36, 36));
  const ShapeScope scope(painter);
  painter.fillPath(spot, gradient);  // the spot's brush paints only inside its circle
}

}  // namespace qingli::ui
