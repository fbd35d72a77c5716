// Shapes, fills, outlines and the icon-and-text layout. The text effects, nine-grid images and the glint spot are
// in PrimitiveEffects.cpp.
#include "ui/gfx/Primitives.h"

#include <QLinearGradient>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <cmath>

#include "ui/gfx/Graphics.h"
#include "ui/gfx/PainterState.h"

namespace qingli::ui {

QColor ColorFromArgb(std::uint32_t argb) { return QColor::fromRgba(argb); }

void AdjustRect(QRectF& rect, std::optional<int> dx, std::optional<int> dy, std::optional<int> dw,
                std::optional<int> dh) {
  rect.setRect(rect.x() + dx.value_or(0), rect.y() + dy.value_or(0), rect.width() + dw.value_or(0),
               rect.height() + dh.value_or(0));
}

QPainterPath OnPixelCentres(const QPainterPath& path) { return path.translated(kPixelCentre, kPixelCentre); }

void FillReplacing(QPainter& painter, const QRectF& rect, std::uint32_t argb) {
  const PainterState saved(painter);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect, ColorFromArgb(argb));
}

namespace {

QPen MakePen(std::uint32_t argb, float width) {
  return QPen(ColorFromArgb(argb), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// Dash patterns in pen widths, as the framework's dash styles 1..4 have always looked: dash 3 on 1 off, dot 1 on 1
// off, and their combinations.
QPen MakeDashedPen(std::uint32_t argb, float width, int dashStyle) {
  static const QList<qreal> kPatterns[] = {{}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
  QPen pen = MakePen(argb, width);
  if (dashStyle >= 1 && dashStyle <= 4) pen.setDashPattern(kPatterns[dashStyle]);
  return pen;
}

// Qt counts angles counter-clockwise with y up; these arcs are given clockwise with y down.
void AddArc(QPainterPath& path, const QRectF& box, qreal startAngle, qreal sweep) {
  // A fresh path may already hold the MoveTo(0, 0) that setting a fill rule adds; the figure starts at the arc.
  if (path.isEmpty()) path.arcMoveTo(box, -startAngle);
  path.arcTo(box, -startAngle, -sweep);
}

void Line(QPainter& painter, const QPen& pen, qreal x1, qreal y1, qreal x2, qreal y2) {
  painter.setPen(pen);
  painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void Outline(QPainter& painter, const QRectF& rect, const QPen& pen) {
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1));
}

}  // namespace

QPainterPath RoundRectPath(const QRectF& rect, int arcSize, Qt::FillRule fillRule) {
  const qreal d = arcSize;
  const qreal right = rect.x() + rect.width() - d - 1;
  const qreal bottom = rect.y() + rect.height() - d - 1;
  QPainterPath path;
  path.setFillRule(fillRule);
  AddArc(path, QRectF(rect.x(), rect.y(), d, d), 180, 90);
  AddArc(path, QRectF(right, rect.y(), d, d), 270, 90);
  AddArc(path, QRectF(right, bottom, d, d), 0, 90);
  AddArc(path, QRectF(rect.x(), bottom, d, d), 90, 90);
  path.closeSubpath();
  return path;
}

void FillRoundRect(QPainter& painter, const QRectF& rect, float arcSize, std::uint32_t argb) {
  const ShapeScope scope(painter);
  painter.fillPath(RoundRectPath(rect, static_cast<int>(arcSize)), ColorFromArgb(argb));
}

void FillGradientRect(QPainter& painter, const QRectF& rect, std::uint32_t startArgb, std::uint32_t endArgb, int mode) {
  const QPointF start = mode == 3 ? rect.topRight() : rect.topLeft();
  QPointF end;
  const qreal w = rect.width();
  const qreal h = rect.height();
  switch (mode) {
    case 0:
      end = rect.topRight();
      break;
    case 1:
      end = rect.bottomLeft();
      break;
    case 2:
    case 3: {
      // Lines of one colour run along the other diagonal; the far corner gets the end colour.
      const qreal reach = (w * w + h * h) > 0 ? 2 * w * h / (w * w + h * h) : 0;
      end = start + (mode == 2 ? QPointF(h, w) : QPointF(-h, w)) * reach;
      break;
    }
    default:
      return;
  }
  QLinearGradient gradient(start, end);
  gradient.setColorAt(0, ColorFromArgb(startArgb));
  gradient.setColorAt(1, ColorFromArgb(endArgb));
  gradient.setSpread(QGradient::ReflectSpread);
  const ShapeScope scope(painter);
  painter.fillRect(QRectF(rect.x(), rect.y(), w - 1, h - 1), gradient);
}

void DrawBorder(QPainter& painter, const QRectF& rect, std::uint32_t styleOrArgb, std::optional<std::uint32_t> argb,
                float penWidth) {
  if (styleOrArgb == kBorderNone) return;
  const qreal x = rect.x();
  const qreal y = rect.y();
  const qreal r = x + rect.width() - 1;
  const qreal b = y + rect.height() - 1;
  const ShapeScope scope(painter);
  switch (styleOrArgb) {
    case kBorderSunken: {
      const QPen dark = MakePen(0xA0000000, penWidth);
      Line(painter, dark, x, y, r, y);
      Line(painter, dark, x, y, x, b);
      const QPen light = MakePen(0xF5FFFFFF, penWidth / 2);
      Line(painter, light, x, b, r, b);
      Line(painter, light, r, y, r, b);
      break;
    }
    case kBorderRaised: {
      const QPen light = MakePen(0xF5FFFFFF, penWidth / 2);
      Line(painter, light, x, y, r - 1, y);
      Line(painter, light, x, y, x, b - 1);
      const QPen dark = MakePen(0xA8000000, penWidth);
      Line(painter, dark, x, b, r, b);
      Line(painter, dark, r, y, r, b - 1);
      break;
    }
    case kBorderSolid:
      Outline(painter, rect, MakePen(argb.value_or(0xFE646464), penWidth));
      break;
    case kBorderDashed:
      Outline(painter, rect, MakeDashedPen(argb.value_or(0x78000000), penWidth, 1));
      break;
    default:
      Outline(painter, rect, MakePen(styleOrArgb, penWidth));
      break;
  }
}

namespace {

// A solid one-pixel outline of a large round rectangle in parts: each corner stroked with the painter clipped to its
// box, and the straight runs between the boxes filled. A stroked line blends each of its pixels on its own (a
// vertical edge is one span a row), and a window's frame and drop shadow are six outlines around the whole window.
// The runs lie on pixel centres, so at a whole-numbered scale the stroke covers exactly their pixels and both ways
// give the same pixels. False, with nothing drawn, where that does not hold: a fractional scale or position, no
// antialiasing, a rectangle too small to have runs.
bool DrawOutlineInParts(QPainter& painter, const QRectF& rect, int arcSize, const QPen& pen) {
  const QTransform transform = painter.deviceTransform();
  const auto whole = [](qreal value) { return value == std::floor(value); };
  const qreal scale = transform.m11();
  const QRect r = rect.toRect();
  const int box = arcSize + 2;  // the corner's arc and the first pixels of its runs
  if (transform.type() > QTransform::TxScale || scale != transform.m22() || scale < 1 || !whole(scale) ||
      !whole(transform.dx()) || !whole(transform.dy()) || QRectF(r) != rect || arcSize < 1 ||
      !painter.testRenderHint(QPainter::Antialiasing) || r.width() <= 2 * box || r.height() <= 2 * box) {
    return false;
  }
  const QPainterPath path = RoundRectPath(rect, arcSize);
  const int right = r.x() + r.width() - 1;
  const int bottom = r.y() + r.height() - 1;
  for (const QRect& corner :
       {QRect(r.x(), r.y(), box, box), QRect(right - box + 1, r.y(), box, box),
        QRect(r.x(), bottom - box + 1, box, box), QRect(right - box + 1, bottom - box + 1, box, box)}) {
    const PainterState saved(painter);
    painter.setClipRect(corner, Qt::IntersectClip);
    const ShapeScope scope(painter);
    painter.strokePath(path, pen);
  }
  const PainterState saved(painter);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QColor colour = pen.color();
  painter.fillRect(QRect(r.x() + box, r.y(), r.width() - 2 * box, 1), colour);
  painter.fillRect(QRect(r.x() + box, bottom, r.width() - 2 * box, 1), colour);
  painter.fillRect(QRect(r.x(), r.y() + box, 1, r.height() - 2 * box), colour);
  painter.fillRect(QRect(right, r.y() + box, 1, r.height() - 2 * box), colour);
  return true;
}

}  // namespace

void DrawRoundRectOutline(QPainter& painter, const QRectF& rect, int arcSize, std::uint32_t argb, int dashStyle,
                          float penWidth) {
  const QPen pen = MakeDashedPen(argb, penWidth, dashStyle);
  if (dashStyle == 0 && penWidth == 1.0f && DrawOutlineInParts(painter, rect, arcSize, pen)) return;
  const ShapeScope scope(painter);
  painter.strokePath(RoundRectPath(rect, arcSize), pen);
}

void DrawLineColored(QPainter& painter, std::uint32_t argb, float x1, float y1, float x2, float y2, float penWidth) {
  const ShapeScope scope(painter);
  Line(painter, MakePen(argb, penWidth), x1, y1, x2, y2);
}

std::optional<QRectF> MeasureTextBounds(const std::u16string& text, const QFont& font, const StringFormat& format,
                                        int first, int count, const QRectF& layout) {
  const int length = static_cast<int>(text.size());
  const bool finite = std::isfinite(layout.x()) && std::isfinite(layout.y()) && std::isfinite(layout.width()) &&
                      std::isfinite(layout.height());
  if (!finite || first < 0 || count < 0 || first > length || count > length - first) return std::nullopt;
  return MeasureCharacterRange(text, font, layout, format, first, count);
}

IconTextLayout LayoutIconText(QSizeF iconSize, IconLayout arrangement, const QRectF& element, QSizeF textSize,
                              float offsetX, float offsetY, float gap) {
  const float ex = static_cast<float>(element.x());
  const float ey = static_cast<float>(element.y());
  const float ew = static_cast<float>(element.width());
  const float eh = static_cast<float>(element.height());
  const float iw = static_cast<float>(iconSize.width());
  const float ih = static_cast<float>(iconSize.height());
  const float tw = static_cast<float>(textSize.width());
  const float th = static_cast<float>(textSize.height());
  // The element's origin moved by the offsets.
  const float left = ex + offsetX;
  const float top = ey + offsetY;
  float ix = 0;
  float iy = 0;
  float tx = 0;
  float ty = 0;
  float textWidth = tw + 2;
  switch (arrangement) {
    case IconLayout::kIconLeft:
      ix = left + (ew - (iw + gap + tw)) / 2;
      iy = top + (eh - ih) / 2;
      tx = ix + iw + gap;
      ty = top + (eh - th) / 2;
      break;
    case IconLayout::kIconRight:
      tx = left + (ew - (iw + gap + tw)) / 2;
      ty = top + (eh - th) / 2;
      ix = tx + tw + gap;
      iy = top + (eh - ih) / 2;
      break;
    case IconLayout::kIconAbove:
      ix = left + (ew - iw) / 2;
      iy = top + (eh - ih - gap - th) / 2;
      tx = left + (ew - tw) / 2;
      ty = iy + ih + gap;
      break;
    case IconLayout::kCentred:
      ix = left + (ew - iw) / 2;
      iy = top + (eh - ih) / 2;
      tx = left + (ew - tw) / 2;
      ty = top + (eh - th) / 2;
      break;
    case IconLayout::kIconAtLeftEdge:
      ix = left;
      iy = top + (eh - ih) / 2;
      tx = ix + iw + gap;
      ty = top + (eh - th) / 2;
      textWidth = ew - iw - gap - offsetX;
      break;
    case IconLayout::kTextAtLeftEdge:
      tx = left;
      ty = top + (eh - th) / 2;
      textWidth = ew - iw - gap - offsetX;
      ix = tx + textWidth + gap;
      iy = top + (eh - ih) / 2;
      break;
    case IconLayout::kIconAtTop:
      ix = left + (ew - iw) / 2;
      iy = top;
      tx = left + (ew - tw) / 2;
      ty = iy + ih + gap;
      textWidth = tw + 5;
      break;
    default:
      return {};
  }
  const auto whole = [](float x, float y, float w, float h) {
    return QRectF(std::trunc(x), std::trunc(y), std::trunc(w), std::trunc(h));
  };
  return {whole(tx, ty, textWidth, th + 2), whole(ix, iy, iw, ih)};
}

bool IsDarkColor(std::uint32_t argb) {
  const double luminance = 0.299 * ((argb >> 16) & 0xFFu) + 0.587 * ((argb >> 8) & 0xFFu) + 0.114 * (argb & 0xFFu);
  return luminance - 192 < -1e-7;
}

QImage CloneImageArea(const QImage& image, const QRect& area) {
  if (image.isNull() || area.isEmpty() || !image.rect().contains(area)) return {};
  return image.copy(area);
}

}  // namespace qingli::ui
