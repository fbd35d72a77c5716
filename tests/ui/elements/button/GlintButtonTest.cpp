// The glint button: its skin per state, and the spot that runs round its border while it has the focus. The
// timer's ticks are delivered as the host delivers them (WM_TIMER with the element's handle).
#include "ui/elements/button/GlintButton.h"

#include <gtest/gtest.h>

#include "assets/Assets.h"
#include "tests/support/HostFixture.h"
#include "ui/elements/button/TextButton.h"
#include "ui/gfx/Graphics.h"
#include "ui/platform/Messages.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {
namespace {

using namespace platform;

// Each test gets a shown plain host with a 70 x 26 glint button at (20, 20).
class GlintButtonTest : public testing::HostTest {
 protected:
  void SetUp() override {
    AttachPlain();
    ShowWindow(window, SW_SHOW);
    button.Create(window, 20, 20, 70, 26);
  }
  // Delivers a tick as the host does: WM_TIMER sent to the element, with its handle value as the
  // timer id.
  void Tick() { DispatchEvent(button.Handle(), WM_TIMER, button.Handle().Value(), 0); }

  GlintButton button;
};

TEST_F(GlintButtonTest, IsAFocusableElementOfItsOwnKind) {
  EXPECT_EQ(button.Kind(), kKindGlintButton);
  EXPECT_TRUE(button.Focusable());
  EXPECT_FALSE(button.GlintOn());
}

// Destroying the focused button at scope end stops its glint. The handle then finds nothing,
// KillTimer fails for its id, and the host's focus is cleared.
TEST_F(GlintButtonTest, AFocusedButtonGoingOutOfScopeStopsItsTimer) {
  ElementHandle handle = 0;
  {
    GlintButton focused;
    focused.Create(window, 20, 60, 70, 26);
    host.SetFocus(focused.Handle(), true);
    ASSERT_TRUE(focused.GlintOn());
    handle = focused.Handle();
  }
  EXPECT_EQ(FindElementByHandle(handle), nullptr);
  EXPECT_FALSE(KillTimer(window, handle.Value())) << "no timer is left ticking for the dead handle";
  EXPECT_EQ(host.Focus(), ElementHandle());
}

TEST_F(GlintButtonTest, EachStateShowsItsLookOfTheSkin) {
  // The skin's looks sit side by side. Normal and disabled use the look at x 0, hover and focused
  // the one at 14, and pressed the one at 28.
  const Image skin = LoadImageFromMemory(assets::GlintSkin(), true, false);
  ASSERT_EQ(skin.Bitmap().size(), QSize(55, 28));
  struct Case {
    int state;
    int frameX;
  };
  // The top-left corner keeps its size: the element's (1, 2) is the look's (1, 2).
  for (const Case& c : {Case{kStateNormal, 0}, Case{kStateHover, 14}, Case{kStatePressed, 28}, Case{kStateFocused, 14},
                        Case{kStateDisabled, 0}}) {
    button.Draw(c.state);
    EXPECT_EQ(button.Bitmap().pixel(1, 2), skin.Bitmap().pixel(c.frameX + 1, 2)) << c.state;
  }
}

TEST_F(GlintButtonTest, TheSpotRunsClockwiseRoundTheBorderSixPixelsATick) {
  host.SetFocus(button.Handle(), true);
  ASSERT_TRUE(button.GlintOn());
  // Focus places the spot at (6, 0), and each tick moves it 6 pixels.
  EXPECT_EQ(button.GlintSpot(), QPointF(6, 0));
  // Along the top to x = 68 (width - 2), down to y = 22 (height - 4), back to x = 0, up to y = 0, and again.
  std::vector<QPointF> expected;
  // Steps that would pass a corner stop on it. From 66, adding 6 gives 72, past 68, so the spot
  // stops at 68. Index 10 is that corner, where the direction turns to 2.
  for (int x = 12; x < 68; x += 6) expected.emplace_back(x, 0);
  expected.emplace_back(68, 0);
  for (int y = 6; y < 22; y += 6) expected.emplace_back(68, y);
  expected.emplace_back(68, 22);
  for (int x = 62; x > 0; x -= 6) expected.emplace_back(x, 22);
  expected.emplace_back(0, 22);
  for (int y = 16; y > 0; y -= 6) expected.emplace_back(0, y);
  expected.emplace_back(0, 0);
  expected.emplace_back(6, 0);
  std::vector<QPointF> path;
  std::vector<int> directions;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Tick();
    path.push_back(button.GlintSpot());
    directions.push_back(button.GlintDirection());
  }
  EXPECT_EQ(path, expected);
  EXPECT_EQ(directions[10], 2) << "turned down at the top-right corner";
  EXPECT_EQ(directions.back(), 1);
}

TEST_F(GlintButtonTest, TheSpotLightsTheBorderNearItOnly) {
  const QImage before = button.Bitmap().copy();
  host.SetFocus(button.Handle(), true);
  // After one tick the spot is at (12, 0). Only border pixels near it brighten.
  Tick();  // the spot at (12, 0)
  const QImage& lit = button.Bitmap();
  const auto brightness = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); };
  EXPECT_GT(brightness(lit, 12, 0), brightness(before, 12, 0) + 20) << "the border under the spot";
  EXPECT_EQ(lit.pixel(12, 5), before.pixel(12, 5)) << "inside the border";
  EXPECT_EQ(lit.pixel(60, 22), before.pixel(60, 22)) << "the border far from the spot";
  EXPECT_EQ(lit.pixel(12, 24), before.pixel(12, 24)) << "the shadow under the border";

  // Losing focus stops the glint and restores the bitmap pixel for pixel.
  DispatchEvent(button.Handle(), EXM_KILLFOCUS, 0, 0);
  EXPECT_FALSE(button.GlintOn());
  EXPECT_EQ(button.Bitmap(), before) << "the spot is gone with the focus";
}

TEST_F(GlintButtonTest, TheHostsTimerDrivesTheSpotWhileTheButtonHasTheFocus) {
  host.SetFocus(button.Handle(), true);
  // The host's real timer has moved the spot at least two steps from 6.
  ASSERT_TRUE(testing::PumpUntil([&] { return button.GlintSpot().x() >= 18; }));
  DispatchEvent(button.Handle(), EXM_KILLFOCUS, 0, 0);
  const QPointF stopped = button.GlintSpot();
  ManualClock clock;  // several of the timer's periods pass at once: a running timer would move the spot
  clock.Advance(350);
  EXPECT_EQ(button.GlintSpot(), stopped) << "the timer stopped with the focus";
}

TEST_F(GlintButtonTest, ArrangementsSitHigherThanOnTheDefaultBackground) {
  GlintButton glint;
  TextButton plain;
  glint.Create(window, 10, 60, 100, 30, "Glint");
  plain.Create(window, 10, 100, 100, 30, "Glint");
  // 0xFF0000 passed through ToArgb comes out blue in both bitmaps, which is what the helper below
  // looks for.
  glint.TextColor(ToArgb(0xFF0000));
  plain.TextColor(ToArgb(0xFF0000));
  // The caption's blue pixels, glint against plain.
  const auto blue = [](const QImage& image) {
    QRect box;
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y) {
      for (int x = 0; x < straight.width(); ++x) {
        const QRgb p = straight.pixel(x, y);
        if (qBlue(p) > 240 && qRed(p) < 16 && qGreen(p) < 16) box |= QRect(x, y, 1, 1);
      }
    }
    return box;
  };
  ASSERT_FALSE(blue(plain.Bitmap()).isEmpty());
  // The glint caption's blue pixels form the same box as the plain button's, moved 2 pixels left
  // and 2 up.
  EXPECT_EQ(blue(glint.Bitmap()), blue(plain.Bitmap()).translated(-2, -2));
}

}  // namespace
}  // namespace qingli::ui
