/*
 * Unit tests for the skin helpers: rounded-rectangle regions and clip paths, average image colour,
 * darkness sampling, edge bands and the full RenderSkin composition. Test pictures are drawn with
 * QImage, encoded to PNG and loaded through LoadImageFromMemory, so they reach the code under test
 * as the program's own Image type. Results are read back as straight ARGB pixels and compared with
 * expected colours, some computed with a reference source-over blend. Each test builds its own
 * options and surfaces, and the only shared state is the background colour constants.
 */
#include "ui/gfx/Skin.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>

#include <vector>

#include "ui/gfx/Graphics.h"

namespace qingli::ui {
namespace {

// The skin takes colours with blue in the high byte and red in the low byte, while kBackgroundRgb
// is the same colour in Qt's order, so the two constants must be changed together.
constexpr std::uint32_t kBackground = 0x00336699;  // red 0x99, green 0x66, blue 0x33
const QRgb kBackgroundRgb = qRgb(0x99, 0x66, 0x33);

// Encodes the picture to PNG in memory and decodes it through LoadImageFromMemory, so tests go
// through the same loading path as real images; a failed encode is reported but the load still
// runs on the empty bytes.
Image LoadPng(const QImage& image) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "PNG"));
  const std::vector<std::uint8_t> bytes(encoded.begin(), encoded.end());
  return LoadImageFromMemory(bytes, false, false);
}

// A uniformly filled image of the given size and straight ARGB colour.
Image Solid(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return LoadPng(image);
}

// Straight (not premultiplied) colour of a pixel.
QRgb At(const QImage& image, int x, int y) { return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y); }

// `src` drawn over `dst`, both straight ARGB, as straight ARGB.
QRgb Over(QRgb src, QRgb dst) {
  // Source-over for straight colours: the output alpha is sa + da(1 - sa) and each channel is the
  // alpha-weighted sum divided by it, rounded. For the dark outline, grey 0x60 at 204 over red
  // 0x99 at 254 gives (96 × 0.8 + 153 × 0.996 × 0.2) / 0.999 ≈ 107 and alpha 255.
  const double sa = qAlpha(src) / 255.0;
  const double da = qAlpha(dst) / 255.0;
  const double oa = sa + da * (1 - sa);
  const auto channel = [&](int s, int d) { return static_cast<int>((s * sa + d * da * (1 - sa)) / oa + 0.5); };
  return qRgba(channel(qRed(src), qRed(dst)), channel(qGreen(src), qGreen(dst)), channel(qBlue(src), qBlue(dst)),
               static_cast<int>(oa * 255 + 0.5));
}

// Checks each channel on its own within the tolerance and labels every failure, so one wrong
// channel is easy to spot.
void ExpectColour(QRgb actual, QRgb expected, int tolerance, const char* what) {
  EXPECT_NEAR(qRed(actual), qRed(expected), tolerance) << what;
  EXPECT_NEAR(qGreen(actual), qGreen(expected), tolerance) << what;
  EXPECT_NEAR(qBlue(actual), qBlue(expected), tolerance) << what;
  EXPECT_NEAR(qAlpha(actual), qAlpha(expected), tolerance) << what;
}

// Options for a window of the given size on the test background; every other field keeps its
// default.
SkinOptions Options(int width, int height) {
  SkinOptions options;
  options.width = width;
  options.height = height;
  options.backgroundColour = kBackground;
  return options;
}

// A region given (left, top, right, bottom) covers columns left .. right - 2 and rows top ..
// bottom - 2, so (0, 0, 10, 10) covers 0 .. 8, as its 9 x 9 bounding rectangle shows.
TEST(RoundRectRegionTest, LeavesOutTheRightAndBottomEdgesAndCutsTheCorners) {
  struct Case {
    QRegion region;
    QPoint point;
    bool inside;
  };
  // Each case pairs a region with one pixel and whether that pixel must be inside.
  const Case cases[] = {
      {RoundRectRegion(0, 0, 10, 10, 0, 0), {0, 0}, true},
      {RoundRectRegion(0, 0, 10, 10, 0, 0), {8, 8}, true},
      {RoundRectRegion(0, 0, 10, 10, 0, 0), {9, 5}, false},
      {RoundRectRegion(0, 0, 10, 10, 0, 0), {5, 9}, false},
      {RoundRectRegion(0, 0, 10, 10, 1, 1), {0, 0}, true},  // under 2 pixels: square
      // The skin's clip of a 40 x 40 window: columns and rows 6 .. 33, one pixel cut at each corner.
      {RoundRectRegion(6, 6, 35, 35, 4, 4), {6, 6}, false},
      {RoundRectRegion(6, 6, 35, 35, 4, 4), {7, 6}, true},
      {RoundRectRegion(6, 6, 35, 35, 4, 4), {6, 7}, true},
      {RoundRectRegion(6, 6, 35, 35, 4, 4), {33, 33}, false},
      {RoundRectRegion(6, 6, 35, 35, 4, 4), {32, 33}, true},
      {RoundRectRegion(6, 6, 35, 35, 4, 4), {33, 32}, true},
      {RoundRectRegion(6, 6, 35, 35, 4, 4), {34, 20}, false},
      // Even an ellipse of 3 cuts the corner pixel.
      {RoundRectRegion(7, 7, 34, 34, 3, 3), {7, 7}, false},
      {RoundRectRegion(7, 7, 34, 34, 3, 3), {8, 7}, true},
      {RoundRectRegion(7, 7, 34, 34, 3, 3), {32, 32}, false},
      // A larger ellipse: the top row starts 7 pixels in.
      {RoundRectRegion(0, 0, 41, 41, 20, 20), {6, 0}, false},
      {RoundRectRegion(0, 0, 41, 41, 20, 20), {7, 0}, true},
      {RoundRectRegion(0, 0, 41, 41, 20, 20), {32, 0}, true},
      {RoundRectRegion(0, 0, 41, 41, 20, 20), {33, 0}, false},
      {RoundRectRegion(0, 0, 41, 41, 20, 20), {0, 20}, true},
      // Corners given the other way round.
      {RoundRectRegion(10, 10, 0, 0, 0, 0), {0, 0}, true},
      {RoundRectRegion(10, 10, 0, 0, 0, 0), {9, 9}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.region.contains(c.point), c.inside) << c.point.x() << ", " << c.point.y();
  }
  // With the right and bottom edges left out, a 1 x 1 rectangle keeps no pixels, whatever the
  // ellipse.
  EXPECT_TRUE(RoundRectRegion(0, 0, 1, 1, 4, 4).isEmpty());
  EXPECT_EQ(RoundRectRegion(0, 0, 10, 10, 0, 0).boundingRect(), QRect(0, 0, 9, 9));
}

// Ellipses from 0 up to 40 include ones larger than the 30 x 20 area, to check that oversized
// corners still give a valid shape.
TEST(RoundRectRegionTest, IsSymmetricAndCanonicalForAnyEllipse) {
  for (int ellipse = 0; ellipse <= 40; ++ellipse) {
    const QRegion region = RoundRectRegion(0, 0, 31, 21, ellipse, ellipse);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 30; ++x) {
        // The region covers columns 0 .. 29 and rows 0 .. 19, so x mirrors to 29 - x and y to 19 -
        // y.
        ASSERT_EQ(region.contains(QPoint(x, y)), region.contains(QPoint(29 - x, y)))
            << ellipse << ": " << x << "," << y;
        ASSERT_EQ(region.contains(QPoint(x, y)), region.contains(QPoint(x, 19 - y)))
            << ellipse << ": " << x << "," << y;
      }
    }
    // Kept in the region's canonical form, so it compares equal to the same area built up by union.
    QRegion unioned;
    // Rebuilds the area from the region's own rectangles; equality holds only if the region is
    // already in canonical form.
    for (const QRect& rect : region) unioned += rect;
    EXPECT_EQ(region, unioned) << ellipse;
    // The middle of the top row and of the left column survive even the largest ellipse.
    EXPECT_TRUE(region.contains(QPoint(15, 0))) << ellipse;
    EXPECT_TRUE(region.contains(QPoint(0, 10))) << ellipse;
  }
}

// Sampling the path at pixel centres (x + 0.5) must give the same answer as the integer region on
// every pixel, including a two-pixel margin around the shape.
TEST(RoundRectRegionTest, ClipPathCoversTheSamePixels) {
  const QRegion region = RoundRectRegion(7, 7, 34, 34, 3, 3);
  const QPainterPath path = RoundRectClipPath(7, 7, 34, 34, 3, 3);
  for (int y = 5; y < 36; ++y) {
    for (int x = 5; x < 36; ++x) {
      EXPECT_EQ(path.contains(QPointF(x + 0.5, y + 0.5)), region.contains(QPoint(x, y))) << x << ", " << y;
    }
  }
}

// An empty image averages to 0. Only pixels past the first row and column are summed, but the sum
// is divided by the full pixel count.
TEST(ImageAverageColourTest, LeavesOutTheFirstRowAndColumnButDividesByEveryPixel) {
  EXPECT_EQ(ImageAverageColour(Image()), 0u);
  // 4 x 4 of (100, 150, 200): nine pixels summed, divided by sixteen.
  EXPECT_EQ(ImageAverageColour(Solid(4, 4, qRgb(100, 150, 200))),
            (200u * 9 / 16) << 16 | (150u * 9 / 16) << 8 | (100u * 9 / 16));
  // A white first row and column count for nothing.
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(Qt::white);
  image.setPixel(1, 1, qRgb(255, 0, 0));
  image.setPixel(2, 1, qRgb(0, 0, 255));
  // Only (1, 1) red and (2, 1) blue are counted; 255 / 6 = 42 for red and blue, green stays 0, and
  // the result packs blue high and red low.
  EXPECT_EQ(ImageAverageColour(LoadPng(image)), 42u << 16 | 42u);
  // A single column has no counted pixels, so even white averages to 0.
  EXPECT_EQ(ImageAverageColour(Solid(1, 5, qRgb(255, 255, 255))), 0u);
}

// EdgeBlend on a transparent 400 x 400 surface over (0, 0, 300, 300): bands of 100 pixels, the top and left ones
// from the colour at the rectangle's edge, the bottom and right ones shifted by 6 pixels.
// Nine samples decide, each by its own colour: alpha does not darken it.
TEST(IsImageDarkUnderTest, ReadsEachSampleStraightNotWeightedByItsAlpha) {
  // Grey 191 reads as dark and 200 as light, so the threshold lies between them; translucent white
  // staying light shows that alpha is not multiplied in.
  struct Case {
    const char* name;
    QRgb colour;
    bool dark;
  } const cases[] = {
      {"opaque white", qRgba(255, 255, 255, 255), false},
      {"translucent white", qRgba(255, 255, 255, 60), false},
      {"translucent black", qRgba(0, 0, 0, 60), true},
      {"translucent light grey", qRgba(200, 200, 200, 100), false},
      {"opaque grey 191", qRgba(191, 191, 191, 255), true},
  };
  for (const Case& c : cases) {
    const Image image = Solid(50, 50, c.colour);
    EXPECT_EQ(IsImageDarkUnder(image.Bitmap(), QRectF(0, 0, 50, 50)), c.dark) << c.name;
  }
  // Four dark samples of nine are not enough; five are. The samples are at 10, 25 and 40 either way.
  for (const auto& [samples, dark] : {std::pair{4, false}, std::pair{5, true}}) {
    QImage picture(50, 50, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 255, 255, 80));
    QPainter painter(&picture);
    // Source mode replaces pixels rather than blending black over white, so the dark samples keep
    // alpha 80 and pure black colour.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, 30, 30, QColor(0, 0, 0, 80));  // (10, 10), (25, 10), (10, 25), (25, 25)
    if (samples == 5) painter.fillRect(40, 10, 1, 1, QColor(0, 0, 0, 80));
    painter.end();
    EXPECT_EQ(IsImageDarkUnder(LoadPng(picture).Bitmap(), QRectF(0, 0, 50, 50)), dark) << samples;
  }
  // A rectangle wholly outside the 10 x 10 image samples nothing in it, so a black image still
  // reads as light.
  EXPECT_FALSE(IsImageDarkUnder(Solid(10, 10, qRgb(0, 0, 0)).Bitmap(), QRectF(100, 100, 20, 20)))
      << "samples outside the image count as light";
}

// For each side, a pixel at the outer edge is nearly opaque, one near the far end of the band is
// nearly transparent, and one just past the band is not touched.
TEST(EdgeBlendTest, EachSideIsABandFromTheColourToNothing) {
  struct Case {
    int side;
    QPoint solid;
    QPoint faint;
    QPoint untouched;
  };
  const Case cases[] = {
      {kEdgeTop, {150, 1}, {150, 97}, {150, 101}},
      {kEdgeLeft, {1, 150}, {97, 150}, {101, 150}},
      {kEdgeBottom, {150, 304}, {150, 207}, {150, 203}},
      {kEdgeRight, {304, 150}, {207, 150}, {203, 150}},
  };
  for (const Case& c : cases) {
    QImage surface = MakeSurface(400, 400);
    QPainter painter;
    ASSERT_TRUE(BeginSurfacePainting(painter, surface));
    // 0x0000FF is red in the skin's blue-high layout, which is why the red channel is checked.
    EdgeBlend(painter, QRectF(0, 0, 300, 300), 0x0000FF, c.side);
    painter.end();
    const QRgb solid = At(surface, c.solid.x(), c.solid.y());
    EXPECT_GE(qAlpha(solid), 245) << "side " << c.side;
    EXPECT_NEAR(qRed(solid), 255, 2) << "side " << c.side;
    EXPECT_LE(qAlpha(At(surface, c.faint.x(), c.faint.y())), 10) << "side " << c.side;
    EXPECT_EQ(qAlpha(At(surface, c.untouched.x(), c.untouched.y())), 0) << "side " << c.side;
  }

  // A rectangle of 40 gets bands of 20.
  QImage surface = MakeSurface(100, 100);
  QPainter painter;
  ASSERT_TRUE(BeginSurfacePainting(painter, surface));
  EdgeBlend(painter, QRectF(0, 0, 40, 40), 0x0000FF, kEdgeTop);
  painter.end();
  // Row 21 lies just past the 20-pixel band and must stay fully transparent.
  EXPECT_GT(qAlpha(At(surface, 20, 10)), 100);
  EXPECT_EQ(qAlpha(At(surface, 20, 21)), 0);
}

// A 60 x 50 window gets a 6-pixel transparent margin: the frame spans columns 6 .. 53 and rows 6
// .. 43.
TEST(RenderSkinTest, RoundedFrameIsTheBackgroundInsideATwoToneBorder) {
  const Skin skin = RenderSkin(Options(60, 50));
  ASSERT_EQ(skin.image.size(), QSize(60, 50));
  // The skin fills the background at alpha 0xFE, not 0xFF, and the centre must match that exactly.
  const QRgb background = (kBackgroundRgb & 0xFFFFFF) | 0xFE000000u;
  ExpectColour(At(skin.image, 30, 25), background, 0, "inside");
  // Outside the frame and in the cut corners.
  for (const QPoint p : {QPoint(0, 0), QPoint(5, 25), QPoint(54, 25), QPoint(6, 6), QPoint(53, 43), QPoint(59, 49)}) {
    EXPECT_EQ(qAlpha(At(skin.image, p.x(), p.y())), 0) << p.x() << ", " << p.y();
  }
  // Dark outline on the frame's first inner pixel, a light one inside it.
  ExpectColour(At(skin.image, 6, 25), Over(qRgba(0x60, 0x60, 0x60, 204), background), 3, "dark left");
  ExpectColour(At(skin.image, 7, 25), Over(qRgba(255, 255, 255, 102), background), 3, "light left");
  ExpectColour(At(skin.image, 30, 6), Over(qRgba(0x60, 0x60, 0x60, 204), background), 3, "dark top");
  ExpectColour(At(skin.image, 53, 25), Over(qRgba(0x60, 0x60, 0x60, 204), background), 3, "dark right");
  ExpectColour(At(skin.image, 30, 43), Over(qRgba(0x60, 0x60, 0x60, 204), background), 3, "dark bottom");

  // The window's shape (columns 6 .. 53, corners cut) and the composition clip (7 .. 52).
  EXPECT_TRUE(skin.windowRegion.contains(QPoint(6, 25)));
  EXPECT_FALSE(skin.windowRegion.contains(QPoint(53, 43)));
  EXPECT_FALSE(skin.windowRegion.contains(QPoint(6, 6)));
  EXPECT_FALSE(skin.windowRegion.contains(QPoint(54, 25)));
  // The clip is tested at pixel centres; it starts one pixel inside the window shape and also cuts
  // its corners.
  EXPECT_TRUE(skin.clip.contains(QPointF(7.5, 25.5)));
  EXPECT_TRUE(skin.clip.contains(QPointF(52.5, 25.5)));
  EXPECT_FALSE(skin.clip.contains(QPointF(6.5, 25.5)));
  EXPECT_FALSE(skin.clip.contains(QPointF(7.5, 7.5)));
}

// With a square frame the four corner pixels belong to the border: nearly opaque and darker than
// the background's red 0x99 by more than 20.
TEST(RenderSkinTest, SquareFrameKeepsItsCorners) {
  SkinOptions options = Options(60, 50);
  options.frameStyle = ui::FrameStyle::kSquare;
  const Skin skin = RenderSkin(options);
  const QRgb background = (kBackgroundRgb & 0xFFFFFF) | 0xFE000000u;
  ExpectColour(At(skin.image, 6, 25), Over(qRgba(0x60, 0x60, 0x60, 204), background), 3, "dark left");
  ExpectColour(At(skin.image, 7, 25), Over(qRgba(255, 255, 255, 102), background), 3, "light left");
  ExpectColour(At(skin.image, 53, 25), Over(qRgba(0x60, 0x60, 0x60, 204), background), 3, "dark right");
  // The corner pixels are the border's, not cut away.
  for (const QPoint p : {QPoint(6, 6), QPoint(53, 6), QPoint(6, 43), QPoint(53, 43)}) {
    const QRgb corner = At(skin.image, p.x(), p.y());
    EXPECT_GE(qAlpha(corner), 250) << p.x() << ", " << p.y();
    EXPECT_LT(qRed(corner), 0x99 - 20) << p.x() << ", " << p.y();
  }
  EXPECT_EQ(qAlpha(At(skin.image, 5, 5)), 0);
  EXPECT_TRUE(skin.windowRegion.contains(QPoint(6, 6)));
  EXPECT_TRUE(skin.windowRegion.contains(QPoint(53, 43)));
  EXPECT_TRUE(skin.clip.contains(QPointF(7.5, 7.5)));
}

// A zoomed window's region covers columns 5 .. 54, one pixel further out on each side than the
// normal 6 .. 53.
TEST(RenderSkinTest, ZoomedWindowRegionStartsAPixelFurtherOut) {
  SkinOptions options = Options(60, 50);
  options.zoomed = true;
  const Skin skin = RenderSkin(options);
  EXPECT_TRUE(skin.windowRegion.contains(QPoint(5, 25)));
  EXPECT_TRUE(skin.windowRegion.contains(QPoint(54, 25)));
  EXPECT_FALSE(skin.windowRegion.contains(QPoint(55, 25)));
}

// A layered skin takes its alpha from layeredAlpha and has no window region. The drop shadow fills
// the four pixels outside the frame with alphas 45, 25, 10 and 5 going outward, in black by
// default, and the fifth pixel out stays clear.
TEST(RenderSkinTest, LayeredSkinIsTranslucentWithAFourStepShadow) {
  SkinOptions options = Options(60, 50);
  options.layeredAlpha = 200;
  options.dropShadow = true;
  Skin skin = RenderSkin(options);
  EXPECT_EQ(qAlpha(At(skin.image, 30, 25)), 200);
  EXPECT_TRUE(skin.windowRegion.isEmpty());
  const int alphas[] = {45, 25, 10, 5};
  for (int i = 0; i < 4; ++i) {
    const QRgb left = At(skin.image, 5 - i, 25);
    EXPECT_NEAR(qAlpha(left), alphas[i], 1) << "left outline " << i;
    EXPECT_EQ(qRed(left) + qGreen(left) + qBlue(left), 0) << "black";
    EXPECT_NEAR(qAlpha(At(skin.image, 54 + i, 25)), alphas[i], 1) << "right outline " << i;
    EXPECT_NEAR(qAlpha(At(skin.image, 30, 5 - i)), alphas[i], 1) << "top outline " << i;
  }
  EXPECT_EQ(qAlpha(At(skin.image, 1, 25)), 0);

  // Red in the skin's blue-high layout; the shadow pixel must be pure red at whatever alpha it
  // has.
  options.shadowColour = 0x0000FF;
  skin = RenderSkin(options);
  EXPECT_EQ(At(skin.image, 5, 25), qRgba(255, 0, 0, qAlpha(At(skin.image, 5, 25))));

  // No shadow without the flag, nor on an ordinary window.
  options.dropShadow = false;
  EXPECT_EQ(qAlpha(At(RenderSkin(options).image, 5, 25)), 0);
  options.dropShadow = true;
  // A layeredAlpha of -1 makes an ordinary window, which gets no shadow even with the flag set.
  options.layeredAlpha = -1;
  EXPECT_EQ(qAlpha(At(RenderSkin(options).image, 5, 25)), 0);
}

// Both the image and the background show alpha near 128, and the image keeps its straight green,
// so translucency is applied once over the whole frame.
TEST(RenderSkinTest, LayeredSkinWithAnImageIsUniformlyTranslucent) {
  const Image image = Solid(20, 20, qRgb(0, 255, 0));
  SkinOptions options = Options(80, 60);
  options.image = &image;
  options.gloss = false;
  options.layeredAlpha = 128;
  const Skin skin = RenderSkin(options);
  const QRgb onImage = At(skin.image, 10, 10);
  EXPECT_NEAR(qAlpha(onImage), 128, 2);
  EXPECT_NEAR(qGreen(onImage), 255, 2);
  EXPECT_NEAR(qAlpha(At(skin.image, 50, 40)), 128, 2);
  EXPECT_EQ(qAlpha(At(skin.image, 2, 2)), 0);
}

// A 10 x 10 red image on a blue background of a 60 x 60 window, without gloss.
TEST(RenderSkinTest, ImageModesPlaceTheImage) {
  struct Case {
    int imageMode;
    std::vector<QPoint> red;
    std::vector<QPoint> background;
  };
  // Mode 0 puts the image at (5, 5), covering 5 .. 14. Mode 1 covers points across the whole
  // frame. Mode 2 centres it at (60 - 10) / 2 = 25, covering 25 .. 34.
  const Case cases[] = {
      {0, {{9, 9}, {14, 14}}, {{15, 10}, {10, 15}, {30, 30}}},
      {1, {{10, 30}, {30, 30}, {45, 45}}, {}},
      {2, {{25, 25}, {34, 34}}, {{24, 30}, {35, 30}, {10, 10}}},
  };
  const Image image = Solid(10, 10, qRgb(255, 0, 0));
  for (const Case& c : cases) {
    SkinOptions options = Options(60, 60);
    // 0xFF0000 is blue in the skin's layout, which is why the background is expected as qRgba(0,
    // 0, 255, 254).
    options.backgroundColour = 0xFF0000;
    options.image = &image;
    options.imageMode = c.imageMode;
    options.gloss = false;
    const Skin skin = RenderSkin(options);
    for (const QPoint p : c.red) {
      EXPECT_EQ(At(skin.image, p.x(), p.y()), qRgb(255, 0, 0))
          << "mode " << c.imageMode << " " << p.x() << "," << p.y();
    }
    for (const QPoint p : c.background) {
      EXPECT_EQ(At(skin.image, p.x(), p.y()), qRgba(0, 0, 255, 254))
          << "mode " << c.imageMode << " " << p.x() << "," << p.y();
    }
  }
}

TEST(RenderSkinTest, GlossBlendsTheImagesRightAndBottomIntoTheBackground) {
  // A 40 x 40 red image at (5, 5) on blue: the right band spans x = 26 .. 45, the bottom band y = 26 .. 45.
  const Image image = Solid(40, 40, qRgb(255, 0, 0));
  SkinOptions options = Options(200, 200);
  options.backgroundColour = 0xFF0000;
  options.image = &image;
  // Gloss is left at its default here, and the blending below shows that it is on.
  const Skin skin = RenderSkin(options);
  EXPECT_EQ(At(skin.image, 20, 20), qRgb(255, 0, 0));
  // Near the image's right edge the blue background outweighs the red image.
  const QRgb nearEdge = At(skin.image, 43, 20);
  EXPECT_GT(qBlue(nearEdge), qRed(nearEdge));
  const QRgb bottomEdge = At(skin.image, 20, 43);
  EXPECT_GT(qBlue(bottomEdge), qRed(bottomEdge));
  // Towards the image's inside the red shows through more.
  EXPECT_GT(qRed(At(skin.image, 30, 20)), qRed(nearEdge));
}

// Without a frame there is no clip, no region and no border, and the background is not filled, so
// nothing is drawn unless an image is given.
TEST(RenderSkinTest, WithoutAFrameTheImageIsTheWindow) {
  SkinOptions options = Options(40, 30);
  options.frameStyle = ui::FrameStyle::kNone;
  Skin skin = RenderSkin(options);
  EXPECT_EQ(qAlpha(At(skin.image, 20, 15)), 0) << "nothing without an image";
  EXPECT_EQ(qAlpha(At(skin.image, 6, 15)), 0) << "and no border";
  EXPECT_TRUE(skin.clip.isEmpty());
  EXPECT_TRUE(skin.windowRegion.isEmpty());

  // The image is drawn at (0, 0) at its own size, and the rest of the window stays transparent.
  const Image small = Solid(20, 10, qRgb(255, 0, 0));
  options.image = &small;
  skin = RenderSkin(options);
  EXPECT_EQ(At(skin.image, 0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(At(skin.image, 19, 9), qRgb(255, 0, 0));
  EXPECT_EQ(qAlpha(At(skin.image, 20, 0)), 0);
  EXPECT_EQ(qAlpha(At(skin.image, 0, 10)), 0);

  // Nine-grid: a 3 x 3 image with a green centre stretched over the window, the corners kept.
  QImage grid(3, 3, QImage::Format_ARGB32);
  grid.fill(qRgb(255, 0, 0));
  grid.setPixel(1, 1, qRgb(0, 255, 0));
  const Image nine = LoadPng(grid);
  options.image = &nine;
  // The margins keep the red corner pixels at their size while the green centre stretches to fill
  // the middle of the 40 x 30 window.
  options.nineSliceMargins = Margins{1, 1, 2, 2};
  skin = RenderSkin(options);
  EXPECT_EQ(At(skin.image, 20, 15), qRgb(0, 255, 0));
  EXPECT_EQ(At(skin.image, 0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(At(skin.image, 39, 29), qRgb(255, 0, 0));
}

TEST(RenderSkinTest, SkinPaintedRoutineDrawsOnTheBackgroundUnderTheBorder) {
  SkinOptions options = Options(60, 50);
  int calls = 0;
  // The routine is called once with the window size. Its fill is clipped to the frame, and the
  // border is drawn over it afterwards.
  options.onSkinPainted = [&calls](QPainter& painter, int width, int height) {
    ++calls;
    EXPECT_EQ(width, 60);
    EXPECT_EQ(height, 50);
    painter.fillRect(QRect(0, 0, width, height), QColor(0, 255, 0));
  };
  const Skin skin = RenderSkin(options);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(At(skin.image, 30, 25), qRgb(0, 255, 0));
  EXPECT_EQ(qAlpha(At(skin.image, 2, 2)), 0) << "clipped to the frame";
  ExpectColour(At(skin.image, 6, 25), Over(qRgba(0x60, 0x60, 0x60, 204), qRgb(0, 255, 0)), 3, "border on top");
}

TEST(RenderSkinTest, NoSizeGivesNoImage) {
  // A zero width gives a null image, while an 8 x 8 window, smaller than the frame margins, still
  // gets an image of its full size.
  EXPECT_TRUE(RenderSkin(Options(0, 10)).image.isNull());
  const Skin tiny = RenderSkin(Options(8, 8));
  EXPECT_EQ(tiny.image.size(), QSize(8, 8));
}

}  // namespace
}  // namespace qingli::ui
