/*
 * Implements the small helpers the rest of the graphics layer builds on: colour conversion, text
 * bounds, surfaces that carry a device pixel ratio, and the painter set-up used on them.
 * LogicalSize, LogicalRect and PhysicalRect convert between a surface's drawing coordinates and
 * its pixels.
 */
#include "ui/gfx/Graphics.h"

#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cmath>

namespace qingli::ui {

std::uint32_t ToArgb(std::uint32_t colorref, std::optional<int> alpha) {
  // ToArgb(0x0000FF), red, gives 0xFEFF0000; an alpha of 300 becomes 254 and -5 becomes 0.
  const std::uint32_t a = (!alpha || *alpha == 255) ? 0xFEu : static_cast<std::uint32_t>(std::clamp(*alpha, 0, 254));
  const std::uint32_t red = colorref & 0xFFu;
  const std::uint32_t green = (colorref >> 8) & 0xFFu;
  const std::uint32_t blue = (colorref >> 16) & 0xFFu;
  return (a << 24) | (red << 16) | (green << 8) | blue;
}

std::optional<QRectF> MeasureText(const std::u16string& text, const QFont& font, const QRectF& layout,
                                  int qtTextFlags) {
  const bool finite = std::isfinite(layout.x()) && std::isfinite(layout.y()) && std::isfinite(layout.width()) &&
                      std::isfinite(layout.height());
  if (!finite) return std::nullopt;
  // A non-positive width removes both wrap flags, so the text is measured on unbroken lines.
  if (layout.width() <= 0) qtTextFlags &= ~(Qt::TextWordWrap | Qt::TextWrapAnywhere);
  return QFontMetricsF(font).boundingRect(layout, qtTextFlags, QString::fromStdU16String(text));
}

QImage MakeSurface(int width, int height, qreal ratio) {
  if (width <= 0 || height <= 0) return {};
  // NaN, zero, negative and infinite ratios all count as 1.
  if (!(ratio > 0) || !std::isfinite(ratio)) ratio = 1;
  // 101 x 50 at ratio 1.5 gives 152 x 75 pixels.
  QImage surface(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
  surface.setDevicePixelRatio(ratio);
  surface.fill(Qt::transparent);
  return surface;
}

QSize LogicalSize(const QImage& surface) {
  const qreal ratio = surface.devicePixelRatio();
  if (ratio == 1) return surface.size();
  // Truncates: 152 pixels at ratio 1.5 report 101.
  return QSize(static_cast<int>(surface.width() / ratio), static_cast<int>(surface.height() / ratio));
}

QRect LogicalRect(const QImage& surface) { return QRect(QPoint(0, 0), LogicalSize(surface)); }

QRect PhysicalRect(const QRectF& logical, qreal ratio) {
  if (ratio == 1) return logical.toAlignedRect();
  // Widened to whole pixels: x 0.3 and width 10 at ratio 2 span 0.6..20.6 and give x 0, width 21.
  return QRectF(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio)
      .toAlignedRect();
}

bool BeginSurfacePainting(QPainter& painter, QImage& surface) {
  // The null check comes first so the painter is never started on a null surface.
  if (surface.isNull() || !painter.begin(&surface)) return false;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  return true;
}

}  // namespace qingli::ui
