// Draws the popup menus' check mark: a dark tick with a soft light rim, centred in a 20 x 20 RGBA picture, and
// writes it as a PNG without its 8-byte signature, the form the program embeds.
//
//   draw-check-mark <check-mark.png.bin> [preview.png]
//
// A checked menu entry shows the picture in its icon box, on the pale icon column at rest and on the blue hover
// fill when highlighted, so the tick is dark and its rim light enough to read on both. The optional preview is an
// ordinary PNG with the picture enlarged eight times on those two colours and on white.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <cstdio>

#include "common/AssetOutput.h"

namespace {

constexpr int kSize = 20;
// The tick's three points: down from the left, then up to the top right.
const QPointF kStart(5.0, 10.5);
const QPointF kBottom(8.5, 14.0);
const QPointF kEnd(15.0, 6.0);

const QColor kTick(0x24, 0x33, 0x42);
const QColor kRim(255, 255, 255, 150);

// The backgrounds a menu shows it on: the icon column (#D1E4EC), the hover fill (#3086C6) and plain white.
const QColor kIconColumn(0xD1, 0xE4, 0xEC);
const QColor kHover(0x30, 0x86, 0xC6);

QPainterPath Tick() {
  QPainterPath path(kStart);
  path.lineTo(kBottom);
  path.lineTo(kEnd);
  return path;
}

QImage DrawCheckMark() {
  QImage picture(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kRim, 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(Tick());
  painter.setPen(QPen(kTick, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(Tick());
  painter.end();
  return picture.convertToFormat(QImage::Format_ARGB32);
}

// The picture must leave a clear border (a tick that touches the box's edge is cut by the icon box's clip) and
// be dark in the middle of its strokes.
bool LooksRight(const QImage& picture) {
  for (int i = 0; i < kSize; ++i) {
    for (const QPoint p : {QPoint(i, 0), QPoint(i, kSize - 1), QPoint(0, i), QPoint(kSize - 1, i)}) {
      if (qAlpha(picture.pixel(p)) != 0) return false;
    }
  }
  const QColor middle = picture.pixelColor(kBottom.toPoint() - QPoint(1, 1));
  return middle.alpha() > 200 && middle.lightness() < 80;
}

QImage DrawPreview(const QImage& picture) {
  constexpr int kScale = 8;
  const QColor backgrounds[] = {kIconColumn, kHover, Qt::white};
  QImage sheet(3 * (kSize * kScale + 10) + 10, kSize * kScale + 20, QImage::Format_ARGB32);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  for (int i = 0; i < 3; ++i) {
    const QRect area(10 + i * (kSize * kScale + 10), 10, kSize * kScale, kSize * kScale);
    painter.fillRect(area, backgrounds[i]);
    painter.drawImage(area, picture);
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: draw-check-mark <check-mark.png.bin> [preview.png]\n");
    return 2;
  }
  const QImage picture = DrawCheckMark();
  if (!LooksRight(picture)) {
    std::fprintf(stderr, "draw-check-mark: the tick touches the picture's edge or is not dark\n");
    return 1;
  }

  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!picture.save(&buffer, "PNG")) {
    std::fprintf(stderr, "draw-check-mark: PNG encoding failed\n");
    return 1;
  }
  // The program decodes a 20 x 20 PNG of 8-bit RGBA and expects the first chunk right at the start.
  static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
  if (!png.startsWith(kSignature) || png.size() < 8 + 8 + 13 || png.mid(12, 4) != "IHDR" ||
      qingli::tools::BigEndian32(png, 16) != kSize || qingli::tools::BigEndian32(png, 20) != kSize || png[24] != 8 ||
      png[25] != 6) {
    std::fprintf(stderr, "draw-check-mark: the encoder did not produce an 8-bit RGBA PNG of %d x %d\n", kSize, kSize);
    return 1;
  }
  if (!qingli::tools::WriteFile("draw-check-mark", QString::fromLocal8Bit(argv[1]), png.mid(kSignature.size()))) {
    return 1;
  }

  if (argc == 3) {
    QByteArray preview;
    QBuffer previewBuffer(&preview);
    previewBuffer.open(QIODevice::WriteOnly);
    if (!DrawPreview(picture).save(&previewBuffer, "PNG") ||
        !qingli::tools::WriteFile("draw-check-mark", QString::fromLocal8Bit(argv[2]), preview)) {
      return 1;
    }
  }
  return 0;
}
