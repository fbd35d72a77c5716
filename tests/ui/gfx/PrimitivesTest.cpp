/*
 * Tests the drawing primitives: rounded-rectangle paths and fills, gradients, borders, lines and
 * dashed outlines, text with outline or glow halos, icon-and-text layout, nine-grid stretching, a
 * glint spot and copying image areas. Most tests draw through Paint, which opens a MakeSurface
 * image with BeginSurfacePainting, fills a background and runs a drawing callback. The tests then
 * read alpha or colour at chosen pixels. Colours are 0xAARRGGBB values; kRed and kBlue use alpha
 * 0xFE, the most ToArgb gives. HasColour allows for the rounding that premultiplied storage adds.
 */
#include "ui/gfx/Primitives.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <functional>
#include <span>
#include <vector>

#include "common/Gbk.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Skin.h"

namespace qingli::ui {
namespace {

constexpr std::uint32_t kRed = 0xFEFF0000;
constexpr std::uint32_t kBlue = 0xFE0000FF;

// The background goes through fromRgba, so 0 is transparent, and a failure to begin painting is
// recorded as a test failure.
QImage Paint(int width, int height, QRgb background, const std::function<void(QPainter&)>& draw) {
  QImage image = MakeSurface(width, height);
  image.fill(QColor::fromRgba(background));
  QPainter painter;
  EXPECT_TRUE(BeginSurfacePainting(painter, image));
  draw(painter);
  painter.end();
  return image;
}

int Alpha(const QImage& image, int x, int y) { return image.pixelColor(x, y).alpha(); }

// The colour of a pixel as `argb`, give or take the rounding of premultiplied storage.
::testing::AssertionResult HasColour(const QImage& image, QPoint at, std::uint32_t argb) {
  const QColor pixel = image.pixelColor(at);
  const QColor want = QColor::fromRgba(argb);
  // Alpha may differ by 1 and each colour channel by 2 before the pixel counts as a different
  // colour.
  const bool near = std::abs(pixel.alpha() - want.alpha()) <= 1 && std::abs(pixel.red() - want.red()) <= 2 &&
                    std::abs(pixel.green() - want.green()) <= 2 && std::abs(pixel.blue() - want.blue()) <= 2;
  if (near) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << at.x() << ", " << at.y() << ") is " << std::hex << pixel.rgba()
                                       << ", not " << argb;
}

bool Transparent(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (Alpha(image, x, y) != 0) return false;
    }
  }
  return true;
}

// For a 100 × 30 rectangle the path's bounds end at 99 and 29, one less than the width and height.
TEST(RoundRectPathTest, ArcsSitInBoxesAtTheRightAndBottomEdgesLessOne) {
  const QPainterPath path = RoundRectPath(QRectF(0, 0, 100, 30), 3);
  EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 99, 29));
  // The ends of the four quarter arcs: right arcs in the box at x = 96, bottom arcs in the box at y = 26.
  const QPointF ends[] = {{0, 1.5}, {1.5, 0}, {97.5, 0}, {99, 1.5}, {99, 27.5}, {97.5, 29}, {1.5, 29}, {0, 27.5}};
  for (const QPointF end : ends) {
    bool found = false;
    // Each expected end must match some path element within 1e-6.
    for (int i = 0; i < path.elementCount(); ++i) {
      found = found || QLineF(QPointF(path.elementAt(i)), end).length() < 1e-6;
    }
    EXPECT_TRUE(found) << end.x() << ", " << end.y();
  }
  // Away from the origin the figure starts at its first arc, not at (0, 0).
  EXPECT_EQ(RoundRectPath(QRectF(10, 20, 100, 30), 3).boundingRect(), QRectF(10, 20, 99, 29));
}

TEST(RoundRectPathTest, FilledCornersStayEmptyAndEdgesSitOnPixelCentres) {
  // The surface is 2 pixels larger than the rectangle, so the pixel past its right edge can be
  // checked for being empty.
  const QImage small = Paint(102, 32, 0, [](QPainter& p) { FillRoundRect(p, QRectF(0, 0, 100, 30), 3.9f, kRed); });
  EXPECT_TRUE(HasColour(small, {50, 15}, kRed));
  EXPECT_GE(Alpha(small, 98, 15), 250);
  EXPECT_NEAR(Alpha(small, 99, 15), 127, 8);  // the edge at x = 99 runs through the pixel's centre
  EXPECT_EQ(Alpha(small, 100, 15), 0);
  // The bottom-right corner pixel lies in the rounding and stays mostly empty.
  EXPECT_LT(Alpha(small, 99, 29), 40);

  // With arc 20, the pixels at the very corners stay empty. A pixel inside the curve and a pixel
  // on the straight top edge are fully filled.
  const QImage round = Paint(100, 30, 0, [](QPainter& p) { FillRoundRect(p, QRectF(0, 0, 100, 30), 20, kRed); });
  EXPECT_EQ(Alpha(round, 1, 1), 0);
  EXPECT_EQ(Alpha(round, 97, 27), 0);
  EXPECT_GE(Alpha(round, 10, 10), 250);
  EXPECT_GE(Alpha(round, 50, 1), 250);
}

TEST(FillGradientRectTest, StartColourAtTheStartSideAndNothingForAnUnknownMode) {
  struct Case {
    int mode;
    QPoint start;
    QPoint end;
  };
  // Mode 1 runs from top to bottom, mode 0 from left to right, and mode 2 from the top-left to the
  // bottom-right corner. The start point must be near red and the end point near blue.
  for (const Case& c : {Case{1, {10, 0}, {10, 38}}, Case{0, {0, 10}, {38, 10}}, Case{2, {0, 0}, {38, 38}}}) {
    const QImage image =
        Paint(40, 40, 0, [&](QPainter& p) { FillGradientRect(p, QRectF(0, 0, 40, 40), kRed, kBlue, c.mode); });
    const QColor start = image.pixelColor(c.start);
    const QColor end = image.pixelColor(c.end);
    EXPECT_GT(start.red(), 220) << "mode " << c.mode;
    EXPECT_LT(start.blue(), 35) << "mode " << c.mode;
    EXPECT_GT(end.blue(), 200) << "mode " << c.mode;
    EXPECT_LT(end.red(), 55) << "mode " << c.mode;
    EXPECT_LT(Alpha(image, 39, 39), 80) << "(x, y, w - 1, h - 1) is filled";
  }
  // Mode 9 is not one of the three and draws nothing.
  EXPECT_TRUE(
      Transparent(Paint(10, 10, 0, [](QPainter& p) { FillGradientRect(p, QRectF(0, 0, 10, 10), kRed, kBlue, 9); })));
}

TEST(DrawBorderTest, NoneDrawsNothingAndAnArgbValueIsASolidOutline) {
  EXPECT_TRUE(Transparent(Paint(20, 10, 0, [](QPainter& p) { DrawBorder(p, QRectF(0, 0, 20, 10), kBorderNone); })));

  const std::uint32_t colour = 0xFE336699;
  // A colour passed as the border style draws a 1-pixel outline in that colour on all four edges
  // and leaves the inside empty.
  const QImage outline = Paint(20, 10, 0, [&](QPainter& p) { DrawBorder(p, QRectF(0, 0, 20, 10), colour); });
  for (const QPoint edge : {QPoint(0, 5), QPoint(19, 5), QPoint(10, 0), QPoint(10, 9)}) {
    EXPECT_TRUE(HasColour(outline, edge, colour));
  }
  EXPECT_EQ(Alpha(outline, 10, 5), 0);
  EXPECT_EQ(Alpha(outline, 1, 5), 0);

  const QImage solid = Paint(20, 10, 0, [](QPainter& p) { DrawBorder(p, QRectF(0, 0, 20, 10), kBorderSolid); });
  // kBorderSolid draws a fixed grey outline.
  EXPECT_TRUE(HasColour(solid, {0, 5}, 0xFE646464));
  const QImage dashed = Paint(40, 10, 0, [](QPainter& p) { DrawBorder(p, QRectF(0, 0, 40, 10), kBorderDashed); });
  int gaps = 0;
  // Counts weak pixels along the top edge, away from the corners. A dashed line needs some gaps,
  // but not so many that it would be dotted or missing.
  for (int x = 2; x < 38; ++x) gaps += Alpha(dashed, x, 0) < 100 ? 1 : 0;
  EXPECT_GT(gaps, 4);
  EXPECT_LT(gaps, 20);
}

// Sunken makes the top and left dark and the bottom and right light, and raised does the reverse.
// The grey inside is untouched.
TEST(DrawBorderTest, SunkenIsDarkAboveAndLightBelowRaisedTheOtherWay) {
  const QRgb grey = 0xFF808080;
  const QImage sunken = Paint(30, 12, grey, [](QPainter& p) { DrawBorder(p, QRectF(0, 0, 30, 12), kBorderSunken); });
  const QImage raised = Paint(30, 12, grey, [](QPainter& p) { DrawBorder(p, QRectF(0, 0, 30, 12), kBorderRaised); });
  const auto grey_at = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); };
  EXPECT_LT(grey_at(sunken, 15, 0), 70);
  EXPECT_LT(grey_at(sunken, 0, 6), 70);
  EXPECT_GT(grey_at(sunken, 15, 11), 160);
  EXPECT_GT(grey_at(sunken, 29, 6), 160);
  EXPECT_GT(grey_at(raised, 15, 0), 160);
  EXPECT_GT(grey_at(raised, 0, 6), 160);
  EXPECT_LT(grey_at(raised, 15, 11), 70);
  EXPECT_LT(grey_at(raised, 29, 6), 70);
  EXPECT_EQ(grey_at(sunken, 15, 6), 128);
}

TEST(DrawLineTest, AOnePixelLineCoversExactlyItsRowAndDashesLeaveGaps) {
  // The line from (0, 2) to (9, 2) must fill row 2 only, with nothing spilling into rows 1 or 3.
  const QImage line = Paint(10, 5, 0, [](QPainter& p) { DrawLineColored(p, kRed, 0, 2, 9, 2); });
  EXPECT_TRUE(HasColour(line, {5, 2}, kRed));
  EXPECT_EQ(Alpha(line, 5, 1), 0);
  EXPECT_EQ(Alpha(line, 5, 3), 0);

  // The outline is never filled, so its centre stays empty. Gaps are counted on the top edge
  // between the corners.
  const auto gapsOnTop = [](int dashStyle) {
    const QImage image =
        Paint(40, 12, 0, [&](QPainter& p) { DrawRoundRectOutline(p, QRectF(0, 0, 40, 12), 3, kRed, dashStyle); });
    EXPECT_EQ(Alpha(image, 20, 6), 0);
    int gaps = 0;
    for (int x = 4; x < 36; ++x) gaps += Alpha(image, x, 0) < 200 ? 1 : 0;
    return gaps;
  };
  EXPECT_EQ(gapsOnTop(0), 0);
  EXPECT_GT(gapsOnTop(1), 4);   // dash 3, gap 1
  EXPECT_GT(gapsOnTop(2), 12);  // dot 1, gap 1
}

// A large outline is drawn in parts (corners stroked, straight runs filled): pixel for pixel what stroking the
// whole path gives, over a noisy background, at scales 1 and 2, with and without a clip or opacity; at a
// fractional scale it is stroked as a whole.
TEST(DrawRoundRectOutlineTest, ALargeOutlineIsPixelForPixelItsStroke) {
  // A fixed-seed linear congruential generator makes the noise the same on every run. Each channel
  // is drawn at most equal to the alpha, so every pixel is valid premultiplied data.
  QImage noise(130, 100, QImage::Format_ARGB32_Premultiplied);
  std::uint32_t seed = 12345;
  const auto next = [&seed](int below) {
    seed = seed * 1103515245u + 12345u;
    // Uses the upper bits of the state, which vary more than the low ones.
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(below));
  };
  for (int y = 0; y < noise.height(); ++y) {
    for (int x = 0; x < noise.width(); ++x) {
      const int a = next(256);
      noise.setPixel(x, y, qRgba(next(a + 1), next(a + 1), next(a + 1), a));
    }
  }
  struct Clip {
    const char* name;
    std::function<void(QPainter&)> set;
  };
  // Each painter state under test: no clip, a rectangle cutting the outline, a rounded region, and
  // half opacity.
  const Clip clips[] = {{"none", [](QPainter&) {}},
                        {"rectangle", [](QPainter& p) { p.setClipRect(QRect(0, 0, 70, 45)); }},
                        {"region", [](QPainter& p) { p.setClipRegion(RoundRectRegion(6, 6, 120, 90, 4, 4)); }},
                        {"opacity", [](QPainter& p) { p.setOpacity(0.5); }}};
  // A large rectangle, a small odd-sized one and a flat one.
  const QRectF rects[] = {{6, 6, 110, 80}, {3, 4, 41, 33}, {1, 1, 100, 20}};
  for (const qreal ratio : {1.0, 2.0, 1.5}) {
    for (const int arc : {1, 6, 7, 10, 18}) {
      for (const QRectF& rect : rects) {
        // Colours range from nearly transparent to opaque.
        for (const std::uint32_t argb : {0x05000000u, 0x66FFFFFFu, 0xCC606060u, 0xFF204080u}) {
          for (const Clip& clip : clips) {
            // The whole variant is the reference: a 1-pixel pen with flat caps and mitred joins
            // strokes the full path with a ShapeScope held. The other variant calls
            // DrawRoundRectOutline, and the two images must match exactly.
            const auto draw = [&](bool whole) {
              QImage image = noise.copy();
              // The device pixel ratio of 1, 2 or 1.5 sets the scale the painter draws at.
              image.setDevicePixelRatio(ratio);
              QPainter painter;
              EXPECT_TRUE(BeginSurfacePainting(painter, image));
              clip.set(painter);
              if (whole) {
                ShapeScope scope(painter);
                painter.strokePath(RoundRectPath(rect, arc),
                                   QPen(QColor::fromRgba(argb), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
              } else {
                DrawRoundRectOutline(painter, rect, arc, argb);
              }
              painter.end();
              return image;
            };
            EXPECT_EQ(draw(false), draw(true))
                << "ratio " << ratio << ", arc " << arc << ", rect " << rect.x() << "," << rect.y() << " "
                << rect.width() << "x" << rect.height() << ", colour " << std::hex << argb << ", clip " << clip.name;
          }
        }
      }
    }
  }
}

TEST(IsDarkColorTest, DarkBelowLuminance192WhateverTheAlpha) {
  struct Case {
    std::uint32_t argb;
    bool dark;
  };
  // 0xBF (191) is dark and 0xC0 (192) is not, whatever the alpha. Pure red counts as dark and
  // yellow does not.
  for (const Case& c :
       {Case{0xFEBFBFBF, true}, Case{0x00BFBFBF, true}, Case{0xFEC0C0C0, false}, Case{0xFEC8C8C8, false},
        Case{0xFE000000, true}, Case{0xFEFFFFFF, false}, Case{0xFEFF0000, true}, Case{0xFEFFFF00, false}}) {
    EXPECT_EQ(IsDarkColor(c.argb), c.dark) << std::hex << c.argb;
  }
}

// Pixels drawn by the halo alone: drawn with the effect, transparent without it.
std::vector<QColor> HaloPixels(const QImage& withEffect, const QImage& plain) {
  std::vector<QColor> halo;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      // Keeps pixels empty without the effect but clearly drawn with it, above alpha 30.
      if (Alpha(plain, x, y) == 0 && Alpha(withEffect, x, y) > 30) halo.push_back(withEffect.pixelColor(x, y));
    }
  }
  return halo;
}

// Whether any pixel of `image` within `distance` of (x, y) has ink.
bool InkNear(const QImage& image, int x, int y, int distance) {
  // The search square is clamped to the image edges.
  for (int v = std::max(0, y - distance); v <= std::min(image.height() - 1, y + distance); ++v) {
    for (int u = std::max(0, x - distance); u <= std::min(image.width() - 1, x + distance); ++u) {
      if (Alpha(image, u, v) > 0) return true;
    }
  }
  return false;
}

class TextEffectTest : public ::testing::Test {
 protected:
  // The rectangle starts at fractional coordinates, so the halo is tested off the pixel grid, with
  // no wrapping or trimming.
  QImage Draw(std::uint32_t textArgb, int effect) const {
    return Paint(60, 30, 0, [&](QPainter& p) {
      DrawTextWithEffect(p, QRectF(8.7f, 6.9f, 44, 20), ToWide(Gbk("青砾")), font_, textArgb, format_, effect);
    });
  }

  QFont font_ = *MakeFont(Gbk("微软雅黑"), 16, 0);
  StringFormat format_{.flags = kFormatNoWrap, .trimming = kTrimmingNone};
};

TEST_F(TextEffectTest, AutomaticHaloIsBlackBehindLightTextAndWhiteBehindDarkText) {
  struct Case {
    std::uint32_t text;
    bool whiteHalo;
  };
  // 0xC8 is not dark, so its halo should be black. 0xBF is dark, so its halo should be white.
  for (const Case& c : {Case{0xFEC8C8C8, false}, Case{0xFEBFBFBF, true}}) {
    const std::vector<QColor> halo = HaloPixels(Draw(c.text, kTextEffectOutline), Draw(c.text, 0));
    ASSERT_GT(halo.size(), 20u) << std::hex << c.text;
    for (const QColor& pixel : halo) {
      // Value above 128 is taken as the white halo and anything else as black.
      EXPECT_EQ(pixel.value() > 128, c.whiteHalo) << std::hex << c.text;
    }
  }
}

TEST_F(TextEffectTest, OutlineHugsTheGlyphsAndGlowSpreadsFurther) {
  const QImage plain = Draw(0xFE000000, 0);
  const QImage outline = Draw(0xFE000000, kTextEffectOutline);
  const QImage glow = Draw(0xFE000000, kTextEffectGlow);
  bool outlineFar = false;
  bool glowFar = false;
  for (int y = 0; y < plain.height(); ++y) {
    for (int x = 0; x < plain.width(); ++x) {
      // Every outline pixel must lie within 1 pixel of the plain text's ink, while some glow pixel
      // lies more than 2 away.
      outlineFar = outlineFar || (Alpha(outline, x, y) > 10 && !InkNear(plain, x, y, 1));
      glowFar = glowFar || (Alpha(glow, x, y) > 10 && !InkNear(plain, x, y, 2));
    }
  }
  EXPECT_FALSE(outlineFar);
  EXPECT_TRUE(glowFar);
  EXPECT_FALSE(HaloPixels(glow, plain).empty());
}

TEST(LayoutIconTextTest, PlacesIconAndTextByArrangement) {
  struct Case {
    int arrangement;
    QSizeF icon;
    QRectF element;
    float offsetX, offsetY;
    QRectF text;
    QRectF iconRect;
  };
  const QSizeF icon(16, 16);
  const QRectF element(0, 0, 100, 40);
  // The text 30 × 12 is laid out as a 32 × 14 box. Arrangement 0 centres icon, 4-pixel gap and
  // text across: (100 − 16 − 4 − 30) / 2 = 25 for the icon, text at 25 + 16 + 4 = 45, and y values
  // (40 − 16) / 2 = 12 and (40 − 12) / 2 = 14. Arrangement 2 stacks them: (40 − 32) / 2 = 4 for
  // the icon and 24 for the text. Arrangement 4 puts the icon at 0 and fills the text from 20 to
  // 100. A 101-wide element gives (101 − 16) / 2 = 42.5, truncated to 42. Arrangement 7 gives
  // empty rectangles.
  const Case cases[] = {
      {0, icon, element, 0, 0, {45, 14, 32, 14}, {25, 12, 16, 16}},
      // No icon: the text alone, centred with the gap in front of it.
      {0, {0, 0}, element, 0, 0, {37, 14, 32, 14}, {33, 20, 0, 0}},
      {1, icon, element, 0, 0, {25, 14, 32, 14}, {59, 12, 16, 16}},
      {2, icon, element, 0, 0, {35, 24, 32, 14}, {42, 4, 16, 16}},
      {3, icon, element, 0, 0, {35, 14, 32, 14}, {42, 12, 16, 16}},
      {4, icon, element, 0, 0, {20, 14, 80, 14}, {0, 12, 16, 16}},
      {5, icon, element, 0, 0, {0, 14, 80, 14}, {84, 12, 16, 16}},
      {6, icon, element, 0, 0, {35, 20, 35, 14}, {42, 0, 16, 16}},
      // Offsets move both; the filling text of arrangement 4 gives up the x offset. Halves truncate.
      {4, icon, element, 2, 3, {22, 17, 78, 14}, {2, 15, 16, 16}},
      {3, icon, {0, 0, 101, 41}, 0, 0, {35, 14, 32, 14}, {42, 12, 16, 16}},
      // The element's origin counts for the text as for the icon.
      {3, icon, {10, 5, 100, 40}, 0, 0, {45, 19, 32, 14}, {52, 17, 16, 16}},
      {7, icon, element, 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    // The last three arguments are the x and y offsets and the 4-pixel gap between icon and text.
    const IconTextLayout layout = LayoutIconText(c.icon, static_cast<IconLayout>(c.arrangement), c.element,
                                                 QSizeF(30, 12), c.offsetX, c.offsetY, 4);
    EXPECT_EQ(layout.text, c.text) << "arrangement " << c.arrangement;
    EXPECT_EQ(layout.icon, c.iconRect) << "arrangement " << c.arrangement;
  }
}

// The source is saved as PNG and reloaded, so the test draws a real loaded Image.
Image NineGridImage() {
  // 9 x 9: red 3 x 3 corners, green edges, a blue centre.
  QImage source(9, 9, QImage::Format_ARGB32);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      const bool edgeX = x < 3 || x > 5;
      const bool edgeY = y < 3 || y > 5;
      source.setPixel(x, y, edgeX && edgeY ? 0xFFFF0000 : (edgeX || edgeY) ? 0xFF00FF00 : 0xFF0000FF);
    }
  }
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  source.save(&buffer, "PNG");
  return LoadImageFromMemory(std::span(reinterpret_cast<const std::uint8_t*>(png.constData()), png.size()), false,
                             false);
}

TEST(DrawNineGridTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
  const Image image = NineGridImage();
  ASSERT_TRUE(image);
  // The 3-pixel corners stay 3 × 3 at each corner of the 30 × 21 destination: x 1 to 3 and 28 to
  // 30, y 1 to 3 and 19 to 21. The edges and centre stretch between them.
  const QImage out =
      Paint(32, 23, 0, [&](QPainter& p) { DrawNineGrid(p, image, QRectF(1, 1, 30, 21), QRectF(3, 3, 3, 3)); });
  const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
  const QPoint corners[] = {{1, 1}, {3, 3}, {28, 1}, {30, 3}, {1, 19}, {3, 21}, {28, 19}, {30, 21}};
  for (const QPoint at : corners) EXPECT_EQ(out.pixelColor(at), red) << at.x() << ", " << at.y();
  for (const QPoint at : {QPoint(16, 2), QPoint(16, 20), QPoint(2, 11), QPoint(29, 11)}) {
    EXPECT_EQ(out.pixelColor(at), green) << at.x() << ", " << at.y();
  }
  EXPECT_EQ(out.pixelColor(16, 11), blue);
  // Pixels just outside the destination stay transparent.
  EXPECT_EQ(Alpha(out, 0, 0), 0);
  EXPECT_EQ(Alpha(out, 31, 22), 0);
}

TEST(DrawNineGridTest, OpacityBelow255FadesTheImage) {
  const Image image = NineGridImage();
  struct Case {
    std::optional<int> opacity;
    int alpha;
  };
  // No opacity acts as 255. Otherwise the alpha of both the centre and a corner follows the
  // opacity, within 2, down to 0, which is invisible.
  for (const Case& c : {Case{std::nullopt, 255}, Case{255, 255}, Case{254, 254}, Case{127, 127}, Case{0, 0}}) {
    const QImage out = Paint(
        20, 20, 0, [&](QPainter& p) { DrawNineGrid(p, image, QRectF(0, 0, 20, 20), QRectF(3, 3, 3, 3), c.opacity); });
    EXPECT_NEAR(Alpha(out, 10, 10), c.alpha, 2) << c.opacity.value_or(-1);
    EXPECT_NEAR(Alpha(out, 1, 1), c.alpha, 2) << c.opacity.value_or(-1);
  }
  // An empty Image draws nothing.
  EXPECT_TRUE(Transparent(
      Paint(10, 10, 0, [](QPainter& p) { DrawNineGrid(p, Image(), QRectF(0, 0, 10, 10), QRectF(3, 3, 3, 3)); })));
}

TEST(DrawGlintSpotTest, BrightInTheMiddleFaintAtTheRimNothingOutside) {
  // The spot is centred on (20, 20). It is opaque white there and fades outward: about 60 at 17
  // pixels up, brighter at 9 than at 15, and gone by 19.
  const QImage spot = Paint(40, 40, 0, [](QPainter& p) { DrawGlintSpot(p, 20, 20); });
  EXPECT_GE(Alpha(spot, 20, 20), 245);
  EXPECT_EQ(spot.pixelColor(20, 20).rgb(), qRgb(255, 255, 255));
  EXPECT_NEAR(Alpha(spot, 20, 3), 60, 15);
  EXPECT_GT(Alpha(spot, 20, 11), Alpha(spot, 20, 5));
  EXPECT_EQ(Alpha(spot, 20, 1), 0);
  EXPECT_EQ(Alpha(spot, 3, 3), 0);  // inside the square, outside the circle
}

TEST(CloneImageAreaTest, CopiesAnAreaInsideTheImageOnly) {
  QImage source(4, 3, QImage::Format_RGB32);
  source.fill(Qt::black);
  source.setPixel(2, 1, 0xFF123456);
  // The copy keeps the source's format, and source pixel (2, 1) becomes (1, 0) of the copy.
  const QImage copy = CloneImageArea(source, QRect(1, 1, 2, 2));
  EXPECT_EQ(copy.format(), QImage::Format_RGB32);
  EXPECT_EQ(copy.size(), QSize(2, 2));
  EXPECT_EQ(copy.pixel(1, 0), 0xFF123456);
  // An area that runs past the right edge, or one with zero width, gives a null image rather than
  // a clipped copy.
  EXPECT_TRUE(CloneImageArea(source, QRect(3, 0, 2, 2)).isNull());
  EXPECT_TRUE(CloneImageArea(source, QRect(0, 0, 0, 2)).isNull());
}

}  // namespace
}  // namespace qingli::ui
