// Draws the glint buttons' skin: four looks of a rounded vertical bar, 13 x 28 each, side by side in one 55 x 28
// RGBA sprite (x = 0, 14, 28, 42; the columns between them transparent), and writes it as a PNG without its
// 8-byte signature, the form the program embeds.
//
//   draw-glint-skin <skin.png.bin> [preview.png]
//
// A button stretches a look over its whole area keeping 5 pixels at the left, top and right and 8 at the bottom
// as they are, so every rounded corner lies within those margins and the columns 5 to 7 (the stretched middle)
// are alike. The bar takes the rows 0 to 24 and the columns 1 to 11; the rows below hold its faint shadow. The
// optional preview is an ordinary PNG showing the sprite enlarged and the looks stretched to button sizes.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>

#include "common/AssetOutput.h"

namespace {

constexpr int kFrameWidth = 13;
constexpr int kFrameHeight = 28;
constexpr int kFrameStride = 14;
constexpr int kFrames = 4;
constexpr int kSpriteWidth = kFrameStride * (kFrames - 1) + kFrameWidth;  // 55
// The nine-grid margins the buttons keep.
constexpr int kMarginLeft = 5;
constexpr int kMarginTop = 5;
constexpr int kMarginRight = 5;
constexpr int kMarginBottom = 8;
// The bar: columns 1 to 11, rows 0 to 24, corners on a radius of 4 pixels.
const QRectF kBar(1, 0, 11, 25);
constexpr qreal kRadius = 4;

struct Look {
  const char* name;
  QColor fillTop;
  QColor fillBottom;
  QColor edge;
  QColor innerLine;  // a one-pixel line just inside the edge
};

// Normal, hover or focused, pressed, and a pale look no state uses.
const std::array<Look, kFrames> kLooks{{
    {"normal", QColor(0xFF, 0xFF, 0xFF), QColor(0xE4, 0xE9, 0xEF), QColor(0x86, 0x97, 0xAC),
     QColor(255, 255, 255, 200)},
    {"hover", QColor(0xFF, 0xFF, 0xFF), QColor(0xD9, 0xDE, 0xE5), QColor(0x3F, 0x9B, 0xE4),
     QColor(0xB8, 0xE0, 0xFF, 210)},
    {"pressed", QColor(0xB3, 0xC1, 0xD0), QColor(0xCB, 0xD5, 0xE0), QColor(0x5A, 0x73, 0x8E),
     QColor(0x40, 0x55, 0x6E, 60)},
    {"pale", QColor(0xF9, 0xFB, 0xFC), QColor(0xF0, 0xF3, 0xF6), QColor(0xC2, 0xCC, 0xD7), QColor(255, 255, 255, 160)},
}};

// The bar's shadow in the three rows under it: alpha by row, fading out at the ends.
constexpr std::array<int, 3> kShadowAlpha{34, 16, 6};

QPainterPath RoundedOutline(const QRectF& rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

void DrawFrame(QPainter& painter, const Look& look) {
  painter.setRenderHint(QPainter::Antialiasing);
  for (std::size_t row = 0; row < kShadowAlpha.size(); ++row) {
    const int y = static_cast<int>(kBar.bottom()) + static_cast<int>(row);
    painter.fillRect(QRect(3, y, 7, 1), QColor(0, 0, 0, kShadowAlpha[row]));
    painter.fillRect(QRect(2, y, 1, 1), QColor(0, 0, 0, kShadowAlpha[row] / 2));
    painter.fillRect(QRect(10, y, 1, 1), QColor(0, 0, 0, kShadowAlpha[row] / 2));
  }

  QLinearGradient fill(0, kBar.top(), 0, kBar.bottom());
  fill.setColorAt(0, look.fillTop);
  fill.setColorAt(1, look.fillBottom);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawPath(RoundedOutline(kBar, kRadius));

  // Strokes on pixel centres: the edge covers the bar's outermost pixels, the inner line the ones inside them.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(look.innerLine, 1));
  painter.drawPath(RoundedOutline(kBar.adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1.5));
  painter.setPen(QPen(look.edge, 1));
  painter.drawPath(RoundedOutline(kBar.adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5));
}

QImage DrawSprite() {
  QImage sprite(kSpriteWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
  sprite.fill(Qt::transparent);
  for (int i = 0; i < kFrames; ++i) {
    QImage frame(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    DrawFrame(painter, kLooks[static_cast<std::size_t>(i)]);
    painter.end();
    QPainter spritePainter(&sprite);
    spritePainter.drawImage(i * kFrameStride, 0, frame);
  }
  return sprite.convertToFormat(QImage::Format_ARGB32);
}

// Whether a look stretches cleanly: the middle columns alike on every row, and the straight left and right edges
// alike on every stretched row.
bool StretchesCleanly(const QImage& sprite, int left) {
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = kMarginLeft + 1; x < kFrameWidth - kMarginRight; ++x) {
      if (sprite.pixel(left + x, y) != sprite.pixel(left + kMarginLeft, y)) return false;
    }
  }
  for (int y = kMarginTop + 1; y < kFrameHeight - kMarginBottom; ++y) {
    for (const int x : {0, 1, kFrameWidth - 2, kFrameWidth - 1}) {
      if (qAlpha(sprite.pixel(left + x, y)) != qAlpha(sprite.pixel(left + x, kMarginTop))) return false;
    }
  }
  return true;
}

// A look stretched over `target` keeping its margins, as the buttons draw it.
void DrawStretched(QPainter& painter, const QImage& look, const QRect& target) {
  const int w = look.width();
  const int h = look.height();
  const int cw = w - kMarginLeft - kMarginRight;
  const int ch = h - kMarginTop - kMarginBottom;
  const int dw = target.width() - kMarginLeft - kMarginRight;
  const int dh = target.height() - kMarginTop - kMarginBottom;
  const std::array<int, 3> sx{0, kMarginLeft, w - kMarginRight}, sw{kMarginLeft, cw, kMarginRight};
  const std::array<int, 3> sy{0, kMarginTop, h - kMarginBottom}, sh{kMarginTop, ch, kMarginBottom};
  const std::array<int, 3> dx{0, kMarginLeft, kMarginLeft + dw}, dwv{kMarginLeft, dw, kMarginRight};
  const std::array<int, 3> dy{0, kMarginTop, kMarginTop + dh}, dhv{kMarginTop, dh, kMarginBottom};
  for (std::size_t r = 0; r < 3; ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      painter.drawImage(QRect(target.x() + dx[c], target.y() + dy[r], dwv[c], dhv[r]), look,
                        QRect(sx[c], sy[r], sw[c], sh[r]));
    }
  }
}

// The sprite enlarged eight times, then each look stretched to 70 x 26 and 120 x 30 on a white and a dark band.
QImage DrawPreview(const QImage& sprite) {
  constexpr int kScale = 8;
  QImage sheet(kSpriteWidth * kScale + 10 + 2 * 270, 80 * kFrames, QImage::Format_ARGB32);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  painter.drawImage(QRect(0, 0, kSpriteWidth * kScale, kFrameHeight * kScale), sprite);
  const int left = kSpriteWidth * kScale + 10;
  for (int i = 0; i < kFrames; ++i) {
    const QImage look = sprite.copy(i * kFrameStride, 0, kFrameWidth, kFrameHeight);
    for (int band = 0; band < 2; ++band) {
      const QRect area(left + band * 270, i * 80, 270, 80);
      painter.fillRect(area, band == 0 ? QColor(255, 255, 255) : QColor(0x2A, 0x2E, 0x33));
      DrawStretched(painter, look, QRect(area.x() + 10, area.y() + 10, 70, 26));
      DrawStretched(painter, look, QRect(area.x() + 100, area.y() + 10, 120, 30));
    }
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: draw-glint-skin <skin.png.bin> [preview.png]\n");
    return 2;
  }
  const QImage sprite = DrawSprite();
  for (int i = 0; i < kFrames; ++i) {
    if (!StretchesCleanly(sprite, i * kFrameStride)) {
      std::fprintf(stderr, "draw-glint-skin: the %s look does not keep its corners within the margins\n",
                   kLooks[static_cast<std::size_t>(i)].name);
      return 1;
    }
  }

  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!sprite.save(&buffer, "PNG")) {
    std::fprintf(stderr, "draw-glint-skin: PNG encoding failed\n");
    return 1;
  }
  // The program decodes a 55 x 28 PNG of 8-bit RGBA and expects the first chunk right at the start.
  static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
  if (!png.startsWith(kSignature) || png.size() < 8 + 8 + 13 || png.mid(12, 4) != "IHDR" ||
      qingli::tools::BigEndian32(png, 16) != kSpriteWidth || qingli::tools::BigEndian32(png, 20) != kFrameHeight ||
      png[24] != 8 || png[25] != 6) {
    std::fprintf(stderr, "draw-glint-skin: the encoder did not produce an 8-bit RGBA PNG of %d x %d\n", kSpriteWidth,
                 kFrameHeight);
    return 1;
  }
  if (!qingli::tools::WriteFile("draw-glint-skin", QString::fromLocal8Bit(argv[1]), png.mid(kSignature.size())))
    return 1;

  if (argc == 3) {
    QByteArray preview;
    QBuffer previewBuffer(&preview);
    previewBuffer.open(QIODevice::WriteOnly);
    if (!DrawPreview(sprite).save(&previewBuffer, "PNG") ||
        !qingli::tools::WriteFile("draw-glint-skin", QString::fromLocal8Bit(argv[2]), preview)) {
      return 1;
    }
  }
  return 0;
}
