// Draws the program's small pictures and writes each as a PNG without its 8-byte signature, the form the program
// embeds:
//
//   draw-icons <assets folder> [preview folder]
//
// writes into the assets folder the seven main-window button icons, the message box's icon sprite and frame, and
// the program icon in two sizes, and into assets/program-icon the program icon as ordinary PNG files at 16 to 256
// for the desktop (installed with the program), and prints their sizes. The optional preview folder receives two PNG
// files: the pictures in place (the main window on its three backgrounds, with a few message boxes), and every picture
// enlarged four times over a checkerboard and the three backgrounds' colours.
//
// All pictures share one flat style: shapes filled with a gentle vertical gradient, a one-pixel darker edge
// just inside the outline, white (or dark) glyphs on them, and a soft shadow below. Everything is drawn from
// paths; no font is used, so the same Qt and zlib give the same bytes every time.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

#include "common/AssetOutput.h"

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Layers: premultiplied ARGB images, composed with source-over.

QImage NewLayer(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

QImage Render(int width, int height, const std::function<void(QPainter&)>& draw) {
  QImage layer = NewLayer(width, height);
  QPainter painter(&layer);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  return layer;
}

void Over(QImage& target, const QImage& layer, QPoint at = {}) {
  QPainter painter(&target);
  painter.drawImage(at, layer);
}

// The coverage of every pixel, 0 to 1, row by row.
std::vector<double> AlphaOf(const QImage& layer) {
  std::vector<double> alpha(static_cast<std::size_t>(layer.width() * layer.height()));
  for (int y = 0; y < layer.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
    for (int x = 0; x < layer.width(); ++x)
      alpha[static_cast<std::size_t>(y * layer.width() + x)] = qAlpha(row[x]) / 255.0;
  }
  return alpha;
}

// A separable Gaussian blur of a coverage map; outside the map counts as empty.
void GaussianBlur(std::vector<double>& values, int width, int height, double sigma) {
  const int radius = static_cast<int>(std::ceil(sigma * 3.0));
  std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
  double total = 0.0;
  for (int i = -radius; i <= radius; ++i) {
    kernel[static_cast<std::size_t>(i + radius)] = std::exp(-(i * i) / (2.0 * sigma * sigma));
    total += kernel[static_cast<std::size_t>(i + radius)];
  }
  for (double& k : kernel) k /= total;
  std::vector<double> out(values.size());
  auto at = [&](int x, int y) {
    return (x < 0 || y < 0 || x >= width || y >= height) ? 0.0 : values[static_cast<std::size_t>(y * width + x)];
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum = 0.0;
      for (int i = -radius; i <= radius; ++i) sum += kernel[static_cast<std::size_t>(i + radius)] * at(x + i, y);
      out[static_cast<std::size_t>(y * width + x)] = sum;
    }
  }
  values.swap(out);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum = 0.0;
      for (int i = -radius; i <= radius; ++i) sum += kernel[static_cast<std::size_t>(i + radius)] * at(x, y + i);
      out[static_cast<std::size_t>(y * width + x)] = sum;
    }
  }
  values.swap(out);
}

struct Shadow {
  int dx;
  int dy;
  double sigma;
  QColor colour;  // its alpha is the shadow's strength under a fully covered pixel
};

// The layer's silhouette moved by (dx, dy), blurred and tinted.
QImage ShadowOf(const QImage& layer, const Shadow& shadow) {
  const int w = layer.width();
  const int h = layer.height();
  const std::vector<double> alpha = AlphaOf(layer);
  std::vector<double> moved(alpha.size(), 0.0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = x - shadow.dx;
      const int sy = y - shadow.dy;
      if (sx >= 0 && sy >= 0 && sx < w && sy < h) {
        moved[static_cast<std::size_t>(y * w + x)] = alpha[static_cast<std::size_t>(sy * w + sx)];
      }
    }
  }
  GaussianBlur(moved, w, h, shadow.sigma);
  QImage out = NewLayer(w, h);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const double a = std::clamp(moved[static_cast<std::size_t>(y * w + x)], 0.0, 1.0) * shadow.colour.alphaF();
      row[x] = qRgba(static_cast<int>(shadow.colour.red() * a + 0.5), static_cast<int>(shadow.colour.green() * a + 0.5),
                     static_cast<int>(shadow.colour.blue() * a + 0.5), static_cast<int>(a * 255.0 + 0.5));
    }
  }
  return out;
}

// The layer with its shadow underneath.
QImage WithShadow(const QImage& layer, const Shadow& shadow) {
  QImage out = ShadowOf(layer, shadow);
  Over(out, layer);
  return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Shapes.

// How a shape is filled: a vertical gradient over its bounding box, and a one-pixel edge just inside the outline
// (an edge with alpha 0 draws none).
struct Fill {
  QColor top;
  QColor bottom;
  QColor edge;
};

double Mix(double a, double b, double t) { return a + (b - a) * t; }

// Draws the shape filled as `fill` says onto a new layer. The edge is the part of each pixel's coverage that its
// four neighbours do not share, so it is one pixel wide and antialiased like the outline.
QImage ShadedShape(int width, int height, const QPainterPath& path, const Fill& fill) {
  const std::vector<double> cover =
      AlphaOf(Render(width, height, [&](QPainter& painter) { painter.fillPath(path, Qt::white); }));
  auto at = [&](int x, int y) {
    return (x < 0 || y < 0 || x >= width || y >= height) ? 0.0 : cover[static_cast<std::size_t>(y * width + x)];
  };
  const QRectF box = path.boundingRect();
  QImage out = NewLayer(width, height);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const double t = std::clamp((y + 0.5 - box.top()) / std::max(box.height(), 1.0), 0.0, 1.0);
    for (int x = 0; x < width; ++x) {
      const double c = at(x, y);
      if (c <= 0.0) continue;
      const double inner = std::min({c, at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)});
      const double k = (c - inner) / c * fill.edge.alphaF();
      const double r = Mix(Mix(fill.top.redF(), fill.bottom.redF(), t), fill.edge.redF(), k);
      const double g = Mix(Mix(fill.top.greenF(), fill.bottom.greenF(), t), fill.edge.greenF(), k);
      const double b = Mix(Mix(fill.top.blueF(), fill.bottom.blueF(), t), fill.edge.blueF(), k);
      const double a = Mix(fill.top.alphaF(), fill.bottom.alphaF(), t) * c;
      row[x] = qRgba(static_cast<int>(r * a * 255.0 + 0.5), static_cast<int>(g * a * 255.0 + 0.5),
                     static_cast<int>(b * a * 255.0 + 0.5), static_cast<int>(a * 255.0 + 0.5));
    }
  }
  return out;
}

// The outline of a stroke along the path, as a shape of its own.
QPainterPath StrokeOf(const QPainterPath& path, double width, Qt::PenCapStyle cap = Qt::RoundCap,
                      Qt::PenJoinStyle join = Qt::RoundJoin) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(cap);
  stroker.setJoinStyle(join);
  return stroker.createStroke(path).simplified();
}

// The shape grown by `margin` on every side with round corners.
QPainterPath Grown(const QPainterPath& path, double margin) {
  return path.united(StrokeOf(path, 2.0 * margin)).simplified();
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points)));
  path.closeSubpath();
  return path;
}

QPainterPath Circle(QPointF centre, double radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

QPainterPath Ellipse(QPointF centre, double rx, double ry, double degrees) {
  QPainterPath path;
  path.addEllipse(QPointF(0, 0), rx, ry);
  QTransform transform;
  transform.translate(centre.x(), centre.y());
  transform.rotate(degrees);
  return transform.map(path);
}

QPainterPath Polyline(std::initializer_list<QPointF> points) {
  QPainterPath path;
  bool first = true;
  for (const QPointF& p : points) {
    if (first) {
      path.moveTo(p);
    } else {
      path.lineTo(p);
    }
    first = false;
  }
  return path;
}

// A glyph on a shape, with a faint one-pixel shadow in a deeper tone of the shape, so it sits slightly raised.
void Glyph(QImage& icon, const QPainterPath& path, QColor colour, QColor shadow) {
  const QImage glyph = Render(icon.width(), icon.height(), [&](QPainter& painter) { painter.fillPath(path, colour); });
  Over(icon, ShadowOf(glyph, {0, 1, 0.6, shadow}));
  Over(icon, glyph);
}

// The shadow every icon casts on the window: soft, one pixel down.
const Shadow kIconShadow{0, 1, 1.1, QColor(16, 32, 44, 105)};
// The message box's icons are larger and cast a slightly wider one.
const Shadow kBoxIconShadow{0, 1, 1.3, QColor(16, 32, 44, 95)};

// ---------------------------------------------------------------------------------------------------------------
// The seven button icons, 32 x 32 (the community mark 28 x 32).

constexpr int kIcon = 32;

// 编程源码: a sheet of paper with a folded corner and the blue brackets of source code.
QImage DrawProgramming() {
  QPainterPath page;
  page.moveTo(7, 2);
  page.lineTo(20, 2);
  page.lineTo(27, 9);
  page.lineTo(27, 27);
  page.quadTo(27, 29, 25, 29);
  page.lineTo(7, 29);
  page.quadTo(5, 29, 5, 27);
  page.lineTo(5, 4);
  page.quadTo(5, 2, 7, 2);
  const QColor paperEdge(0x6E, 0x8A, 0xAB);
  QImage icon = ShadedShape(kIcon, kIcon, page, {QColor(255, 255, 255), QColor(0xDC, 0xE7, 0xF3), paperEdge});
  const QPainterPath fold = Polygon({{20, 2}, {20, 9}, {27, 9}});
  Over(icon, ShadedShape(kIcon, kIcon, fold, {QColor(0xD2, 0xDE, 0xEB), QColor(0xB2, 0xC4, 0xD8), paperEdge}));
  QPainterPath code = Polyline({{12.2, 13.2}, {8.2, 18.2}, {12.2, 23.2}});
  code.addPath(Polyline({{19.8, 13.2}, {23.8, 18.2}, {19.8, 23.2}}));
  code.addPath(Polyline({{17.7, 12.2}, {14.3, 24.2}}));
  Over(icon, ShadedShape(kIcon, kIcon, StrokeOf(code, 2.6),
                         {QColor(0x3C, 0x92, 0xEA), QColor(0x1A, 0x5C, 0xBE), QColor(0, 0, 0, 0)}));
  return WithShadow(icon, kIconShadow);
}

// 软件工具: a screwdriver with an orange handle crossed over a steel wrench.
QImage DrawTools() {
  // The wrench along +x from its head at the origin; the open jaw faces -x.
  QPainterPath wrench;
  wrench.addEllipse(QPointF(0, 0), 6.0, 6.0);
  QPainterPath handle;
  handle.addRoundedRect(QRectF(1, -2.6, 26.0, 5.2), 2.6, 2.6);
  wrench = wrench.united(handle);
  QPainterPath jaw;
  jaw.addRoundedRect(QRectF(-8.0, -2.2, 7.6, 4.4), 1.0, 1.0);
  wrench = wrench.subtracted(jaw);
  QTransform wrenchPlace;
  wrenchPlace.translate(24.2, 7.8);
  wrenchPlace.rotate(135);
  wrench = wrenchPlace.map(wrench).simplified();

  // The screwdriver along +x from the tip of its blade at the origin.
  QPainterPath blade = Polygon({{0.3, -1.1}, {13.5, -1.7}, {13.5, 1.7}, {0.3, 1.1}});
  QPainterPath collar;
  collar.addRoundedRect(QRectF(12.8, -2.9, 3.6, 5.8), 0.9, 0.9);
  QPainterPath grip;
  grip.addRoundedRect(QRectF(15.6, -4.3, 17.0, 8.6), 3.8, 3.8);
  QTransform driverPlace;
  driverPlace.translate(4.0, 4.0);
  driverPlace.rotate(45);
  blade = driverPlace.map(blade);
  collar = driverPlace.map(collar);
  grip = driverPlace.map(grip);
  const QPainterPath driver = blade.united(collar).united(grip);
  QPainterPath grooves = Polyline({{19.0, -1.5}, {29.5, -1.5}});
  grooves.addPath(Polyline({{19.0, 1.5}, {29.5, 1.5}}));
  grooves = driverPlace.map(grooves);

  const Fill steel{QColor(0xA6, 0xB8, 0xCA), QColor(0x5C, 0x71, 0x88), QColor(0x44, 0x57, 0x6C)};
  QImage icon = ShadedShape(kIcon, kIcon, wrench.subtracted(Grown(driver, 1.1)), steel);
  Over(icon, ShadedShape(kIcon, kIcon, blade.united(collar).subtracted(grip), steel));
  Over(icon,
       ShadedShape(kIcon, kIcon, grip, {QColor(0xFF, 0xB8, 0x4A), QColor(0xEA, 0x7C, 0x12), QColor(0xB8, 0x5C, 0x08)}));
  Over(icon, Render(kIcon, kIcon, [&](QPainter& painter) {
         painter.setPen(QPen(QColor(0xB8, 0x5C, 0x08, 150), 1.0, Qt::SolidLine, Qt::RoundCap));
         painter.drawPath(grooves);
       }));
  return WithShadow(icon, kIconShadow);
}

// 活动线报: a red megaphone calling to the right.
QImage DrawNotices() {
  QTransform place;
  place.translate(14.6, 16.6);
  place.rotate(-14);
  place.scale(0.98, 0.98);
  const QPainterPath cone = place.map(Grown(Polygon({{-7.5, -3.2}, {5.2, -9.0}, {5.2, 9.0}, {-7.5, 3.2}}), 0.8));
  QPainterPath back;
  back.addRoundedRect(QRectF(-12.3, -4.1, 4.6, 8.2), 1.4, 1.4);
  back = place.map(back);
  const QPainterPath rim = place.map(Ellipse({6.0, 0}, 2.3, 9.8, 0));
  const QPainterPath handle = place.map(Grown(Polygon({{-5.6, 3.5}, {-2.4, 3.5}, {-3.0, 9.6}, {-5.6, 9.6}}), 0.9));
  QPainterPath waves;
  waves.arcMoveTo(QRectF(6.0 - 5.5, -5.5, 11, 11), 40);
  waves.arcTo(QRectF(6.0 - 5.5, -5.5, 11, 11), 40, -80);
  waves.arcMoveTo(QRectF(6.0 - 8.8, -8.8, 17.6, 17.6), 38);
  waves.arcTo(QRectF(6.0 - 8.8, -8.8, 17.6, 17.6), 38, -76);

  const Fill red{QColor(0xFF, 0x74, 0x5E), QColor(0xE0, 0x3C, 0x2E), QColor(0xB3, 0x2A, 0x20)};
  const Fill darkRed{QColor(0xD9, 0x4A, 0x3A), QColor(0xB0, 0x2C, 0x22), QColor(0x8E, 0x22, 0x1A)};
  QImage icon = ShadedShape(kIcon, kIcon, handle, darkRed);
  Over(icon, ShadedShape(kIcon, kIcon, back, darkRed));
  Over(icon, ShadedShape(kIcon, kIcon, cone, red));
  Over(icon,
       ShadedShape(kIcon, kIcon, rim, {QColor(0xFF, 0xE2, 0xDA), QColor(0xF7, 0xA8, 0x98), QColor(0xB3, 0x2A, 0x20)}));
  Over(icon, ShadedShape(kIcon, kIcon, place.map(StrokeOf(waves, 1.9)), red));
  return WithShadow(icon, kIconShadow);
}

// 个人中心: a person's head and shoulders in violet.
QImage DrawPersonal() {
  const QPainterPath head = Circle({16, 9.6}, 6.2);
  QPainterPath shoulders;
  shoulders.addEllipse(QRectF(4.5, 18.2, 23, 24));
  QPainterPath cut;
  cut.addRoundedRect(QRectF(3, 10, 26, 18.8), 2.5, 2.5);
  shoulders = shoulders.intersected(cut).subtracted(Circle({16, 9.6}, 7.7));
  const Fill violet{QColor(0xA5, 0x86, 0xF7), QColor(0x6A, 0x4A, 0xD6), QColor(0x50, 0x34, 0xB2)};
  QImage icon = ShadedShape(kIcon, kIcon, shoulders, violet);
  Over(icon, ShadedShape(kIcon, kIcon, head, violet));
  return WithShadow(icon, kIconShadow);
}

// 转账: a gold coin with two arrows passing each other.
QImage DrawTransfer() {
  QImage icon = ShadedShape(kIcon, kIcon, Circle({16, 16}, 13),
                            {QColor(0xFF, 0xD6, 0x5C), QColor(0xF2, 0xA0, 0x1C), QColor(0xC0, 0x76, 0x0A)});
  QPainterPath ring;
  ring.addEllipse(QPointF(16, 16), 10.3, 10.3);
  Over(icon, Render(kIcon, kIcon, [&](QPainter& painter) {
         painter.setPen(QPen(QColor(0xC8, 0x7E, 0x0C, 120), 1.0));
         painter.drawPath(ring);
       }));
  QPainterPath arrows = Polyline({{9.4, 12.6}, {22.2, 12.6}});
  arrows.addPath(Polyline({{18.4, 8.8}, {22.2, 12.6}, {18.4, 16.4}}));
  arrows.addPath(Polyline({{22.6, 19.6}, {9.8, 19.6}}));
  arrows.addPath(Polyline({{13.6, 15.8}, {9.8, 19.6}, {13.6, 23.4}}));
  Glyph(icon, StrokeOf(arrows, 2.4), Qt::white, QColor(0x9A, 0x5C, 0x00, 150));
  return WithShadow(icon, kIconShadow);
}

// 投稿: a blue arrow rising out of a tray.
QImage DrawSubmit() {
  const QPainterPath arrow = Grown(
      Polygon({{16, 3.6}, {23.2, 10.6}, {18.6, 10.6}, {18.6, 19.8}, {13.4, 19.8}, {13.4, 10.6}, {8.8, 10.6}}), 1.0);
  const QPainterPath tray = StrokeOf(Polyline({{5, 17.5}, {5, 26.8}, {27, 26.8}, {27, 17.5}}), 3.4);
  QImage icon =
      ShadedShape(kIcon, kIcon, tray, {QColor(0x5E, 0x86, 0xAE), QColor(0x3B, 0x5D, 0x84), QColor(0x2C, 0x47, 0x66)});
  Over(icon, ShadedShape(kIcon, kIcon, arrow,
                         {QColor(0x55, 0xC8, 0xF8), QColor(0x1C, 0x8C, 0xD8), QColor(0x14, 0x6C, 0xAE)}));
  return WithShadow(icon, kIconShadow);
}

// The 青砾 mark: three teal pebbles stacked into a cairn with a green leaf sprouting from the top.
struct MarkShape {
  QPainterPath top;
  QPainterPath middle;
  QPainterPath bottom;
  QPainterPath leaf;
  double gap;          // clear space kept between touching parts
  double edge;         // strength of the darker edge, 0 to 1
  bool vein;           // a light vein along the leaf
  double scale = 1.0;  // the vein's width and place are given at 28 x 32 and grow with the mark
};

// The mark as drawn at 28 x 32, moved by `place`.
MarkShape LargeMark(const QTransform& place) {
  QPainterPath leaf;
  leaf.moveTo(15.2, 8.6);
  leaf.cubicTo(14.0, 4.4, 17.6, 1.0, 23.6, 0.9);
  leaf.cubicTo(24.0, 6.2, 20.4, 9.0, 15.2, 8.6);
  return {place.map(Ellipse({14.6, 11.4}, 5.8, 3.1, -5)),
          place.map(Ellipse({13.6, 17.6}, 8.5, 3.8, 4)),
          place.map(Ellipse({14.0, 24.9}, 11.6, 4.5, -3)),
          place.map(leaf),
          1.0,
          1.0,
          true};
}

// The mark redrawn for 16 x 16: fuller pebbles and a wider gap, so it keeps its shape at that size.
MarkShape SmallMark() {
  QPainterPath leaf;
  leaf.moveTo(8.4, 4.0);
  leaf.cubicTo(7.9, 2.0, 9.9, 0.7, 13.2, 0.7);
  leaf.cubicTo(13.3, 3.3, 11.2, 4.4, 8.4, 4.0);
  return {Ellipse({8.2, 5.4}, 3.2, 1.7, -5),
          Ellipse({7.7, 8.8}, 4.8, 2.1, 4),
          Ellipse({8.0, 12.4}, 6.6, 2.4, -3),
          leaf,
          0.6,
          0.0,
          false};
}

QColor Weaker(QColor colour, double strength) {
  colour.setAlphaF(static_cast<float>(colour.alphaF() * strength));
  return colour;
}

QImage DrawMark(int width, int height, const MarkShape& m, const Shadow& shadow) {
  const QPainterPath middle = m.middle.subtracted(Grown(m.top, m.gap));
  const QPainterPath bottom = m.bottom.subtracted(Grown(m.middle, m.gap));
  const QPainterPath top = m.top.subtracted(Grown(m.leaf, m.gap * 0.8));
  QImage mark =
      ShadedShape(width, height, bottom,
                  {QColor(0x27, 0xA2, 0x8C), QColor(0x12, 0x74, 0x66), Weaker(QColor(0x0D, 0x5B, 0x50), m.edge)});
  Over(mark,
       ShadedShape(width, height, middle,
                   {QColor(0x3A, 0xC2, 0xA2), QColor(0x1E, 0x96, 0x7F), Weaker(QColor(0x15, 0x75, 0x63), m.edge)}));
  Over(mark,
       ShadedShape(width, height, top,
                   {QColor(0x6E, 0xD8, 0xAA), QColor(0x35, 0xB0, 0x86), Weaker(QColor(0x22, 0x8A, 0x68), m.edge)}));
  Over(mark,
       ShadedShape(width, height, m.leaf,
                   {QColor(0xA4, 0xE4, 0x62), QColor(0x58, 0xBA, 0x36), Weaker(QColor(0x3C, 0x94, 0x26), m.edge)}));
  if (m.vein) {
    const QRectF box = m.leaf.boundingRect();
    const QPainterPath vein =
        Polyline({box.bottomLeft() + QPointF(0.9, -1.3) * m.scale, box.center() + QPointF(0.6, -0.6) * m.scale});
    Over(mark, Render(width, height, [&](QPainter& painter) {
           painter.setPen(QPen(QColor(255, 255, 255, 150), 0.9 * m.scale, Qt::SolidLine, Qt::RoundCap));
           painter.drawPath(vein);
         }));
  }
  return WithShadow(mark, shadow);
}

// 青砾社区: the mark at its own size.
QImage DrawCommunity() { return DrawMark(28, 32, LargeMark(QTransform()), kIconShadow); }

// The program icon: the mark centred in a square of 32, or redrawn for 16.
QImage DrawProgramIcon32() { return DrawMark(32, 32, LargeMark(QTransform::fromTranslate(2, 0)), kIconShadow); }
QImage DrawProgramIcon16() { return DrawMark(16, 16, SmallMark(), {0, 1, 0.5, QColor(16, 32, 44, 70)}); }

// The program icon for the desktop's menus and launchers at `size` (24 and above): the 32-pixel one drawn at that
// scale, its gap, vein and shadow growing with it; 16 and 32 are the windows' own.
QImage DrawDesktopIcon(int size) {
  if (size == 16) return DrawProgramIcon16();
  if (size == 32) return DrawProgramIcon32();
  const double scale = size / 32.0;
  QTransform place = QTransform::fromScale(scale, scale);
  place.translate(2, 0);
  MarkShape mark = LargeMark(place);
  mark.gap *= scale;
  mark.scale = scale;
  const Shadow shadow{0, std::max(1, static_cast<int>(std::lround(scale))), kIconShadow.sigma * scale,
                      kIconShadow.colour};
  return DrawMark(size, size, mark, shadow);
}

// ---------------------------------------------------------------------------------------------------------------
// The message box: the icon sprite and the frame.

constexpr int kCell = 40;
constexpr int kCells = 5;

const Fill kBlue{QColor(0x5C, 0xB2, 0xF8), QColor(0x1F, 0x70, 0xD4), QColor(0x18, 0x58, 0xAC)};
const QColor kBlueShade(0x0E, 0x45, 0x8C, 150);

// Cell 0: error, a red disc with a white cross.
QImage DrawErrorCell() {
  QImage cell = ShadedShape(kCell, kCell, Circle({20, 19.5}, 15.5),
                            {QColor(0xF8, 0x6A, 0x6E), QColor(0xD3, 0x26, 0x2E), QColor(0xA8, 0x1C, 0x23)});
  QPainterPath cross = Polyline({{14.4, 13.9}, {25.6, 25.1}});
  cross.addPath(Polyline({{25.6, 13.9}, {14.4, 25.1}}));
  Glyph(cell, StrokeOf(cross, 3.4), Qt::white, QColor(0x80, 0x10, 0x16, 150));
  return WithShadow(cell, kBoxIconShadow);
}

// Cell 1: warning, an amber triangle with a dark exclamation mark.
QImage DrawWarningCell() {
  const QPainterPath triangle = Grown(Polygon({{20, 7.2}, {33.4, 31.0}, {6.6, 31.0}}), 2.6);
  QImage cell = ShadedShape(kCell, kCell, triangle,
                            {QColor(0xFF, 0xD8, 0x5E), QColor(0xF4, 0xA2, 0x00), QColor(0xC4, 0x80, 0x00)});
  QPainterPath mark = Grown(Polygon({{18.6, 14.2}, {21.4, 14.2}, {20.7, 24.2}, {19.3, 24.2}}), 0.6);
  mark.addPath(Circle({20, 28.2}, 1.9));
  Glyph(cell, mark, QColor(0x4E, 0x33, 0x00), QColor(255, 240, 190, 110));
  return WithShadow(cell, kBoxIconShadow);
}

// Cell 2: question, a blue disc with a white question mark.
QImage DrawQuestionCell() {
  QImage cell = ShadedShape(kCell, kCell, Circle({20, 19.5}, 15.5), kBlue);
  const QRectF bowl(15.2, 10.2, 9.6, 9.6);
  QPainterPath hook;
  hook.arcMoveTo(bowl, 162);
  hook.arcTo(bowl, 162, -232);
  hook.quadTo(20.0, 20.6, 20.0, 22.8);
  QPainterPath mark = StrokeOf(hook, 3.3);
  mark.addPath(Circle({20, 27.7}, 2.0));
  Glyph(cell, mark.simplified(), Qt::white, kBlueShade);
  return WithShadow(cell, kBoxIconShadow);
}

// Cell 3: information, a blue disc with a white "i".
QImage DrawInformationCell() {
  QImage cell = ShadedShape(kCell, kCell, Circle({20, 19.5}, 15.5), kBlue);
  QPainterPath mark = Circle({20, 12.2}, 2.2);
  mark.addRoundedRect(QRectF(18.3, 16.4, 3.4, 11.4), 1.7, 1.7);
  Glyph(cell, mark, Qt::white, kBlueShade);
  return WithShadow(cell, kBoxIconShadow);
}

// Cell 4: success, a green disc with a white check mark.
QImage DrawSuccessCell() {
  QImage cell = ShadedShape(kCell, kCell, Circle({20, 19.5}, 15.5),
                            {QColor(0x52, 0xD0, 0x92), QColor(0x1A, 0x9A, 0x5E), QColor(0x13, 0x7A, 0x4A)});
  Glyph(cell, StrokeOf(Polyline({{12.8, 19.8}, {17.8, 24.8}, {27.4, 14.6}}), 3.4), Qt::white,
        QColor(0x0B, 0x5C, 0x36, 150));
  return WithShadow(cell, kBoxIconShadow);
}

QImage DrawMessageBoxIcons() {
  const std::array<QImage (*)(), kCells> cells{DrawErrorCell, DrawWarningCell, DrawQuestionCell, DrawInformationCell,
                                               DrawSuccessCell};
  QImage sprite = NewLayer(kCell * kCells, kCell);
  for (int i = 0; i < kCells; ++i) Over(sprite, cells[static_cast<std::size_t>(i)](), QPoint(i * kCell, 0));
  return sprite;
}

constexpr int kFrameWidth = 2;
constexpr int kFrameHeight = 160;
// The box draws three bands of the frame: rows 0 to 95 behind the title, icon and text; rows 76 to 97 (read
// upwards or downwards) stretched over whatever height the text adds; rows 129 to 159 behind the buttons.
constexpr int kCalmFrom = 56;  // from here to row 128 the frame is one calm colour
constexpr int kButtonBand = 129;

QColor MixColour(QColor a, QColor b, double t) {
  return QColor::fromRgbF(
      static_cast<float>(Mix(a.redF(), b.redF(), t)), static_cast<float>(Mix(a.greenF(), b.greenF(), t)),
      static_cast<float>(Mix(a.blueF(), b.blueF(), t)), static_cast<float>(Mix(a.alphaF(), b.alphaF(), t)));
}

QImage DrawMessageBoxFrame() {
  const QColor title(0xC9, 0xE5, 0xEC, 236);
  const QColor titleEnd(0xD9, 0xEE, 0xF2, 238);
  const QColor calm(0xF8, 0xFA, 0xFB, 244);
  const QColor separator(0xBF, 0xCE, 0xD8, 255);
  const QColor buttonsTop(0xEE, 0xF3, 0xF6, 244);
  const QColor buttonsBottom(0xE0, 0xE8, 0xEE, 246);
  QImage frame(kFrameWidth, kFrameHeight, QImage::Format_ARGB32);
  for (int y = 0; y < kFrameHeight; ++y) {
    QColor colour;
    if (y == 0) {
      colour = QColor(0xEC, 0xF7, 0xF9, 240);  // a light line along the top edge
    } else if (y < 26) {
      colour = MixColour(title, titleEnd, (y - 1) / 25.0);
    } else if (y < kCalmFrom) {
      const double t = (y - 26) / static_cast<double>(kCalmFrom - 26);
      colour = MixColour(titleEnd, calm, t * t * (3.0 - 2.0 * t));
    } else if (y < kButtonBand) {
      colour = calm;
    } else if (y == kButtonBand) {
      colour = separator;
    } else if (y == kButtonBand + 1) {
      colour = QColor(255, 255, 255, 246);
    } else {
      colour = MixColour(buttonsTop, buttonsBottom,
                         (y - kButtonBand - 2) / static_cast<double>(kFrameHeight - kButtonBand - 3));
    }
    for (int x = 0; x < kFrameWidth; ++x) frame.setPixelColor(x, y, colour);
  }
  return frame;
}

// ---------------------------------------------------------------------------------------------------------------
// Output.

constexpr int kDotsPerMeter = 3780;  // 96 dpi

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

// Encodes the picture as PNG and drops the signature. The program decodes 8-bit RGBA of the given size and
// expects the IHDR chunk right at the start, so anything else is refused.
std::optional<QByteArray> EncodeWithoutSignature(const QImage& picture, int width, int height, const char* name) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
  // The encoder writes the resolution into a pHYs chunk. A new image takes the screen's when an application
  // runs, so fix it at 96 dpi to keep the bytes the same with and without the preview.
  straight.setDotsPerMeterX(kDotsPerMeter);
  straight.setDotsPerMeterY(kDotsPerMeter);
  if (straight.width() != width || straight.height() != height || !straight.save(&buffer, "PNG")) {
    std::fprintf(stderr, "draw-icons: %s: PNG encoding failed\n", name);
    return std::nullopt;
  }
  if (!png.startsWith(kSignature) || png.size() < 8 + 8 + 13 || png.mid(12, 4) != "IHDR" ||
      qingli::tools::BigEndian32(png, 16) != static_cast<std::uint32_t>(width) ||
      qingli::tools::BigEndian32(png, 20) != static_cast<std::uint32_t>(height) || png[24] != 8 || png[25] != 6) {
    std::fprintf(stderr, "draw-icons: %s: the encoder did not produce an 8-bit RGBA PNG of %d x %d\n", name, width,
                 height);
    return std::nullopt;
  }
  return png.mid(kSignature.size());
}

struct Picture {
  const char* file;
  int width;
  int height;
  QImage (*draw)();
};

const std::array<Picture, 11> kPictures{{
    {"icon-programming.png.bin", 32, 32, DrawProgramming},
    {"icon-tools.png.bin", 32, 32, DrawTools},
    {"icon-notices.png.bin", 32, 32, DrawNotices},
    {"icon-personal.png.bin", 32, 32, DrawPersonal},
    {"icon-community.png.bin", 28, 32, DrawCommunity},
    {"icon-transfer.png.bin", 32, 32, DrawTransfer},
    {"icon-submit.png.bin", 32, 32, DrawSubmit},
    {"message-box-icons.png.bin", kCell* kCells, kCell, DrawMessageBoxIcons},
    {"message-box-frame.png.bin", kFrameWidth, kFrameHeight, DrawMessageBoxFrame},
    {"program-icon-32.png.bin", 32, 32, DrawProgramIcon32},
    {"program-icon-16.png.bin", 16, 16, DrawProgramIcon16},
}};

constexpr std::array<int, 7> kDesktopIconSizes{16, 24, 32, 48, 64, 128, 256};

// ---------------------------------------------------------------------------------------------------------------
// Previews.

struct Drawn {
  QImage programming, tools, notices, personal, community, transfer, submit, sprite, frame, program32, program16;
};

QImage Decode(const QByteArray& withoutSignature) { return QImage::fromData(kSignature + withoutSignature, "PNG"); }

QImage ReadPng(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return Decode(file.readAll());
}

// The button's glass panel when the pointer is over it: white fading from alpha 102 to 10, a black outer line and
// a white inner line.
void LitPanel(QPainter& painter, const QRect& rect) {
  painter.save();
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect), 5.5, 5.5);
  painter.setClipPath(clip);
  QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
  fill.setColorAt(0, QColor(255, 255, 255, 102));
  fill.setColorAt(1, QColor(255, 255, 255, 10));
  painter.fillRect(rect.adjusted(1, 1, -1, -1), fill);
  painter.setClipping(false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QColor(0, 0, 0, 80));
  painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  painter.setPen(QColor(255, 255, 255, 81));
  painter.drawRoundedRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
  painter.restore();
}

QFont UiFont(int pixels) {
  QFont font("WenQuanYi Micro Hei");
  font.setPixelSize(pixels);
  return font;
}

// The main window at its default size on one background: the caption, the navigation row (the first button
// under the pointer), the personal page's lines and its two action buttons (the second one under the pointer).
QImage DrawWindow(const QImage& background, const QImage& captionStrip, const Drawn& d) {
  QImage window = background.copy(0, 0, 494, 441).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&window);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.drawImage(11, 11, d.program16);
  painter.setFont(UiFont(12));
  painter.setPen(QColor(0, 0, 0, 90));
  painter.drawText(QRect(29, 11, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("青砾资源社区"));
  painter.setPen(QColor(255, 255, 255, 250));
  painter.drawText(QRect(28, 10, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("青砾资源社区"));
  if (!captionStrip.isNull()) {
    painter.drawImage(421, 7, captionStrip, 294, 2, 28, 18);
    painter.drawImage(449, 7, captionStrip, 0, 2, 39, 18);
  }

  const std::array<std::pair<const QImage*, const char*>, 5> nav{{{&d.programming, "编程源码"},
                                                                  {&d.tools, "软件工具"},
                                                                  {&d.notices, "活动线报"},
                                                                  {&d.personal, "个人中心"},
                                                                  {&d.community, "青砾社区"}}};
  for (int i = 0; i < 5; ++i) {
    const QRect button(15 + 66 * i, 32, 55, 75);
    if (i == 0) LitPanel(painter, button);
    const QImage& icon = *nav[static_cast<std::size_t>(i)].first;
    const int top = button.top() + (75 - (32 + 5 + 16)) / 2;
    painter.drawImage(button.left() + (55 - icon.width()) / 2, top, icon);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawText(QRect(button.left(), top + 37, 55, 16), Qt::AlignCenter,
                     QString::fromUtf8(nav[static_cast<std::size_t>(i)].second));
  }
  painter.setPen(QColor(0x20, 0x20, 0x20));
  painter.drawText(QPointF(20, 162), QStringLiteral("青砾币：1280"));
  painter.drawText(QPointF(20, 192), QStringLiteral("投稿量：12"));
  painter.drawText(QPointF(32, 222), QStringLiteral("消息：欢迎来到青砾社区"));

  const std::array<std::pair<const QImage*, const char*>, 2> actions{{{&d.transfer, "转账"}, {&d.submit, "投稿"}}};
  for (int i = 0; i < 2; ++i) {
    const QRect button(i == 0 ? 25 : 140, 365, 100, 30);
    if (i == 1) LitPanel(painter, button);
    const int left = button.left() + (100 - (32 + 5 + 26)) / 2;
    painter.save();
    painter.setClipRect(button);
    painter.drawImage(left, button.top() - 1, *actions[static_cast<std::size_t>(i)].first);
    painter.restore();
    painter.drawText(QRect(left + 37, button.top(), 30, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8(actions[static_cast<std::size_t>(i)].second));
  }
  return window;
}

// A message box of the default size on the owner's background, drawn band by band as the box draws its frame,
// with the sprite cell that starts at `cellLeft`.
QImage DrawMessageBox(const QImage& background, const QImage& captionStrip, const Drawn& d, int cellLeft, int height,
                      const char* text) {
  const int w = 320;
  const int h = height;
  QImage box = background.copy(0, 0, w, h).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&box);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(7, 7, w - 14, 96), d.frame, QRect(0, 0, 1, 96));
  // The middle band's source runs upwards from row 97; show it that way round.
  const QImage middle = d.frame.copy(0, 76, 1, 21).mirrored(false, true);
  if (h - 145 > 0) painter.drawImage(QRect(7, 103, w - 14, h - 145), middle);
  painter.drawImage(QRect(7, h - 42, w - 14, 35), d.frame, QRect(0, 129, 1, 31));
  painter.drawImage(30, 40, d.sprite, cellLeft, 0, 40, 40);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(UiFont(12));
  painter.setPen(QColor(0x10, 0x10, 0x10));
  painter.drawText(QRect(11, 10, 200, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("提示"));
  if (!captionStrip.isNull()) painter.drawImage(275, 7, captionStrip, 0, 2, 39, 18);
  painter.drawText(QRect(85, 47, 200, h - 100), Qt::TextWordWrap, QString::fromUtf8(text));
  const QRect ok(w - 75 - 8, h - 35, 70, 24);
  painter.setPen(QColor(0x8A, 0xA0, 0xB0));
  QLinearGradient face(ok.topLeft(), ok.bottomLeft());
  face.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
  face.setColorAt(1, QColor(0xE6, 0xEC, 0xF1));
  painter.setBrush(face);
  painter.drawRoundedRect(QRectF(ok).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  painter.setPen(QColor(0x10, 0x10, 0x10));
  painter.drawText(ok, Qt::AlignCenter, QStringLiteral("确认"));
  return box;
}

QImage DrawWindowsPreview(const std::array<QImage, 3>& backgrounds, const QImage& captionStrip, const Drawn& d) {
  constexpr int kGap = 12;
  QImage sheet(3 * 494 + 2 * kGap, 441 + kGap + 150 + kGap + 190, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(0x60, 0x60, 0x60));
  QPainter painter(&sheet);
  struct Box {
    int cell;
    int height;
    const char* text;
  };
  const std::array<std::array<Box, 2>, 3> boxes{{
      {{{120, 150, "当前已是最新版本。"}, {80, 190, "确定要打开这个资源吗？\n打开后将跳转到浏览器。\n第三行文字。"}}},
      {{{40, 150, "该资源的地址已失效。"},
        {160, 190, "投稿成功，感谢分享！\n审核通过后将显示在列表中。\n第三行文字。"}}},
      {{{0, 150, "获取资源列表失败。"}, {120, 190, "欢迎来到青砾社区。\n第二行文字。\n第三行文字。"}}},
  }};
  for (int i = 0; i < 3; ++i) {
    const int left = i * (494 + kGap);
    painter.drawImage(left, 0, DrawWindow(backgrounds[static_cast<std::size_t>(i)], captionStrip, d));
    int top = 441 + kGap;
    for (const Box& b : boxes[static_cast<std::size_t>(i)]) {
      painter.drawImage(
          left, top,
          DrawMessageBox(backgrounds[static_cast<std::size_t>(i)], captionStrip, d, b.cell, b.height, b.text));
      top += b.height + kGap;
    }
  }
  return sheet;
}

// Every picture at its own size over a checkerboard, white, and the colours of the three backgrounds behind the
// buttons, then enlarged four times without smoothing.
QImage DrawZoomPreview(const Drawn& d) {
  const std::vector<const QImage*> pictures{&d.programming, &d.tools,  &d.notices,   &d.personal,  &d.community,
                                            &d.transfer,    &d.submit, &d.program32, &d.program16, &d.sprite};
  constexpr int kPad = 4;
  int width = kPad;
  for (const QImage* p : pictures) width += p->width() + kPad;
  const std::array<QColor, 4> backdrops{QColor(255, 255, 255), QColor(0xE4, 0xE8, 0xEE), QColor(0xA8, 0x74, 0x48),
                                        QColor(0x9C, 0xCB, 0x80)};
  constexpr int kRow = 40 + 2 * kPad;
  QImage sheet(width, kRow * 5, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&sheet);
  for (int y = 0; y < kRow; y += 4) {
    for (int x = 0; x < width; x += 4) {
      painter.fillRect(x, y, 4, 4, ((x + y) / 4) % 2 ? QColor(204, 204, 204) : QColor(255, 255, 255));
    }
  }
  for (int i = 0; i < 4; ++i) painter.fillRect(0, kRow * (i + 1), width, kRow, backdrops[static_cast<std::size_t>(i)]);
  for (int row = 0; row < 5; ++row) {
    int x = kPad;
    for (const QImage* p : pictures) {
      painter.drawImage(x, row * kRow + kPad, *p);
      x += p->width() + kPad;
    }
  }
  painter.end();
  return sheet.scaled(sheet.width() * 4, sheet.height() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool SavePreview(const QImage& image, const QString& path) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  return image.save(&buffer, "PNG") && qingli::tools::WriteFile("draw-icons", path, png);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: draw-icons <assets folder> [preview folder]\n");
    return 2;
  }
  const QString assets = QString::fromLocal8Bit(argv[1]);
  const QString previews = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
  // The preview's captions need the font database, which needs an application. The tool shows no windows, so it
  // runs on the offscreen platform unless told otherwise. The pictures themselves need neither.
  std::optional<QGuiApplication> application;
  if (!previews.isEmpty()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application.emplace(argc, argv);
    if (!QDir().mkpath(previews)) {
      std::fprintf(stderr, "draw-icons: cannot create %s\n", qPrintable(previews));
      return 1;
    }
  }

  std::array<QImage, kPictures.size()> decoded;
  for (std::size_t i = 0; i < kPictures.size(); ++i) {
    const Picture& picture = kPictures[i];
    const std::optional<QByteArray> bytes =
        EncodeWithoutSignature(picture.draw(), picture.width, picture.height, picture.file);
    if (!bytes ||
        !qingli::tools::WriteFile("draw-icons", QDir(assets).filePath(QString::fromLatin1(picture.file)), *bytes))
      return 1;
    std::printf("%s: %lld bytes, %d x %d\n", picture.file, static_cast<long long>(bytes->size()), picture.width,
                picture.height);
    decoded[i] = Decode(*bytes);
  }
  // The installed program icons: ordinary PNG files, one per size the desktop's icon theme knows.
  const QString desktopIcons = QDir(assets).filePath("program-icon");
  if (!QDir().mkpath(desktopIcons)) {
    std::fprintf(stderr, "draw-icons: cannot create %s\n", qPrintable(desktopIcons));
    return 1;
  }
  for (const int size : kDesktopIconSizes) {
    const QString file = QStringLiteral("qingli-%1.png").arg(size);
    const std::optional<QByteArray> bytes = EncodeWithoutSignature(DrawDesktopIcon(size), size, size, qPrintable(file));
    if (!bytes || !qingli::tools::WriteFile("draw-icons", QDir(desktopIcons).filePath(file), kSignature + *bytes))
      return 1;
    std::printf("program-icon/%s: %lld bytes, %d x %d\n", qPrintable(file),
                static_cast<long long>(bytes->size() + kSignature.size()), size, size);
  }
  if (previews.isEmpty()) return 0;

  const Drawn d{decoded[0], decoded[1], decoded[2], decoded[3], decoded[4], decoded[5],
                decoded[6], decoded[7], decoded[8], decoded[9], decoded[10]};
  const QImage captionStrip = ReadPng(QDir(assets).filePath("caption-strip.png.bin"));
  std::array<QImage, 3> backgrounds;
  const std::array<const char*, 3> names{"background-white.jpg", "background-brown.jpg", "background-green.jpg"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    backgrounds[i] = QImage(QDir(assets).filePath(QString::fromLatin1(names[i])));
    if (backgrounds[i].isNull()) {
      backgrounds[i] = QImage(800, 600, QImage::Format_RGB32);
      backgrounds[i].fill(QColor(0xF2, 0xF4, 0xF7));
    }
  }
  if (!SavePreview(DrawWindowsPreview(backgrounds, captionStrip, d), QDir(previews).filePath("icons-in-place.png")) ||
      !SavePreview(DrawZoomPreview(d), QDir(previews).filePath("icons-enlarged.png"))) {
    return 1;
  }
  return 0;
}
