/*
 * Tests the window show and close animations. ShowAnimationFrame renders one frame of a show
 * effect from a window snapshot, and ShowAnimationPause gives the wait before the next frame.
 * CloseAnimation bundles a snapshot and an effect number, and exposes Steps, Frame and Pause for
 * closing. Each test paints an opaque snapshot, asks for chosen frames and reads back the alpha at
 * chosen pixels, so the expected numbers pin down how alpha, wipe position and inset grow with the
 * frame index.
 */
#include "ui/gfx/Animations.h"

#include <gtest/gtest.h>

#include <QPoint>

#include <vector>

namespace qingli::ui {
namespace {

// One opaque colour gives every pixel alpha 255 and red 200, which the premultiplied checks below
// scale.
QImage Opaque(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(qRgb(200, 100, 50));
  return image;
}

int AlphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

// An image with no pixels also passes, because the loops never run.
bool AllTransparent(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (AlphaAt(image, x, y) != 0) return false;
    }
  }
  return true;
}

// The expected values follow 25 × (frame − 1): frame 1 gives 0, frame 5 gives 100 and frame 10
// gives 225.
TEST(ShowAnimationTest, FadeRisesFromTransparentToAlpha225) {
  const QImage window = Opaque(40, 30);
  const QImage first = ShowAnimationFrame(window, 1, 1);
  ASSERT_EQ(first.size(), window.size());
  EXPECT_TRUE(AllTransparent(first));

  // The second argument is the effect and the third is the frame index.
  const QImage last = ShowAnimationFrame(window, 1, 10);
  EXPECT_EQ(AlphaAt(last, 0, 0), 225);
  EXPECT_EQ(AlphaAt(last, 39, 29), 225);
  // Premultiplied: the colour is scaled with the alpha.
  EXPECT_EQ(qRed(last.pixel(20, 15)), 200 * 225 / 255);
  EXPECT_EQ(AlphaAt(ShowAnimationFrame(window, 1, 5), 20, 15), 100);
}

// Frame 5 of a 400 x 400 window: alpha 100, 160 pixels shown from the wipe's edge, then the falling band.
TEST(ShowAnimationTest, WipesShowTheirEdgeThenABandThatFadesOut) {
  // Each case names one pixel in each zone of the frame: the solid part, the fading band and the
  // part not yet shown.
  struct Case {
    int effect;
    QPoint solid;   // 159 pixels from the edge
    QPoint band;    // 50 pixels into the band
    QPoint beyond;  // 100 pixels past the shown part
  };
  // Effect 3 shows from the left: x 0 to 159 is solid, 160 to 259 is the band, and 260 is
  // transparent. Effect 4 mirrors this from the right (400 − 160 = 240), and effects 5 and 6 do
  // the same from the top and the bottom.
  const Case cases[] = {
      {3, {159, 200}, {210, 200}, {260, 200}}, {4, {240, 200}, {189, 200}, {139, 200}},
      {5, {200, 159}, {200, 210}, {200, 260}}, {6, {200, 240}, {200, 189}, {200, 139}},
      {2, {200, 240}, {200, 189}, {200, 139}},  // any other effect wipes from the bottom
  };
  const QImage window = Opaque(400, 400);
  for (const Case& c : cases) {
    const QImage frame = ShowAnimationFrame(window, c.effect, 5);
    EXPECT_EQ(AlphaAt(frame, c.solid.x(), c.solid.y()), 100) << "effect " << c.effect;
    // The band falls from 100 toward 0 over its 100 pixels, so 50 pixels in it is about half,
    // within 1 for rounding.
    EXPECT_NEAR(AlphaAt(frame, c.band.x(), c.band.y()), 50, 1) << "effect " << c.effect;
    EXPECT_EQ(AlphaAt(frame, c.beyond.x(), c.beyond.y()), 0) << "effect " << c.effect;
  }

  // The band falls steadily.
  const QImage frame = ShowAnimationFrame(window, 3, 5);
  // Comparing x with x + 1 up to x = 259 covers the whole band of effect 3 on row 0, and each
  // pixel may not be brighter than the one before it.
  for (int x = 160; x < 260; ++x) EXPECT_GE(AlphaAt(frame, x, 0), AlphaAt(frame, x + 1, 0)) << x;
  // This also rules out a flat band, which would pass the loop above.
  EXPECT_GT(AlphaAt(frame, 160, 0), AlphaAt(frame, 259, 0));
}

// On a 200 × 100 window, frame 5 leaves 10 transparent pixels on each side and 5 above and below.
// So x = 9 and y = 4 are empty, while x = 11 is inside at the fade's alpha of 100.
TEST(ShowAnimationTest, ZoomGrowsFromTheCentre) {
  const QImage window = Opaque(200, 100);
  // Frame 5: inset 5 x 2 pixels across and 5 x 1 down.
  const QImage frame = ShowAnimationFrame(window, 7, 5);
  EXPECT_EQ(AlphaAt(frame, 9, 50), 0);
  EXPECT_EQ(AlphaAt(frame, 100, 4), 0);
  EXPECT_NEAR(AlphaAt(frame, 11, 50), 100, 1);
  EXPECT_NEAR(AlphaAt(frame, 100, 50), 100, 1);
  // By frame 10 the zoom covers the corner pixel at the full 225.
  EXPECT_NEAR(AlphaAt(ShowAnimationFrame(window, 7, 10), 0, 0), 225, 1);
}

// Effect 1 waits 20 at frame 1, and effect 7 shortens from 10 at frame 1 to 1 at frame 10.
TEST(ShowAnimationTest, Pauses) {
  EXPECT_EQ(ShowAnimationPause(1, 200, 1), 20);
  EXPECT_EQ(ShowAnimationPause(3, 155, 4), 15);
  EXPECT_EQ(ShowAnimationPause(7, 200, 1), 10);
  EXPECT_EQ(ShowAnimationPause(7, 200, 10), 1);
}

// The close fade alpha is 255 × (15 − i) / 15: frame 1 gives 238, frame 8 gives 119 and frame 15
// gives 0.
TEST(CloseAnimationTest, FadeTakes15StepsOf10MsAndEndsInvisible) {
  const CloseAnimation fade(Opaque(30, 20), 1);
  ASSERT_EQ(fade.Steps(), 15);
  EXPECT_EQ(AlphaAt(fade.Frame(1), 0, 0), 238);
  EXPECT_EQ(AlphaAt(fade.Frame(8), 29, 19), 119);
  EXPECT_TRUE(AllTransparent(fade.Frame(15)));
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(fade.Pause(i), 10);
}

// Effect 2 runs 20 steps, pausing 15 on the first and 10 later. The alpha is 255 − 12 i, so frame
// 3 gives 219 and frame 20 gives 15. Frame 20 is inset 12 on every side: 100 − 24 = 76 wide and 80
// − 24 = 56 high.
TEST(CloseAnimationTest, GrowsThenShrinksIn20Steps) {
  const CloseAnimation animation(Opaque(100, 80), 2);
  ASSERT_EQ(animation.Steps(), 20);
  EXPECT_EQ(animation.Pause(1), 15);
  EXPECT_EQ(animation.Pause(6), 10);
  EXPECT_EQ(animation.Pause(7), 10);

  // Enlarged: the whole window is covered at alpha 255 - 12 i.
  EXPECT_NEAR(AlphaAt(animation.Frame(3), 0, 0), 219, 1);
  EXPECT_NEAR(AlphaAt(animation.Frame(4), 99, 79), 207, 1);
  // Frame 20: drawn at (12, 12), 76 x 56.
  const QImage last = animation.Frame(20);
  // x = 10 lies left of the inset at 12, and y = 69 lies below 12 + 56 = 68.
  EXPECT_EQ(AlphaAt(last, 10, 40), 0);
  EXPECT_EQ(AlphaAt(last, 50, 69), 0);
  EXPECT_NEAR(AlphaAt(last, 50, 40), 15, 1);
  EXPECT_NEAR(AlphaAt(last, 13, 13), 15, 1);
}

// Frame 5 of a 600 x 600 window: 200 pixels gone, alpha 170, the band in the 100 pixels past the kept part.
TEST(CloseAnimationTest, WipesKeepTheirSideWithABandAtTheMovingEdge) {
  struct Case {
    int effect;
    QPoint kept;
    QPoint band;
    QPoint gone;
  };
  // Effect 3 loses the left third (x < 200), with the band at 100 to 199 and kept pixels from 200.
  // Effect 4 keeps the left and loses x ≥ 500. Effect 5 keeps the bottom. Effects 6 and 9 keep the
  // top. At frame 5 of 15 the kept part has alpha 255 × 10 / 15 = 170, and the band halfway is
  // about 85.
  const Case cases[] = {
      {3, {200, 300}, {150, 300}, {99, 300}},                                           // keeps the right part
      {4, {399, 300}, {449, 300}, {500, 300}}, {5, {300, 200}, {300, 150}, {300, 99}},  // keeps the bottom part
      {6, {300, 399}, {300, 449}, {300, 500}}, {9, {300, 399}, {300, 449}, {300, 500}},
  };
  for (const Case& c : cases) {
    const CloseAnimation animation(Opaque(600, 600), c.effect);
    EXPECT_EQ(animation.Steps(), 15);
    // Every wipe uses the same 15 steps and waits 8 at step 5.
    EXPECT_EQ(animation.Pause(5), 8);
    const QImage frame = animation.Frame(5);
    EXPECT_EQ(AlphaAt(frame, c.kept.x(), c.kept.y()), 170) << "effect " << c.effect;
    EXPECT_NEAR(AlphaAt(frame, c.band.x(), c.band.y()), 85, 1) << "effect " << c.effect;
    EXPECT_EQ(AlphaAt(frame, c.gone.x(), c.gone.y()), 0) << "effect " << c.effect;
  }
}

// Shrink uses 15 steps. Frame 1 has the fade's alpha of 238. Frame 10 has alpha 255 × 5 / 15 = 85,
// with 18 pixels cut at each side of the 300 width and 9 at the top and bottom.
TEST(CloseAnimationTest, ShrinkInsetsTowardsTheCentre) {
  const CloseAnimation animation(Opaque(300, 150), 7);
  ASSERT_EQ(animation.Steps(), 15);
  EXPECT_EQ(animation.Pause(1), 12);
  EXPECT_EQ(animation.Pause(14), 1);
  EXPECT_NEAR(AlphaAt(animation.Frame(1), 0, 0), 238, 1);
  // Frame 10: inset 9 x 2 across and 9 x 1 down, alpha 85.
  const QImage frame = animation.Frame(10);
  EXPECT_EQ(AlphaAt(frame, 17, 75), 0);
  EXPECT_EQ(AlphaAt(frame, 150, 8), 0);
  EXPECT_NEAR(AlphaAt(frame, 19, 75), 85, 1);
  EXPECT_NEAR(AlphaAt(frame, 150, 75), 85, 1);
}

// AllTransparent accepts both a null image and a fully transparent one, so Frame(1) may be either
// for effect 0.
TEST(CloseAnimationTest, EffectZeroHasNoSteps) {
  const CloseAnimation none(Opaque(10, 10), 0);
  EXPECT_EQ(none.Steps(), 0);
  EXPECT_TRUE(AllTransparent(none.Frame(1)));
}

}  // namespace
}  // namespace qingli::ui
