/*
 * Renders a host window's skin into an offscreen surface. RenderSkin makes the surface and, for
 * framed skins, clips to a rounded rectangle before painting the background, which is the colour,
 * a placed image or a nine-grid. It then runs the caller's onSkinPainted, adds the border, and
 * sets either a window region (ordinary windows) or a drop shadow (layered windows).
 * RoundRectRegion builds every region and path here row by row from EllipseRowInsets.
 * ImageAverageColour, IsImageDarkUnder and EdgeBlend work on images independently; DrawPlacedImage
 * also uses EdgeBlend for gloss.
 */
#include "ui/gfx/Skin.h"

#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/PainterState.h"
#include "ui/gfx/Primitives.h"

namespace qingli::ui {
namespace {

constexpr std::uint32_t kBorderDark = 0x606060;

// How far each row of an ellipseW x ellipseH box is cut in from the box's sides, by row (0 = top), found with
// the integer error walk of one quadrant (Zingl's midpoint ellipse), so the corners come out pixel for pixel as
// the window system cuts them.
std::vector<int> EllipseRowInsets(int ellipseW, int ellipseH) {
  // a and b are the ellipse's width and height minus one, so the walk spans exactly ellipseW x
  // ellipseH pixels; the b % 2 terms adjust the start for odd heights.
  const std::int64_t a = ellipseW - 1;
  const std::int64_t b = ellipseH - 1;
  std::int64_t stepX = 4 * b * b * (1 - a);
  std::int64_t stepY = 4 * a * a * (1 + b % 2);
  std::int64_t error = stepX + stepY + a * a * (b % 2);

  // The walk fills the lower half; the upper half mirrors it.
  std::vector<int> insets(static_cast<std::size_t>(ellipseH), 0);
  int x = 0;
  // The walk starts on the middle row with inset 0 and moves down towards the bottom row.
  int row = ellipseH / 2;
  while (x <= ellipseW / 2 && row < ellipseH - 1) {
    const std::int64_t twice = 2 * error;
    if (twice >= stepX) {
      ++x;
      stepX += 8 * b * b;
      error += stepX;
    }
    if (twice <= stepY) {
      ++row;
      stepY += 8 * a * a;
      error += stepY;
      // A row gets the x the walk has reached when it steps onto that row.
      insets[static_cast<std::size_t>(row)] = x;
    }
  }
  // A flat ellipse runs out of width before its last rows: they get its tip.
  while (++row < ellipseH) insets[static_cast<std::size_t>(row)] = ellipseW / 2;
  // Row i copies row ellipseH - 1 - i. For ellipseH 4, rows 0 and 1 copy rows 3 and 2, and row 2
  // keeps the 0 it started with.
  for (int i = 0; i < ellipseH / 2; ++i) {
    insets[static_cast<std::size_t>(i)] = insets[static_cast<std::size_t>(ellipseH - 1 - i)];
  }
  return insets;
}

// Fills the painter's clip with a colour, replacing what is there.
void ClearTo(QPainter& painter, int width, int height, std::uint32_t argb) {
  FillReplacing(painter, QRectF(0, 0, width, height), argb);
}

// The background image placed as imageMode says, its edges blended into the background colour with gloss.
void DrawPlacedImage(QPainter& painter, const SkinOptions& options, const QRectF& frame) {
  const Image& image = *options.image;
  const int imageW = ImageWidth(image);
  const int imageH = ImageHeight(image);
  // Mode 1 stretches the image over the frame at full alpha, mode 2 centres it in the whole
  // window, and any other value draws it at its own size.
  if (options.imageMode == 1) {
    DrawImageAlpha(painter, image, frame, 255);
  } else if (options.imageMode == 2) {
    const QRectF window(0, 0, options.width, options.height);
    DrawImageNatural(painter, image, window, true);
    if (options.gloss) {
      // This is the centred image's top-left corner. A 200-pixel-wide image in a 100-pixel window
      // gives x = round(0 - 50) = -50.
      const double x = std::round(window.x() - (imageW - window.width()) / 2);
      const double y = std::round(window.y() - (imageH - window.height()) / 2);
      EdgeBlend(painter, QRectF(x - 1, y - 1, imageW + 1, imageH + 1), options.backgroundColour, kEdgeAll);
    }
  } else {
    DrawImageNatural(painter, image, frame, false);
    if (options.gloss) {
      // Only the right and bottom edges fade, so the image's top and left edges stay sharp.
      EdgeBlend(painter, QRectF(0, 0, imageW, imageH), options.backgroundColour, kEdgeRight | kEdgeBottom);
    }
  }
}

void DrawFramedBackground(QPainter& painter, const SkinOptions& options, const QRectF& frame, const QRegion& clip) {
  const int width = options.width;
  const int height = options.height;
  const bool layered = options.layeredAlpha >= 0;
  const bool hasImage = options.image != nullptr && static_cast<bool>(*options.image);
  if (!hasImage) {
    // Without an image, the colour alone fills the surface, at layeredAlpha when the window is
    // layered.
    ClearTo(painter, width, height, ToArgb(options.backgroundColour, layered ? options.layeredAlpha : 255));
    return;
  }
  if (!layered) {
    ClearTo(painter, width, height, ToArgb(options.backgroundColour, 255));
    DrawPlacedImage(painter, options, frame);
    return;
  }
  // A layered window shows the whole background uniformly translucent: paint it opaque, then lay it on at
  // layeredAlpha.
  QImage opaque = MakeSurface(width, height, options.ratio);
  QPainter opaquePainter;
  // If painting cannot begin, nothing is drawn and the skin keeps the pixels MakeSurface gave it.
  if (!BeginSurfacePainting(opaquePainter, opaque)) return;
  opaquePainter.setClipRegion(clip);
  ClearTo(opaquePainter, width, height, ToArgb(options.backgroundColour, 255));
  DrawPlacedImage(opaquePainter, options, frame);
  opaquePainter.end();

  const qreal opacity = painter.opacity();
  // The alpha is capped at 255, so 128 gives an opacity of about 0.502.
  painter.setOpacity(std::min(options.layeredAlpha, 255) / 255.0);
  painter.drawImage(0, 0, opaque);
  // The opacity is restored so that onSkinPainted and the border are not drawn translucent.
  painter.setOpacity(opacity);
}

void DrawUnframedBackground(QPainter& painter, const SkinOptions& options) {
  if (options.image == nullptr || !*options.image) return;
  const Image& image = *options.image;
  const Margins& m = options.nineSliceMargins;
  if (m.IsEmpty()) {
    DrawImageNatural(painter, image, QRectF(0, 0, ImageWidth(image), ImageHeight(image)), false);
  } else {
    // The margins turn into the nine-grid's centre rectangle. Margins 10, 10, 30, 30 give the
    // centre 10, 10, 20, 20.
    DrawNineGrid(painter, image, QRectF(0, 0, options.width, options.height),
                 QRectF(m.left, m.top, m.right - m.left, m.bottom - m.top));
  }
}

void DrawFrameBorder(QPainter& painter, const QRectF& frame, bool rounded) {
  // The outer outline is dark at alpha 204 one pixel inside the frame; the inner outline is white
  // at alpha 102 two pixels inside.
  const QRectF outer = frame.adjusted(1, 1, -1, -1);
  const QRectF inner = frame.adjusted(2, 2, -2, -2);
  const std::uint32_t dark = ToArgb(kBorderDark, 204);
  const std::uint32_t light = ToArgb(kWhite, 102);
  if (rounded) {
    DrawRoundRectOutline(painter, outer, 7, dark);
    DrawRoundRectOutline(painter, inner, 6, light);
  } else {
    DrawBorder(painter, outer, dark);
    DrawBorder(painter, inner, light);
  }
}

// Four outlines around the frame, each one pixel further out and fainter.
void DrawDropShadow(QPainter& painter, const QRectF& frame, bool rounded, std::int64_t shadowColour) {
  constexpr int kAlphas[] = {45, 25, 10, 5};
  constexpr int kRoundArcs[] = {10, 12, 15, 18};
  constexpr int kSquareArcs[] = {1, 4, 7, 11};
  // A negative shadowColour means black; otherwise only the low 24 bits are used.
  const std::uint32_t colour = shadowColour < 0 ? 0u : static_cast<std::uint32_t>(shadowColour & 0xFFFFFF);
  for (int i = 0; i < 4; ++i) {
    // Outline i lies i pixels outside the frame, and its arc grows with the distance.
    DrawRoundRectOutline(painter, frame.adjusted(-i, -i, i, i), rounded ? kRoundArcs[i] : kSquareArcs[i],
                         ToArgb(colour, kAlphas[i]));
  }
}

}  // namespace

QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
  // Swapped corners are put in order, so the argument order does not matter.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // The right and bottom edges are not part of the shape.
  --right;
  --bottom;
  if (right <= left || bottom <= top) return {};
  // The ellipse is taken as an absolute value and clamped to the box. For a 0..10 box and an
  // ellipse of 40, the right edge becomes 9, so ellipseW becomes 9.
  ellipseW = static_cast<int>(std::min<std::int64_t>(right - left, std::llabs(ellipseW)));
  ellipseH = static_cast<int>(std::min<std::int64_t>(bottom - top, std::llabs(ellipseH)));
  if (ellipseW < 2 || ellipseH < 2) return QRegion(left, top, right - left, bottom - top);

  const std::vector<int> insets = EllipseRowInsets(ellipseW, ellipseH);
  QVector<QRect> rows;
  // Rows of the same span are merged, as a region's rectangles must be.
  const auto addRow = [&](int y, int inset, int rowCount) {
    // A row whose two insets meet or cross covers nothing and is skipped.
    if (right - 2 * inset <= left) return;
    const QRect row(left + inset, y, right - left - 2 * inset, rowCount);
    if (!rows.isEmpty() && rows.back().left() == row.left() && rows.back().right() == row.right() &&
        rows.back().bottom() + 1 == row.top()) {
      rows.back().setBottom(row.bottom());
    } else {
      rows.append(row);
    }
  };
  const int half = ellipseH / 2;
  for (int i = 0; i < half; ++i) addRow(top + i, insets[static_cast<std::size_t>(i)], 1);
  // The top half gives one row per inset, this band covers the full-width middle, and the bottom
  // half is aligned to the bottom. For a 0..10 box and ellipse 4: rows 0 and 1, then a band of 9 -
  // 4 + 1 = 6 rows (2..7), then row 8, nine rows in all.
  addRow(top + half, 0, bottom - top - ellipseH + 1);
  for (int i = half + 1; i < ellipseH; ++i) addRow(bottom - ellipseH + i, insets[static_cast<std::size_t>(i)], 1);
  QRegion region;
  // The rows go in top to bottom with equal spans merged, which gives setRects the sorted,
  // non-overlapping bands it expects.
  region.setRects(rows.constData(), static_cast<int>(rows.size()));
  return region;
}

QPainterPath RoundRectClipPath(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
  QPainterPath path;
  path.addRegion(RoundRectRegion(left, top, right, bottom, ellipseW, ellipseH));
  return path;
}

std::uint32_t ImageAverageColour(const Image& image) {
  if (!image) return 0;
  // The conversion gives a known pixel layout to read as QRgb. The channels are premultiplied, so
  // translucent pixels count darker in the average.
  const QImage pixels = image.Bitmap().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const int width = pixels.width();
  const int height = pixels.height();
  std::uint64_t red = 0;
  std::uint64_t green = 0;
  std::uint64_t blue = 0;
  for (int y = 1; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    // A row's sums fit 32 bits (QImage rows are far below 2^32 / 255 pixels), which the compiler adds in vectors.
    std::uint32_t rowRed = 0;
    std::uint32_t rowGreen = 0;
    std::uint32_t rowBlue = 0;
    for (int x = 1; x < width; ++x) {
      rowRed += qRed(line[x]);
      rowGreen += qGreen(line[x]);
      rowBlue += qBlue(line[x]);
    }
    red += rowRed;
    green += rowGreen;
    blue += rowBlue;
  }
  const std::uint64_t count = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  // Red goes into the low byte and blue into the third, matching the 0x00BBGGRR colours used
  // elsewhere.
  return static_cast<std::uint32_t>(red / count) | static_cast<std::uint32_t>(green / count) << 8 |
         static_cast<std::uint32_t>(blue / count) << 16;
}

bool IsImageDarkUnder(const QImage& image, const QRectF& rect) {
  int dark = 0;
  for (const double fx : {0.2, 0.5, 0.8}) {
    for (const double fy : {0.2, 0.5, 0.8}) {
      const int x = static_cast<int>(rect.x() + fx * rect.width());
      const int y = static_cast<int>(rect.y() + fy * rect.height());
      if (!image.valid(x, y)) continue;
      // pixelColor un-premultiplies; pixel() would answer a translucent white as grey.
      if (IsDarkColor(0xFF000000u | (image.pixelColor(x, y).rgba() & 0xFFFFFFu))) ++dark;
    }
  }
  // Five dark samples are always needed, even when some samples fall outside the image.
  return dark > 4;
}

void EdgeBlend(QPainter& painter, QRectF rect, std::uint32_t colorref, int sides) {
  constexpr int kShift = 6;
  // Each band is at most 100 pixels, or else half the side, so opposite bands meet without
  // overlapping. A height of 60 gives 30.
  const int bandH = rect.height() > 100 ? 100 : static_cast<int>(rect.height() / 2);
  const int bandW = rect.width() > 100 ? 100 : static_cast<int>(rect.width() / 2);
  // After the shift, the top and left bands subtract it back so they start on the original edges.
  // The bottom and right bands sit 6 pixels beyond the original bottom and right.
  rect.translate(kShift, kShift);
  const std::uint32_t solid = ToArgb(colorref, 255);
  const std::uint32_t clear = ToArgb(colorref, 0);
  constexpr int kHorizontal = 0;
  constexpr int kVertical = 1;
  if (sides & kEdgeTop) {
    FillGradientRect(painter, QRectF(rect.x() - kShift, rect.y() - kShift, rect.width(), bandH), solid, clear,
                     kVertical);
  }
  if (sides & kEdgeLeft) {
    FillGradientRect(painter, QRectF(rect.x() - kShift, rect.y() - kShift, bandW, rect.height()), solid, clear,
                     kHorizontal);
  }
  if (sides & kEdgeBottom) {
    FillGradientRect(painter, QRectF(rect.x(), rect.bottom() - bandH, rect.width(), bandH + 1), clear, solid,
                     kVertical);
  }
  if (sides & kEdgeRight) {
    FillGradientRect(painter, QRectF(rect.right() - bandW, rect.y(), bandW + 1, rect.height()), clear, solid,
                     kHorizontal);
  }
}

Skin RenderSkin(const SkinOptions& options) {
  Skin skin;
  const int width = options.width;
  const int height = options.height;
  skin.image = MakeSurface(width, height, options.ratio);
  QPainter painter;
  // If painting cannot begin, the skin has only its surface, with no clip or regions.
  if (!BeginSurfacePainting(painter, skin.image)) return skin;

  // The frame is inset 5 pixels on each side, which leaves room for the shadow outlines up to 3
  // pixels out.
  const QRectF frame(5, 5, width - 10, height - 10);
  const bool framed = options.frameStyle != FrameStyle::kNone;
  const bool rounded = options.frameStyle != FrameStyle::kSquare;
  if (framed) {
    const int ellipse = rounded ? 4 : 0;
    const QRegion clip = RoundRectRegion(6, 6, width - 5, height - 5, ellipse, ellipse);
    painter.setClipRegion(clip);
    DrawFramedBackground(painter, options, frame, clip);
  } else {
    DrawUnframedBackground(painter, options);
  }

  if (options.onSkinPainted) {
    // The saved state is restored after the callback, so its pen, brush or transform do not reach
    // the border; the frame clip still applies during the callback.
    const PainterState saved(painter);
    options.onSkinPainted(painter, width, height);
  }

  if (framed) {
    DrawFrameBorder(painter, frame, rounded);
    // The shadow lies outside the frame, so the clip must be off before it is drawn.
    painter.setClipping(false);
    // Ordinary windows get a window region and never a shadow; layered windows get a shadow only
    // when dropShadow is set, and their window region stays empty.
    if (options.layeredAlpha < 0) {
      const int c = options.zoomed ? 5 : 6;
      const int ellipse = rounded ? 5 : 0;
      skin.windowRegion = RoundRectRegion(c, c, width - c + 1, height - c + 1, ellipse, ellipse);
    } else if (options.dropShadow) {
      DrawDropShadow(painter, frame, rounded, options.shadowColour);
    }
    const int ellipse = rounded ? 3 : 0;
    // The composing clip lies inside both border outlines, which start one and two pixels inside
    // the frame.
    skin.clipRegion = RoundRectRegion(7, 7, width - 6, height - 6, ellipse, ellipse);
    skin.clip.addRegion(skin.clipRegion);
  }
  return skin;
}

}  // namespace qingli::ui
