// Draws the caption-button strip: the normal, hover and pressed look of every caption button side by side in
// one 729 x 20 RGBA image, and writes it as a PNG without its 8-byte signature, the form the program embeds.
//
//   draw-caption-strip <strip.png.bin> [preview.png]
//
// The optional preview is an ordinary PNG showing the strip as it is and over a few typical skins.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "common/AssetOutput.h"

namespace {

constexpr int kStripWidth = 729;
constexpr int kStripHeight = 20;
// Every look is cut as (x, 2, width, 19). The strip ends after row 19, so 18 rows of a look are ever drawn;
// the button's last row stays empty and the glyphs are centred on the 18 rows.
constexpr int kLookTop = 2;
constexpr int kLookHeight = kStripHeight - kLookTop;

enum class Glyph { Close, Maximize, Restore, Minimize, More, Pin, Help, Chevron };
enum Look { kNormal, kHover, kPressed };

struct Button {
  Glyph glyph;
  int width;
  std::array<int, 3> x;  // left edge of the normal, hover and pressed look
};

// In the order of the role bits 4, 8, 8 while zoomed, 16, 32, 64, 128, 256.
constexpr std::array<Button, 8> kButtons{{
    {Glyph::Close, 39, {0, 40, 80}},
    {Glyph::Maximize, 28, {120, 149, 178}},
    {Glyph::Restore, 28, {207, 236, 265}},
    {Glyph::Minimize, 28, {294, 323, 352}},
    {Glyph::More, 28, {381, 410, 439}},
    {Glyph::Pin, 28, {468, 497, 526}},
    {Glyph::Help, 28, {555, 584, 613}},
    {Glyph::Chevron, 28, {642, 671, 700}},
}};

const QColor kGlyphColour(255, 255, 255);
constexpr double kShadowOpacity = 0.5;

// Glyphs are drawn in white on a transparent layer. Straight strokes fill whole pixels so they stay crisp;
// diagonals and curves are antialiased paths whose ends sit on pixel corners.
class GlyphPainter {
 public:
  GlyphPainter(QPainter& painter, int left, int top) : painter_(painter), left_(left), top_(top) {}

  void Pixels(int x, int y, int width, int height) {
    painter_.fillRect(left_ + x, top_ + y, width, height, kGlyphColour);
  }
  void HLine(int x0, int x1, int y) { Pixels(x0, y, x1 - x0 + 1, 1); }
  void VLine(int x, int y0, int y1) { Pixels(x, y0, 1, y1 - y0 + 1); }
  void Frame(int x0, int y0, int x1, int y1) {
    HLine(x0, x1, y0);
    HLine(x0, x1, y1);
    VLine(x0, y0 + 1, y1 - 1);
    VLine(x1, y0 + 1, y1 - 1);
  }
  void Stroke(const QPainterPath& path, double width) {
    const QPen pen(kGlyphColour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter_.save();
    painter_.translate(left_, top_);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(path);
    painter_.restore();
  }

 private:
  QPainter& painter_;
  int left_;
  int top_;
};

// Draws a glyph into a look of the given width, 18 rows tall. The rectilinear glyphs take a 10 x 10 box in the
// middle of a 28-pixel look; the close cross spans 11 x 11 pixels so that it centres in the 39-pixel look.
void DrawGlyph(QPainter& painter, Glyph glyph, int width) {
  GlyphPainter g(painter, (width - 10) / 2, 4);
  switch (glyph) {
    case Glyph::Close: {
      GlyphPainter cross(painter, (width - 11) / 2, 4);
      QPainterPath path;
      path.moveTo(0, 0);
      path.lineTo(11, 11);
      path.moveTo(11, 0);
      path.lineTo(0, 11);
      cross.Stroke(path, 1.1);
      break;
    }
    case Glyph::Maximize:
      g.Frame(0, 0, 9, 9);
      break;
    case Glyph::Restore:
      g.Frame(0, 2, 7, 9);
      g.HLine(2, 9, 0);
      g.VLine(9, 1, 7);
      g.VLine(2, 1, 1);
      g.HLine(8, 8, 7);
      break;
    case Glyph::Minimize:
      g.HLine(0, 9, 5);
      break;
    case Glyph::More:
      g.Pixels(0, 4, 2, 2);
      g.Pixels(4, 4, 2, 2);
      g.Pixels(8, 4, 2, 2);
      break;
    case Glyph::Pin:
      g.Frame(3, 0, 7, 5);
      g.HLine(1, 2, 5);
      g.HLine(8, 9, 5);
      g.VLine(5, 6, 9);
      break;
    case Glyph::Help:
      g.HLine(4, 6, 0);
      g.Pixels(3, 1, 1, 2);
      g.VLine(7, 1, 3);
      g.Pixels(6, 4, 1, 1);
      g.VLine(5, 5, 6);
      g.Pixels(5, 8, 1, 2);
      break;
    case Glyph::Chevron: {
      QPainterPath path;
      path.moveTo(1, 3);
      path.lineTo(5, 7);
      path.lineTo(9, 3);
      g.Stroke(path, 1.1);
      break;
    }
  }
}

// A soft dark halo around the glyph, so that a white glyph reads on a light skin as well as on a dark one:
// the glyph's coverage grown by one pixel and blurred.
QImage Halo(const QImage& glyphLayer) {
  const int w = glyphLayer.width();
  const int h = glyphLayer.height();
  auto alphaAt = [&](const std::vector<int>& a, int x, int y) {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0 : a[static_cast<std::size_t>(y * w + x)];
  };
  std::vector<int> coverage(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) coverage[static_cast<std::size_t>(y * w + x)] = qAlpha(glyphLayer.pixel(x, y));
  }
  std::vector<int> grown(coverage.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int m = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) m = std::max(m, alphaAt(coverage, x + dx, y + dy));
      }
      grown[static_cast<std::size_t>(y * w + x)] = m;
    }
  }
  static constexpr int kKernel[3] = {1, 2, 1};
  QImage halo(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) sum += kKernel[dx + 1] * kKernel[dy + 1] * alphaAt(grown, x + dx, y + dy);
      }
      const int alpha = static_cast<int>(sum / 16.0 * kShadowOpacity + 0.5);
      halo.setPixel(x, y, qRgba(0, 0, 0, alpha));
    }
  }
  return halo;
}

QPainterPath Plate(int width) {
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, width, kLookHeight), 3, 3);
  return path;
}

// The button's plate behind the glyph: none when normal, a light plate on hover, a stronger one when pressed.
// The close button lights up red.
void DrawPlate(QPainter& painter, Glyph glyph, int width, Look look) {
  if (look == kNormal) return;
  painter.save();
  painter.setPen(Qt::NoPen);
  if (glyph == Glyph::Close) {
    painter.setBrush(look == kHover ? QColor(0xE8, 0x11, 0x23, 235) : QColor(0xA8, 0x0C, 0x19, 245));
    painter.drawPath(Plate(width));
  } else {
    // A touch of black under the white keeps the plate visible on a white skin.
    const bool hover = look == kHover;
    painter.setBrush(QColor(0, 0, 0, hover ? 20 : 64));
    painter.drawPath(Plate(width));
    painter.setBrush(QColor(255, 255, 255, hover ? 77 : 31));
    painter.drawPath(Plate(width));
  }
  painter.restore();
}

QImage DrawLook(const Button& button, Look look) {
  QImage glyphLayer(button.width, kLookHeight, QImage::Format_ARGB32_Premultiplied);
  glyphLayer.fill(Qt::transparent);
  {
    QPainter painter(&glyphLayer);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawGlyph(painter, button.glyph, button.width);
  }
  QImage cell(button.width, kLookHeight, QImage::Format_ARGB32_Premultiplied);
  cell.fill(Qt::transparent);
  QPainter painter(&cell);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawPlate(painter, button.glyph, button.width, look);
  painter.drawImage(0, 0, Halo(glyphLayer));
  painter.drawImage(0, 0, glyphLayer);
  return cell;
}

QImage DrawStrip() {
  QImage strip(kStripWidth, kStripHeight, QImage::Format_ARGB32_Premultiplied);
  strip.fill(Qt::transparent);
  QPainter painter(&strip);
  for (const Button& button : kButtons) {
    for (Look look : {kNormal, kHover, kPressed}) painter.drawImage(button.x[look], kLookTop, DrawLook(button, look));
  }
  painter.end();
  return strip.convertToFormat(QImage::Format_ARGB32);
}

// The strip over the backgrounds it meets: transparent (a checkerboard), white, a pale skin, a saturated one,
// a dark one and a photo-like gradient.
QImage DrawPreview(const QImage& strip) {
  constexpr int kBand = kStripHeight + 4;
  const int bands = 6;
  QImage sheet(kStripWidth, kBand * bands, QImage::Format_ARGB32);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  for (int band = 0; band < bands; ++band) {
    const QRect area(0, band * kBand, kStripWidth, kBand);
    switch (band) {
      case 0:
        for (int y = area.top(); y <= area.bottom(); y += 4) {
          for (int x = 0; x < kStripWidth; x += 4) {
            painter.fillRect(x, y, 4, 4, ((x + y) / 4) % 2 ? QColor(204, 204, 204) : QColor(255, 255, 255));
          }
        }
        break;
      case 1:
        painter.fillRect(area, QColor(255, 255, 255));
        break;
      case 2:
        painter.fillRect(area, QColor(0xE4, 0xEC, 0xF3));
        break;
      case 3:
        painter.fillRect(area, QColor(0x2F, 0x7C, 0xC9));
        break;
      case 4:
        painter.fillRect(area, QColor(0x1F, 0x22, 0x26));
        break;
      default: {
        QLinearGradient gradient(area.topLeft(), area.topRight());
        gradient.setColorAt(0.0, QColor(0xF6, 0xE7, 0xC8));
        gradient.setColorAt(0.3, QColor(0x8D, 0xB8, 0xD9));
        gradient.setColorAt(0.6, QColor(0x5B, 0x7F, 0x3A));
        gradient.setColorAt(1.0, QColor(0xE9, 0x9A, 0x55));
        painter.fillRect(area, gradient);
        break;
      }
    }
    painter.drawImage(0, area.top() + 2, strip);
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: draw-caption-strip <strip.png.bin> [preview.png]\n");
    return 2;
  }
  const QImage strip = DrawStrip();

  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!strip.save(&buffer, "PNG")) {
    std::fprintf(stderr, "draw-caption-strip: PNG encoding failed\n");
    return 1;
  }
  // The program decodes a 729 x 20 PNG of 8-bit RGBA and expects the first chunk right at the start.
  static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
  if (!png.startsWith(kSignature) || png.size() < 8 + 8 + 13 || png.mid(12, 4) != "IHDR" ||
      qingli::tools::BigEndian32(png, 16) != kStripWidth || qingli::tools::BigEndian32(png, 20) != kStripHeight ||
      png[24] != 8 || png[25] != 6) {
    std::fprintf(stderr, "draw-caption-strip: the encoder did not produce an 8-bit RGBA PNG of %d x %d\n", kStripWidth,
                 kStripHeight);
    return 1;
  }
  if (!qingli::tools::WriteFile("draw-caption-strip", QString::fromLocal8Bit(argv[1]), png.mid(kSignature.size())))
    return 1;

  if (argc == 3) {
    QByteArray preview;
    QBuffer previewBuffer(&preview);
    previewBuffer.open(QIODevice::WriteOnly);
    if (!DrawPreview(strip).save(&previewBuffer, "PNG") ||
        !qingli::tools::WriteFile("draw-caption-strip", QString::fromLocal8Bit(argv[2]), preview)) {
      return 1;
    }
  }
  return 0;
}
