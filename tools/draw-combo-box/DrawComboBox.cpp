// Draws the combo boxes' two pictures and writes each as a PNG without its 8-byte signature, the form the program
// embeds:
//
//   draw-combo-box <assets folder> [preview.png]
//
// combo-skin.png.bin, 40 x 26: two looks of 20 x 26 side by side, at rest (x = 0) and highlighted (x = 20). A box
// stretches a look keeping 5 pixels at the left, top and right and 5 at the bottom (the centre (5, 5, 10, 16)
// stretches), so the rounded corners lie within those margins and the middle columns and rows are alike.
// combo-arrow.png.bin, 30 x 12: two arrows of 15 x 12, closed (x = 0, pointing down) and open (x = 15, up).
// The optional preview shows both stretched over a 120 x 26 box on white and on the green and brown backgrounds'
// colours, enlarged four times.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <cstdio>

#include "common/AssetOutput.h"

namespace {

constexpr int kLookWidth = 20;
constexpr int kLookHeight = 26;
constexpr int kArrowWidth = 15;
constexpr int kArrowHeight = 12;

struct Look {
  QColor edge;
  QColor top;
  QColor bottom;
};
const Look kRest{QColor(0x8E, 0x9B, 0xAB), QColor(255, 255, 255, 235), QColor(0xEE, 0xF1, 0xF5, 235)};
const Look kHighlighted{QColor(0x3F, 0x9B, 0xE4), QColor(255, 255, 255, 245), QColor(0xDD, 0xEC, 0xF9, 245)};

void DrawLook(QPainter& painter, int left, const Look& look) {
  const QRectF box(left + 0.5, 0.5, kLookWidth - 1, kLookHeight - 1);
  QPainterPath path;
  path.addRoundedRect(box, 3, 3);
  // The gradient runs only through the fixed top and bottom margins; the stretched rows between are one colour.
  QLinearGradient fill(0, 0, 0, kLookHeight);
  fill.setColorAt(0, look.top);
  fill.setColorAt(5.0 / kLookHeight, look.top);
  fill.setColorAt(21.0 / kLookHeight, look.top);
  fill.setColorAt(1, look.bottom);
  painter.fillPath(path, fill);
  painter.setPen(QPen(look.edge, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path);
}

QImage DrawSkin() {
  QImage skin(2 * kLookWidth, kLookHeight, QImage::Format_ARGB32_Premultiplied);
  skin.fill(Qt::transparent);
  QPainter painter(&skin);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawLook(painter, 0, kRest);
  DrawLook(painter, kLookWidth, kHighlighted);
  painter.end();
  return skin.convertToFormat(QImage::Format_ARGB32);
}

void DrawChevron(QPainter& painter, int left, bool up) {
  const double cx = left + kArrowWidth / 2.0;
  const double top = up ? 7.5 : 4.5;
  const double bottom = up ? 4.5 : 7.5;
  QPainterPath path(QPointF(cx - 4, top));
  path.lineTo(cx, bottom);
  path.lineTo(cx + 4, top);
  painter.setPen(QPen(QColor(255, 255, 255, 160), 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(path);
  painter.setPen(QPen(QColor(0x34, 0x45, 0x58), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(path);
}

QImage DrawArrow() {
  QImage arrow(2 * kArrowWidth, kArrowHeight, QImage::Format_ARGB32_Premultiplied);
  arrow.fill(Qt::transparent);
  QPainter painter(&arrow);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  DrawChevron(painter, 0, false);
  DrawChevron(painter, kArrowWidth, true);
  painter.end();
  return arrow.convertToFormat(QImage::Format_ARGB32);
}

// Every look stretches cleanly: the centre's columns (5..14) and rows (5..20) are alike, and the corners are
// transparent.
bool SkinLooksRight(const QImage& skin) {
  for (int look = 0; look < 2; ++look) {
    const int left = look * kLookWidth;
    if (qAlpha(skin.pixel(left, 0)) > 40) return false;
    for (int y = 0; y < kLookHeight; ++y) {
      for (int x = left + 6; x < left + 15; ++x) {
        if (skin.pixel(x, y) != skin.pixel(left + 5, y)) return false;
      }
    }
    for (int y = 6; y < 21; ++y) {
      for (int x = left; x < left + kLookWidth; ++x) {
        if (skin.pixel(x, y) != skin.pixel(x, 5)) return false;
      }
    }
  }
  return true;
}

bool IsRgbaPng(const QByteArray& png, int width, int height) {
  static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
  return png.startsWith(kSignature) && png.size() >= 8 + 8 + 13 && png.mid(12, 4) == "IHDR" &&
         qingli::tools::BigEndian32(png, 16) == static_cast<quint32>(width) &&
         qingli::tools::BigEndian32(png, 20) == static_cast<quint32>(height) && png[24] == 8 && png[25] == 6;
}

QByteArray EncodePng(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return png;
}

// The nine-grid stretch the program does, for the preview.
void DrawStretched(QPainter& painter, const QImage& look, const QRect& target) {
  const int xs[] = {0, 5, 15, 20};
  const int ys[] = {0, 5, 21, 26};
  const int txs[] = {target.left(), target.left() + 5, target.right() + 1 - 5, target.right() + 1};
  const int tys[] = {target.top(), target.top() + 5, target.bottom() + 1 - 5, target.bottom() + 1};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      painter.drawImage(QRect(txs[i], tys[j], txs[i + 1] - txs[i], tys[j + 1] - tys[j]), look,
                        QRect(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]));
    }
  }
}

QImage DrawPreview(const QImage& skin, const QImage& arrow) {
  const QColor backgrounds[] = {Qt::white, QColor(0x8F, 0xB8, 0x6A), QColor(0x7A, 0x52, 0x33)};
  QImage sheet(3 * 140 + 10, 2 * 36 + 10, QImage::Format_ARGB32);
  sheet.fill(QColor(128, 128, 128));
  QPainter painter(&sheet);
  for (int i = 0; i < 3; ++i) {
    painter.fillRect(QRect(10 + i * 140, 5, 130, 72), backgrounds[i]);
    for (int look = 0; look < 2; ++look) {
      const QRect box(15 + i * 140, 10 + look * 36, 120, 26);
      DrawStretched(painter, skin.copy(look * kLookWidth, 0, kLookWidth, kLookHeight), box);
      painter.drawImage(QPoint(box.right() + 1 - 20, box.top() + 7),
                        arrow.copy(look * kArrowWidth, 0, kArrowWidth, kArrowHeight));
    }
  }
  painter.end();
  return sheet.scaled(sheet.size() * 4);
}

bool Write(const QString& path, const QImage& image) {
  const QByteArray png = EncodePng(image);
  if (!IsRgbaPng(png, image.width(), image.height())) {
    std::fprintf(stderr, "draw-combo-box: the encoder did not produce an 8-bit RGBA PNG of %d x %d\n", image.width(),
                 image.height());
    return false;
  }
  return qingli::tools::WriteFile("draw-combo-box", path, png.mid(8));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: draw-combo-box <assets folder> [preview.png]\n");
    return 2;
  }
  const QImage skin = DrawSkin();
  const QImage arrow = DrawArrow();
  if (!SkinLooksRight(skin)) {
    std::fprintf(stderr, "draw-combo-box: a skin look does not stretch cleanly\n");
    return 1;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  if (!Write(folder + "/combo-skin.png.bin", skin) || !Write(folder + "/combo-arrow.png.bin", arrow)) return 1;
  if (argc == 3) {
    const QByteArray preview = EncodePng(DrawPreview(skin, arrow));
    if (preview.isEmpty() || !qingli::tools::WriteFile("draw-combo-box", QString::fromLocal8Bit(argv[2]), preview)) {
      return 1;
    }
  }
  return 0;
}
