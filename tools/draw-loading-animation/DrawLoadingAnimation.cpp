// Draws a small "loading" animation: eight teal pebbles on a circle, one bright pebble walking round with a
// fading tail, 24 x 24 pixels, eight frames of 8 hundredths of a second each, looping. Writes it as a GIF (Qt
// reads GIFs but does not write them, so the tool encodes it itself).
//
//   draw-loading-animation <animation.gif> [preview.png]
//
// GIF pixels are either opaque or transparent: each frame is drawn antialiased, composed over the pale
// grey-blue of the gallery's skin where a pixel is at least 40 % covered, and left transparent elsewhere. The
// colours are rounded to steps of 8 per channel and must fit one palette of 255 colours plus the transparent
// one. The optional preview is an ordinary PNG with every frame enlarged six times, side by side.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>
#include <QtMath>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "common/AssetOutput.h"

namespace {

constexpr int kSize = 24;
constexpr int kFrames = 8;
constexpr int kDelay = 8;  // hundredths of a second
constexpr int kPebbles = 8;
constexpr int kTransparent = 0;  // palette index
const QColor kMatte(0xEC, 0xEF, 0xF3);
const QColor kLit(0x1F, 0xA0, 0x94);
const QColor kDim(0xB4, 0xD8, 0xD4);

QImage DrawFrame(int frame) {
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (int pebble = 0; pebble < kPebbles; ++pebble) {
    // 0 for the bright pebble, growing along its tail.
    const int behind = (frame - pebble + kPebbles) % kPebbles;
    const qreal light = behind < 4 ? 1.0 - behind / 4.0 : 0.0;
    const QColor colour = QColor::fromRgbF(kDim.redF() + (kLit.redF() - kDim.redF()) * light,
                                           kDim.greenF() + (kLit.greenF() - kDim.greenF()) * light,
                                           kDim.blueF() + (kLit.blueF() - kDim.blueF()) * light);
    const qreal angle = qDegreesToRadians(-90.0 + pebble * 360.0 / kPebbles);
    const QPointF centre(kSize / 2.0 + 8.0 * std::cos(angle), kSize / 2.0 + 8.0 * std::sin(angle));
    const qreal radius = 2.2 + 0.6 * light;
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
  }
  return image;
}

// Rounds a channel to a step of 8, keeping 255 reachable.
int Round8(int value) { return std::min(255, (value + 4) / 8 * 8); }

// Each frame as palette indexes; false when the colours do not fit one palette.
bool Quantise(const std::vector<QImage>& frames, std::vector<QRgb>& palette, std::vector<std::vector<int>>& indexes) {
  palette = {qRgb(0, 0, 0)};  // the transparent entry
  std::map<QRgb, int> index;
  for (const QImage& frame : frames) {
    std::vector<int>& pixels = indexes.emplace_back();
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const QColor pixel = frame.pixelColor(x, y);
        if (pixel.alphaF() < 0.4) {
          pixels.push_back(kTransparent);
          continue;
        }
        const qreal a = pixel.alphaF();
        const QRgb over = qRgb(Round8(qRound(pixel.red() * a + kMatte.red() * (1 - a))),
                               Round8(qRound(pixel.green() * a + kMatte.green() * (1 - a))),
                               Round8(qRound(pixel.blue() * a + kMatte.blue() * (1 - a))));
        auto [at, added] = index.try_emplace(over, static_cast<int>(palette.size()));
        if (added) palette.push_back(over);
        pixels.push_back(at->second);
      }
    }
  }
  return palette.size() <= 256;
}

void Word(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>(value >> 8));
}

// The pixels as LZW codes of 9 bits that never build on each other: a clear code before every 250 pixels keeps
// the decoder's table from growing past 9-bit codes. Larger than real compression, and simple.
QByteArray PixelData(const std::vector<int>& pixels) {
  constexpr int kClear = 256;
  constexpr int kEnd = 257;
  QByteArray codes;
  std::uint32_t bits = 0;
  int count = 0;
  auto code = [&](int value) {
    bits |= static_cast<std::uint32_t>(value) << count;
    count += 9;
    while (count >= 8) {
      codes.append(static_cast<char>(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  };
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (i % 250 == 0) code(kClear);
    code(pixels[i]);
  }
  code(kEnd);
  if (count > 0) codes.append(static_cast<char>(bits & 0xFF));
  QByteArray blocks;
  blocks.append(static_cast<char>(8));  // LZW minimum code size
  for (qsizetype at = 0; at < codes.size(); at += 255) {
    const QByteArray block = codes.mid(at, 255);
    blocks.append(static_cast<char>(block.size()));
    blocks.append(block);
  }
  blocks.append('\0');
  return blocks;
}

QByteArray EncodeGif(const std::vector<QRgb>& palette, const std::vector<std::vector<int>>& frames) {
  QByteArray gif("GIF89a");
  Word(gif, kSize);
  Word(gif, kSize);
  gif.append(static_cast<char>(0xF7));  // a global table of 256 colours, 8 bits per primary
  gif.append('\0');                     // background colour index
  gif.append('\0');                     // aspect ratio
  for (int i = 0; i < 256; ++i) {
    const QRgb colour = i < static_cast<int>(palette.size()) ? palette[i] : qRgb(0, 0, 0);
    gif.append(static_cast<char>(qRed(colour)));
    gif.append(static_cast<char>(qGreen(colour)));
    gif.append(static_cast<char>(qBlue(colour)));
  }
  gif.append(QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));  // loop for ever
  for (const std::vector<int>& pixels : frames) {
    // Graphic control: restore to the background before the next frame, transparent index 0.
    gif.append(QByteArray("\x21\xF9\x04\x09", 4));
    Word(gif, kDelay);
    gif.append(static_cast<char>(kTransparent));
    gif.append('\0');
    gif.append(static_cast<char>(0x2C));
    Word(gif, 0);
    Word(gif, 0);
    Word(gif, kSize);
    Word(gif, kSize);
    gif.append('\0');
    gif.append(PixelData(pixels));
  }
  gif.append(static_cast<char>(0x3B));
  return gif;
}

// Reads the file back as the program will: every frame, its delay, and the pixels it was made from.
bool Check(const QByteArray& gif, const std::vector<QImage>& drawn) {
  QByteArray bytes = gif;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  if (reader.imageCount() != kFrames) return false;
  for (int frame = 0; frame < kFrames; ++frame) {
    const QImage image = reader.read();
    if (image.size() != QSize(kSize, kSize) || reader.nextImageDelay() != kDelay * 10) return false;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const bool opaque = drawn[frame].pixelColor(x, y).alphaF() >= 0.4;
        if ((qAlpha(image.pixel(x, y)) == 255) != opaque) return false;
      }
    }
  }
  return true;
}

QImage Preview(const std::vector<QImage>& frames) {
  constexpr int kScale = 6;
  QImage preview(kFrames * (kSize + 2) * kScale, kSize * kScale, QImage::Format_ARGB32_Premultiplied);
  preview.fill(kMatte);
  QPainter painter(&preview);
  for (int frame = 0; frame < kFrames; ++frame) {
    painter.drawImage(QRect(frame * (kSize + 2) * kScale, 0, kSize * kScale, kSize * kScale), frames[frame]);
  }
  return preview;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: draw-loading-animation <animation.gif> [preview.png]\n");
    return 2;
  }
  std::vector<QImage> frames;
  for (int frame = 0; frame < kFrames; ++frame) frames.push_back(DrawFrame(frame));
  std::vector<QRgb> palette;
  std::vector<std::vector<int>> indexes;
  if (!Quantise(frames, palette, indexes)) {
    std::fprintf(stderr, "draw-loading-animation: %zu colours do not fit one palette\n", palette.size());
    return 1;
  }
  const QByteArray gif = EncodeGif(palette, indexes);
  if (!Check(gif, frames)) {
    std::fprintf(stderr, "draw-loading-animation: the GIF does not read back as drawn\n");
    return 1;
  }
  if (!qingli::tools::WriteFile("draw-loading-animation", QString::fromLocal8Bit(argv[1]), gif)) return 1;
  std::printf("%s: %lld bytes, %zu colours\n", argv[1], static_cast<long long>(gif.size()), palette.size());
  if (argc == 3) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Preview(frames).save(&buffer, "PNG");
    if (!qingli::tools::WriteFile("draw-loading-animation", QString::fromLocal8Bit(argv[2]), png)) return 1;
  }
  return 0;
}
