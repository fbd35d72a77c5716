// Draws the three window backgrounds, each 800 x 600 pixels, and writes them as baseline JPEG files:
//
//   draw-backgrounds <assets folder> [preview folder]
//
// writes background-white.jpg, background-brown.jpg and background-green.jpg into the assets folder and prints
// their sizes. The optional preview folder receives one PNG per background: the picture as the program shows it
// in its default 494 x 441 window, with the caption strip (read from the assets folder when it is there), a
// white title and dark body text on top, next to the whole picture.
//
// Everything is drawn from gradients, soft blurred shapes and a seeded value noise; there is no randomness that
// depends on the run, so the same Qt and libjpeg give the same bytes every time.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRadialGradient>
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

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The default window is 494 x 441 and shows the picture at its own size from the top-left corner.
constexpr int kWindowWidth = 494;
constexpr int kWindowHeight = 441;
// One quality for all three; it puts the white picture at about 13 KB.
constexpr int kJpegQuality = 82;

// ---------------------------------------------------------------------------------------------------------------
// Seeded randomness and value noise.

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // splitmix64: the same sequence on every platform.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Between(double low, double high) { return low + (high - low) * Unit(); }

 private:
  std::uint64_t state_;
};

// Smooth value noise on a 256 x 256 lattice that wraps around. Fbm() sums octaves and returns about -1 to 1.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) {
    Random random(seed);
    for (double& v : lattice_) v = random.Unit() * 2.0 - 1.0;
  }

  double At(double x, double y) const {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int x0 = static_cast<int>(fx) & 255;
    const int y0 = static_cast<int>(fy) & 255;
    const int x1 = (x0 + 1) & 255;
    const int y1 = (y0 + 1) & 255;
    const double tx = Smooth(x - fx);
    const double ty = Smooth(y - fy);
    const double top = Lerp(Value(x0, y0), Value(x1, y0), tx);
    const double bottom = Lerp(Value(x0, y1), Value(x1, y1), tx);
    return Lerp(top, bottom, ty);
  }

  double Fbm(double x, double y, int octaves) const {
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    for (int i = 0; i < octaves; ++i) {
      // Each octave is shifted so that the lattice points of the octaves do not line up.
      sum += amplitude * At(x + 17.3 * i, y + 31.7 * i);
      total += amplitude;
      x *= 2.03;
      y *= 2.03;
      amplitude *= 0.5;
    }
    return sum / total;
  }

 private:
  static double Smooth(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }
  static double Lerp(double a, double b, double t) { return a + (b - a) * t; }
  double Value(int x, int y) const { return lattice_[static_cast<std::size_t>(y * 256 + x)]; }

  std::array<double, 256 * 256> lattice_{};
};

// ---------------------------------------------------------------------------------------------------------------
// Painting helpers.

// Three box blurs in a row, close to a Gaussian with a standard deviation of about the radius. Works on
// premultiplied ARGB so that transparent edges blur without dark fringes. Pixels past the edge repeat the edge.
void Blur(QImage& image, int radius) {
  if (radius <= 0) return;
  const int w = image.width();
  const int h = image.height();
  std::vector<std::array<int, 4>> line(static_cast<std::size_t>(std::max(w, h)));
  std::vector<std::array<int, 4>> out(line.size());
  auto pass = [&](int length) {
    const int window = 2 * radius + 1;
    std::array<int, 4> sum{};
    for (int i = -radius; i <= radius; ++i) {
      const auto& p = line[static_cast<std::size_t>(std::clamp(i, 0, length - 1))];
      for (int c = 0; c < 4; ++c) sum[c] += p[c];
    }
    for (int i = 0; i < length; ++i) {
      for (int c = 0; c < 4; ++c) out[static_cast<std::size_t>(i)][c] = (sum[c] + window / 2) / window;
      const auto& leaving = line[static_cast<std::size_t>(std::clamp(i - radius, 0, length - 1))];
      const auto& entering = line[static_cast<std::size_t>(std::clamp(i + radius + 1, 0, length - 1))];
      for (int c = 0; c < 4; ++c) sum[c] += entering[c] - leaving[c];
    }
    std::copy(out.begin(), out.begin() + length, line.begin());
  };
  auto unpack = [](QRgb p) { return std::array<int, 4>{qAlpha(p), qRed(p), qGreen(p), qBlue(p)}; };
  auto pack = [](const std::array<int, 4>& p) { return qRgba(p[1], p[2], p[3], p[0]); };
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) line[static_cast<std::size_t>(x)] = unpack(row[x]);
    for (int k = 0; k < 3; ++k) pass(w);
    for (int x = 0; x < w; ++x) row[x] = pack(line[static_cast<std::size_t>(x)]);
  }
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      line[static_cast<std::size_t>(y)] = unpack(reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]);
    }
    for (int k = 0; k < 3; ++k) pass(h);
    for (int y = 0; y < h; ++y) {
      reinterpret_cast<QRgb*>(image.scanLine(y))[x] = pack(line[static_cast<std::size_t>(y)]);
    }
  }
}

QImage NewCanvas() {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Draws with `draw` on a layer of its own, blurs the layer and lays it over the canvas.
void PaintSoft(QImage& canvas, int blurRadius, const std::function<void(QPainter&)>& draw, double opacity = 1.0) {
  QImage layer = NewCanvas();
  {
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
  }
  Blur(layer, blurRadius);
  QPainter painter(&canvas);
  painter.setOpacity(opacity);
  painter.drawImage(0, 0, layer);
}

// A round glow: the colour at the centre fading to nothing at the radius.
void Glow(QPainter& painter, QPointF centre, double radius, QColor colour, double scaleY = 1.0) {
  QRadialGradient gradient(QPointF(0, 0), radius);
  QColor clear = colour;
  clear.setAlpha(0);
  QColor half = colour;
  half.setAlphaF(colour.alphaF() * 0.45);
  gradient.setColorAt(0.0, colour);
  gradient.setColorAt(0.45, half);
  gradient.setColorAt(1.0, clear);
  painter.save();
  painter.translate(centre);
  painter.scale(1.0, scaleY);
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawEllipse(QPointF(0, 0), radius, radius);
  painter.restore();
}

// Applies `shade` to every pixel of an opaque canvas. `shade` gets the colour as 0..255 doubles and may change
// it; the result is rounded with a tiny ordered dither so that smooth gradients do not band.
void Shade(QImage& canvas, const std::function<void(int x, int y, double& r, double& g, double& b)>& shade) {
  static constexpr std::array<std::array<double, 4>, 4> kBayer{{
      {0, 8, 2, 10},
      {12, 4, 14, 6},
      {3, 11, 1, 9},
      {15, 7, 13, 5},
  }};
  for (int y = 0; y < canvas.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(canvas.scanLine(y));
    for (int x = 0; x < canvas.width(); ++x) {
      double r = qRed(row[x]);
      double g = qGreen(row[x]);
      double b = qBlue(row[x]);
      shade(x, y, r, g, b);
      const double dither = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
      auto channel = [dither](double v) { return std::clamp(static_cast<int>(std::floor(v + dither)), 0, 255); };
      row[x] = qRgb(channel(r), channel(g), channel(b));
    }
  }
}

// A broad, slow variation of brightness, like paper or plaster: `amount` is the largest change as a fraction.
void Mottle(QImage& canvas, const Noise& noise, double scale, double amount) {
  Shade(canvas, [&](int x, int y, double& r, double& g, double& b) {
    const double f = 1.0 + amount * noise.Fbm(x / scale, y / scale, 4);
    r *= f;
    g *= f;
    b *= f;
  });
}

// ---------------------------------------------------------------------------------------------------------------
// The pictures.

// Very light and calm: near-white with pale blue-grey and warm haze, and two silky ribbons sweeping through the
// window's area. The top edge carries a faint cool wash so that the white caption glyphs keep an edge.
QImage DrawWhite() {
  QImage canvas = NewCanvas();
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient base(0, 0, kWidth, kHeight);
    base.setColorAt(0.0, QColor(0xFB, 0xFC, 0xFD));
    base.setColorAt(0.5, QColor(0xF4, 0xF6, 0xF8));
    base.setColorAt(1.0, QColor(0xEA, 0xED, 0xF1));
    painter.fillRect(canvas.rect(), base);

    Glow(painter, QPointF(330, 60), 340, QColor(0xD6, 0xE0, 0xEA, 190), 0.7);
    Glow(painter, QPointF(40, 400), 260, QColor(0xEF, 0xE8, 0xDD, 170));
    Glow(painter, QPointF(480, 420), 230, QColor(0xE3, 0xE6, 0xEE, 150));
    Glow(painter, QPointF(720, 520), 320, QColor(0xDE, 0xDF, 0xE9, 160));
  }

  PaintSoft(canvas, 16, [](QPainter& painter) {
    QPainterPath upper;
    upper.moveTo(-60, 300);
    upper.cubicTo(120, 190, 300, 380, 520, 250);
    upper.cubicTo(660, 170, 760, 220, 860, 160);
    painter.setPen(QPen(QColor(255, 255, 255, 235), 80, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(upper);
    QPainterPath lower = upper.translated(0, 90);
    painter.setPen(QPen(QColor(0xC8, 0xD1, 0xDC, 90), 26, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(lower);
  });
  PaintSoft(canvas, 3, [](QPainter& painter) {
    QPainterPath thread;
    thread.moveTo(-40, 360);
    thread.cubicTo(160, 250, 320, 430, 540, 300);
    thread.cubicTo(680, 220, 770, 280, 860, 230);
    painter.setPen(QPen(QColor(0xAE, 0xBA, 0xC9, 120), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(thread);
  });

  {
    QPainter painter(&canvas);
    QLinearGradient wash(0, 0, 0, 84);
    wash.setColorAt(0.0, QColor(0x94, 0xA4, 0xB7, 190));
    wash.setColorAt(0.3, QColor(0xA4, 0xB3, 0xC3, 95));
    wash.setColorAt(1.0, QColor(0xAE, 0xBB, 0xC9, 0));
    painter.fillRect(QRect(0, 0, kWidth, 84), wash);
  }

  Mottle(canvas, Noise(0x51A7E), 90.0, 0.012);
  return canvas;
}

// Warm wood: horizontal grain in walnut and caramel, darker along the top where the caption sits, lit by a soft
// warm light from the upper left.
QImage DrawBrown() {
  QImage canvas = NewCanvas();
  {
    QPainter painter(&canvas);
    QLinearGradient base(0, 0, 0, kHeight);
    base.setColorAt(0.0, QColor(0x4A, 0x30, 0x20));
    base.setColorAt(0.12, QColor(0x78, 0x51, 0x35));
    base.setColorAt(0.35, QColor(0xB0, 0x84, 0x5C));
    base.setColorAt(0.75, QColor(0xBB, 0x90, 0x67));
    base.setColorAt(1.0, QColor(0x9C, 0x6F, 0x49));
    painter.fillRect(canvas.rect(), base);
  }

  const Noise warp(0xB80A);
  const Noise figure(0xB80B);
  const Noise fibre(0xB80C);
  Shade(canvas, [&](int x, int y, double& r, double& g, double& b) {
    // Growth rings cut lengthwise: stripes along x, bent by a slow noise. The ring width wanders, and so does how
    // dark a ring's late wood is, so that the stripes do not look drawn with a ruler.
    const double bend = warp.Fbm(x / 260.0, y / 80.0, 3) * 46.0 + warp.Fbm(x / 70.0, y / 30.0, 2) * 4.0;
    const double phase = (y + bend) / 17.0 + 0.8 * figure.Fbm(x / 500.0, y / 140.0, 2);
    const double ring = 0.5 + 0.5 * std::sin(phase * 2.0 * std::numbers::pi);
    const double strength = 0.65 + 0.35 * figure.Fbm(x / 120.0 + 40.0, y / 50.0, 2);
    const double line = std::pow(ring, 4.0) * strength;
    // Fine fibres: noise stretched far along the grain.
    const double streak = fibre.Fbm(x / 90.0, (y + bend) / 1.6, 2);
    const double slow = figure.Fbm(x / 180.0, y / 100.0, 3);
    const double f = 1.0 - 0.06 * line + 0.012 * streak + 0.05 * slow;
    r *= f;
    g *= f * (1.0 - 0.01 * line);
    b *= f * (1.0 - 0.03 * line);
  });

  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Screen);
    Glow(painter, QPointF(200, 210), 470, QColor(0x8A, 0x66, 0x3E, 170), 0.75);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    Glow(painter, QPointF(800, 600), 420, QColor(0xB8, 0x9A, 0x80, 160));
  }
  return canvas;
}

// Fresh greens: a deep canopy of soft, out-of-focus leaves along the top, a pale spring sky with a low sun, and
// rolling hills that grow sharper and greener towards the front.
QImage DrawGreen() {
  QImage canvas = NewCanvas();
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0.0, QColor(0x3C, 0x7A, 0x4E));
    sky.setColorAt(0.14, QColor(0x7D, 0xB0, 0x7E));
    sky.setColorAt(0.40, QColor(0xD6, 0xEA, 0xC9));
    sky.setColorAt(1.0, QColor(0xE6, 0xF1, 0xD8));
    painter.fillRect(canvas.rect(), sky);
    Glow(painter, QPointF(600, 210), 280, QColor(0xFF, 0xFB, 0xE0, 200));
  }

  // Leaves hanging into the picture from the top edge, slightly out of focus: a far layer, paler and softer,
  // and a near one in deeper greens.
  auto leaves = [&canvas](std::uint64_t seed, int count, int blur, double reach, std::array<QColor, 3> greens) {
    PaintSoft(canvas, blur, [&](QPainter& painter) {
      Random random(seed);
      for (int i = 0; i < count; ++i) {
        const double x = random.Between(-40, kWidth + 40);
        const double y = random.Between(-35, reach);
        const double length = random.Between(40, 78);
        const double angle = random.Between(35, 145);
        QColor colour = greens[static_cast<std::size_t>(random.Next() % greens.size())];
        colour.setAlpha(static_cast<int>(random.Between(170, 240)));
        QPainterPath leaf;
        leaf.moveTo(0, 0);
        leaf.cubicTo(length * 0.25, -length * 0.3, length * 0.7, -length * 0.24, length, 0);
        leaf.cubicTo(length * 0.7, length * 0.24, length * 0.25, length * 0.3, 0, 0);
        painter.save();
        painter.translate(x, y);
        painter.rotate(angle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawPath(leaf);
        // A lighter vein along the middle.
        painter.setPen(QPen(colour.lighter(125), 1.6));
        painter.drawLine(QPointF(length * 0.08, 0), QPointF(length * 0.9, 0));
        painter.restore();
      }
    });
  };
  leaves(0x1EAF, 40, 7, 55, {QColor(0x6C, 0xA8, 0x66), QColor(0x80, 0xB6, 0x72), QColor(0x5D, 0x9A, 0x5C)});
  leaves(0x1EB0, 26, 3, 30, {QColor(0x2F, 0x6B, 0x3D), QColor(0x3E, 0x7F, 0x45), QColor(0x27, 0x5C, 0x37)});

  struct Hill {
    double baseline;
    double amplitude;
    double phase;
    QColor crest;
    QColor foot;
    int blur;
  };
  const std::array<Hill, 3> hills{{
      {350, 34, 0.6, QColor(0xBF, 0xDC, 0xAA), QColor(0xAC, 0xD0, 0x98), 5},
      {400, 30, 2.1, QColor(0x9C, 0xCA, 0x80), QColor(0x84, 0xB9, 0x6C), 3},
      {455, 36, 4.0, QColor(0x79, 0xB4, 0x62), QColor(0x5E, 0x9C, 0x4E), 1},
  }};
  for (const Hill& hill : hills) {
    PaintSoft(canvas, hill.blur, [&hill](QPainter& painter) {
      QPainterPath path;
      path.moveTo(-20, kHeight + 20);
      for (int x = -20; x <= kWidth + 20; x += 4) {
        const double t = x / static_cast<double>(kWidth);
        const double y = hill.baseline - hill.amplitude * std::sin(t * 2.3 * std::numbers::pi + hill.phase) -
                         hill.amplitude * 0.45 * std::sin(t * 5.1 * std::numbers::pi + hill.phase * 1.7);
        path.lineTo(x, y);
      }
      path.lineTo(kWidth + 20, kHeight + 20);
      path.closeSubpath();
      QLinearGradient fill(0, hill.baseline - hill.amplitude * 1.5, 0, kHeight);
      fill.setColorAt(0.0, hill.crest);
      fill.setColorAt(1.0, hill.foot);
      painter.setPen(Qt::NoPen);
      painter.setBrush(fill);
      painter.drawPath(path);
    });
  }

  Mottle(canvas, Noise(0x6EE4), 70.0, 0.02);
  return canvas;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing and checking.

// The frame marker of a JPEG stream (0xC0 baseline, 0xC1 extended, 0xC2 progressive...), or -1 when the
// markers before the first scan do not include one.
int FrameMarker(const QByteArray& jpeg) {
  auto at = [&](qsizetype i) { return static_cast<std::uint8_t>(jpeg[i]); };
  if (jpeg.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) return -1;
  qsizetype i = 2;
  while (i + 4 <= jpeg.size()) {
    if (at(i) != 0xFF) return -1;
    const int marker = at(i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return marker;
    if (marker == 0xDA) return -1;  // a scan before any frame
    i += 2 + ((at(i + 2) << 8) | at(i + 3));
  }
  return -1;
}

// Encodes as a baseline JPEG and checks the result: frame type SOF0, and it decodes back to 800 x 600.
bool EncodeJpeg(const QImage& picture, QByteArray& jpeg) {
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(kJpegQuality);
  writer.setOptimizedWrite(false);
  writer.setProgressiveScanWrite(false);
  if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) {
    std::fprintf(stderr, "draw-backgrounds: JPEG encoding failed: %s\n", qPrintable(writer.errorString()));
    return false;
  }
  buffer.close();
  if (const int marker = FrameMarker(jpeg); marker != 0xC0) {
    std::fprintf(stderr, "draw-backgrounds: the encoder did not write a baseline JPEG (frame marker %#x)\n", marker);
    return false;
  }
  const QImage decoded = QImage::fromData(jpeg, "JPG");
  if (decoded.width() != kWidth || decoded.height() != kHeight) {
    std::fprintf(stderr, "draw-backgrounds: the JPEG does not decode to %d x %d\n", kWidth, kHeight);
    return false;
  }
  return true;
}

// The caption strip's normal looks of close, maximize and minimize, or a null image when the strip is missing.
QImage CaptionButtons(const QString& assetsFolder) {
  QFile file(QDir(assetsFolder).filePath("caption-strip.png.bin"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QImage strip = QImage::fromData(QByteArray("\x89PNG\r\n\x1a\n", 8) + file.readAll(), "PNG");
  if (strip.isNull()) return {};
  QImage buttons(28 + 28 + 39, 18, QImage::Format_ARGB32_Premultiplied);
  buttons.fill(Qt::transparent);
  QPainter painter(&buttons);
  painter.drawImage(0, 0, strip, 294, 2, 28, 18);   // minimize
  painter.drawImage(28, 0, strip, 120, 2, 28, 18);  // maximize
  painter.drawImage(56, 0, strip, 0, 2, 39, 18);    // close
  return buttons;
}

// The window as the program shows it by default, next to the whole picture with the window's area outlined.
QImage DrawPreview(const QImage& jpegDecoded, const QImage& buttons) {
  constexpr int kGap = 16;
  QImage sheet(kWindowWidth + kGap + kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(QColor(0x80, 0x80, 0x80));
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  painter.drawImage(0, 0, jpegDecoded, 0, 0, kWindowWidth, kWindowHeight);
  if (!buttons.isNull()) painter.drawImage(kWindowWidth - buttons.width() - 2, 0, buttons);
  QFont title("WenQuanYi Micro Hei", 10);
  title.setPixelSize(13);
  painter.setFont(title);
  painter.setPen(QColor(0, 0, 0, 110));
  painter.drawText(QPointF(11, 16), QStringLiteral("青砾资源社区"));
  painter.setPen(Qt::white);
  painter.drawText(QPointF(10, 15), QStringLiteral("青砾资源社区"));
  QFont body("WenQuanYi Micro Hei", 10);
  body.setPixelSize(12);
  painter.setFont(body);
  painter.setPen(QColor(0x22, 0x22, 0x22));
  const std::array<const char*, 6> lines{
      "会员登录  帐号：member01",   "最新资源  共享目录  下载记录", "The quick brown fox jumps over the lazy dog.",
      "上传 12 个文件，共 48.3 MB", "设置   帮助   关于",           "状态：已连接服务器"};
  int y = 70;
  for (const char* text : lines) {
    painter.drawText(QPointF(24, y), QString::fromUtf8(text));
    y += 60;
  }

  const int left = kWindowWidth + kGap;
  painter.drawImage(left, 0, jpegDecoded);
  painter.setPen(QPen(QColor(255, 0, 160, 160), 1, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(left + 0.5, 0.5, kWindowWidth - 1, kWindowHeight - 1));
  return sheet;
}

struct Background {
  const char* file;
  QImage (*draw)();
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: draw-backgrounds <assets folder> [preview folder]\n");
    return 2;
  }
  const QString assets = QString::fromLocal8Bit(argv[1]);
  const QString previews = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
  // The preview's text needs the font database, which needs an application. The tool shows no windows, so it
  // runs on the offscreen platform unless told otherwise. The pictures themselves need neither.
  std::optional<QGuiApplication> application;
  if (!previews.isEmpty()) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application.emplace(argc, argv);
  }
  if (!previews.isEmpty() && !QDir().mkpath(previews)) {
    std::fprintf(stderr, "draw-backgrounds: cannot create %s\n", qPrintable(previews));
    return 1;
  }
  const QImage buttons = previews.isEmpty() ? QImage() : CaptionButtons(assets);

  const std::array<Background, 3> backgrounds{{
      {"background-white", DrawWhite},
      {"background-brown", DrawBrown},
      {"background-green", DrawGreen},
  }};
  for (const Background& background : backgrounds) {
    QByteArray jpeg;
    if (!EncodeJpeg(background.draw(), jpeg)) return 1;
    const QString name = QString::fromLatin1(background.file);
    if (!qingli::tools::WriteFile("draw-backgrounds", QDir(assets).filePath(name + ".jpg"), jpeg)) return 1;
    std::printf("%s.jpg: %lld bytes\n", background.file, static_cast<long long>(jpeg.size()));
    if (!previews.isEmpty()) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      const QImage preview = DrawPreview(QImage::fromData(jpeg, "JPG"), buttons);
      if (!preview.save(&buffer, "PNG") ||
          !qingli::tools::WriteFile("draw-backgrounds", QDir(previews).filePath(name + "-preview.png"), png))
        return 1;
    }
  }
  return 0;
}
