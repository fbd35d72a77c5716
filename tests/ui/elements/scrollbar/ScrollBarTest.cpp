// The scroll bar, driven through its host's input and timer messages; what it shows read from the pixels of its
// bitmap and of the composed window, what it reports from its position handler.
#include "ui/elements/scrollbar/ScrollBar.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QWindow>

#include <limits>
#include <vector>

#include "tests/support/HostFixture.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::PumpUntil;

// The first and last index along a line of the bitmap whose pixels are painted at all; (-1, -1) for none.
struct Span {
  int first = -1;
  int last = -1;
  bool operator==(const Span&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Span& span) {
  return out << "[" << span.first << ", " << span.last << "]";
}

// A white window with a bar at (kX, kY); the handler's reports are collected in `heard`.
class ScrollBarTest : public testing::HostTest {
 protected:
  static constexpr int kX = 100;
  static constexpr int kY = 0;

  void SetUp() override {
    AttachPlain();
    ShowWindow(window, SW_SHOW);
  }
  // A 10 x 200 vertical bar (or 200 x 10 horizontal).
  void Make(ScrollBarOptions options, int orientation = kScrollVertical, int length = 200) {
    options.orientation = orientation;
    const bool horizontal = orientation == kScrollHorizontal;
    ASSERT_NE(bar.Create(window, kX, kY, horizontal ? length : 10, horizontal ? 10 : length, options), ElementHandle());
    bar.SetOnScroll([this](ElementHandle parent, int position) {
      parents.push_back(parent);
      heard.push_back(position);
    });
  }
  // The mouse at (x, y) in the bar's own coordinates.
  void Mouse(std::uint32_t message, double x, double y, WParam keys = 0) {
    SendMessage(window, message, keys, MakeLParam(kX + static_cast<int>(x), kY + static_cast<int>(y)));
  }
  void Press(double x, double y) { Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON); }
  void Release(double x, double y) { Mouse(WM_LBUTTONUP, x, y); }
  void MoveHeld(double x, double y) { Mouse(WM_MOUSEMOVE, x, y, MK_LBUTTON); }
  // One tick of the bar's window timer, delivered as the window delivers it.
  void Tick() { SendMessage(window, WM_TIMER, bar.Handle().Value(), 0); }
  // How many timers of the window run at the auto-repeat's period.
  int RepeatTimers() const {
    int count = 0;
    for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(QtWindowOf(window))) {
      count += timer.interval == 100;
    }
    return count;
  }
  // The painted extent along the bar's middle line (column 5 of a vertical bar, row 5 of a horizontal one).
  Span PaintedAlong() {
    const QImage& bitmap = bar.Bitmap();
    const bool horizontal = bar.IsHorizontal();
    const int length = horizontal ? bitmap.width() : bitmap.height();
    Span span;
    for (int i = 0; i < length; ++i) {
      const int alpha = (horizontal ? bitmap.pixelColor(i, 5) : bitmap.pixelColor(5, i)).alpha();
      if (alpha == 0) continue;
      if (span.first < 0) span.first = i;
      span.last = i;
    }
    return span;
  }
  int AlphaAt(int x, int y) { return bar.Bitmap().pixelColor(x, y).alpha(); }

  ScrollBar bar;
  std::vector<int> heard;
  std::vector<ElementHandle> parents;
};

TEST_F(ScrollBarTest, IsAFocusableElementOfItsOwnKindWithTheDefaults) {
  Make({});
  EXPECT_EQ(bar.Kind(), kKindScrollBar);
  EXPECT_TRUE(bar.Focusable());
  EXPECT_EQ(bar.TransitionPeriod(), 60);
  EXPECT_EQ(bar.Minimum(), 0);
  EXPECT_EQ(bar.Maximum(), 100);
  EXPECT_EQ(bar.Page(), 10);
  EXPECT_EQ(bar.Step(), 1);
  EXPECT_EQ(bar.Live(), 1);
  EXPECT_EQ(bar.Compact(), 1);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(ScrollBarOptions{}.orientation, kScrollHorizontal);
}

TEST_F(ScrollBarTest, PartsAndThumbFollowTheBarsSizeAndMaximum) {
  struct Case {
    int orientation;
    int maximum;
    QRectF first, second, track;
    int thumb;
  };
  const Case cases[] = {
      {kScrollVertical, 500, {0, 0, 10, 9}, {0, 191, 10, 9}, {1, 10, 8, 180}, 47},  // 180 x 180 / 680
      {kScrollVertical, 10000, {0, 0, 10, 9}, {0, 191, 10, 9}, {1, 10, 8, 180}, 30},
      // Nothing to scroll: a new bar's thumb fills its track, also where the formula would divide by zero (-180)
      // or run past the track's end (-100).
      {kScrollVertical, 0, {0, 0, 10, 9}, {0, 191, 10, 9}, {1, 10, 8, 180}, 180},
      {kScrollVertical, -100, {0, 0, 10, 9}, {0, 191, 10, 9}, {1, 10, 8, 180}, 180},
      {kScrollVertical, -180, {0, 0, 10, 9}, {0, 191, 10, 9}, {1, 10, 8, 180}, 180},
      {kScrollHorizontal, 500, {0, 0, 9, 10}, {191, 0, 9, 10}, {10, 1, 180, 8}, 47},
      {kScrollHorizontal, 10000, {0, 0, 9, 10}, {191, 0, 9, 10}, {10, 1, 180, 8}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "orientation " << c.orientation << ", maximum " << c.maximum);
    Make({.maximum = c.maximum}, c.orientation);
    EXPECT_EQ(bar.FirstArrowRect(), c.first);
    EXPECT_EQ(bar.SecondArrowRect(), c.second);
    EXPECT_EQ(bar.TrackRect(), c.track);
    EXPECT_EQ(bar.ThumbLength(), c.thumb);
    // At rest the compact bar shows its thumb alone: exactly thumb-length pixels from the track's start.
    EXPECT_EQ(PaintedAlong(), (c.thumb == 0 ? Span{} : Span{10, 9 + c.thumb})) << "painted along the bar";
    bar.Destroy();
  }
}

TEST_F(ScrollBarTest, AResizeLaysTheBarOutAgain) {
  Make({.maximum = 500});
  bar.Move(std::nullopt, std::nullopt, 10, 100);
  EXPECT_EQ(bar.TrackRect(), QRectF(1, 10, 8, 80));
  EXPECT_EQ(bar.SecondArrowRect(), QRectF(0, 91, 10, 9));
  EXPECT_EQ(bar.ThumbLength(), 30);  // 80 x 80 / 580 = 11, raised to 30
  EXPECT_EQ(PaintedAlong(), (Span{10, 39}));
}

TEST_F(ScrollBarTest, PositionsSetFromOutsideAreClampedIntoZeroToMaximum) {
  Make({.maximum = 500});
  EXPECT_EQ(bar.Position(-5), 0);
  EXPECT_EQ(bar.Position(600), 500);
  EXPECT_EQ(bar.Position(250), 250);
  EXPECT_EQ(bar.Maximum(100), 100);
  EXPECT_EQ(bar.Position(), 100) << "a lower maximum pulls the position down";
  EXPECT_EQ(bar.Minimum(150), 150);
  EXPECT_EQ(bar.Position(), 150) << "a higher minimum raises the position";
  EXPECT_EQ(bar.Position(20), 20) << "a position set from outside may lie below the minimum, never below 0";
  EXPECT_EQ(bar.Position(-20), 0);
  EXPECT_EQ(bar.Minimum(-50), -50);
  EXPECT_EQ(bar.Position(-20), 0) << "a minimum below 0 does not lower the bound";
  EXPECT_EQ(bar.Maximum(-10), -10);
  EXPECT_EQ(bar.Position(5), 0) << "a maximum below 0 leaves 0";
  EXPECT_TRUE(heard.empty()) << "positions set from outside are not reported";

  ScrollBar given;
  given.Create(window, 0, 0, 10, 200, {.position = 700, .maximum = 500, .orientation = kScrollVertical});
  EXPECT_EQ(given.Position(), 500) << "a position given at creation is clamped too";
}

TEST_F(ScrollBarTest, APositionSetFromOutsideMovesTheThumb) {
  Make({.maximum = 500});
  // Half-way: the thumb's start travels 133 pixels over the whole range.
  bar.Position(250);
  EXPECT_EQ(bar.ThumbRect(), QRectF(1, 10 + 66.5, 8, 47));
  bar.Position(500);
  EXPECT_EQ(PaintedAlong(), (Span{143, 189})) << "at the maximum the thumb ends with the track";
}

TEST_F(ScrollBarTest, HoldingAnArrowStepsEveryTickAndStopsExactlyAtTheEnd) {
  Make({.maximum = 500, .step = 16});
  EXPECT_EQ(RepeatTimers(), 0);
  Press(5, 195);  // the lower arrow
  EXPECT_EQ(bar.PressPart(), ScrollBarPart::kSecondArrow);
  EXPECT_EQ(bar.Position(), 0) << "the press itself moves nothing";
  EXPECT_EQ(RepeatTimers(), 1) << "the first move comes 100 ms after the press";

  std::vector<int> expected;
  for (int p = 16; p < 500; p += 16) expected.push_back(p);
  expected.push_back(500);
  for (std::size_t i = 0; i < expected.size(); ++i) Tick();
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(bar.Position(), 500);
  EXPECT_EQ(RepeatTimers(), 0) << "the timer stops at the maximum";
  EXPECT_GT(AlphaAt(0, 195), 0) << "the held arrow is outlined";
  EXPECT_EQ(bar.ThumbRect().bottom(), 190) << "the thumb at the track's end";
  Release(5, 195);

  // And back up with the upper arrow, to exactly the minimum.
  heard.clear();
  Press(5, 4);
  for (int i = 0; i < 40 && RepeatTimers() > 0; ++i) Tick();
  EXPECT_EQ(heard.back(), 0);
  EXPECT_EQ(heard.size(), 32u);
  EXPECT_EQ(bar.Position(), 0);
  Release(5, 4);
}

TEST_F(ScrollBarTest, RepeatTicksNeverLeaveTheRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    const char* name;
    int minimum, maximum, start, step;
    bool lowerArrow;
    int ticks;
    int position;
  };
  const Case cases[] = {
      {"a step past the int range upwards", 0, kMax, kMax - 10, kMax, true, 1, kMax},
      {"a step past the int range downwards", kMin, 1000, kMin + 10, kMax, false, 1, kMin},
      {"a negative step on the lower arrow", 0, 500, 40, -16, true, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    Make({.position = c.start, .minimum = c.minimum, .maximum = c.maximum, .step = c.step});
    const double y = c.lowerArrow ? 195 : 4;
    Press(5, y);
    for (int i = 0; i < c.ticks; ++i) Tick();
    EXPECT_EQ(bar.Position(), c.position);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), c.position);
    Release(5, y);
    bar.Destroy();
  }
}

TEST_F(ScrollBarTest, TheWindowsTimerRepeatsWhileTheArrowIsHeld) {
  Make({.maximum = 64, .step = 16, .orientation = kScrollHorizontal}, kScrollHorizontal);
  Press(195, 5);
  EXPECT_TRUE(PumpUntil([&] { return bar.Position() == 64; }, 5000));
  EXPECT_EQ(heard, (std::vector<int>{16, 32, 48, 64}));
  Release(195, 5);
}

TEST_F(ScrollBarTest, AQuickClickOnAnArrowMovesNothing) {
  Make({.maximum = 500, .step = 16});
  Press(5, 195);
  Release(5, 195);
  Tick();  // the first tick after the release finds no arrow held
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(RepeatTimers(), 0);
}

TEST_F(ScrollBarTest, APressOnTheTrackDoesNothing) {
  Make({.maximum = 500, .step = 16});
  Press(5, 150);  // below the thumb
  EXPECT_EQ(bar.PressPart(), ScrollBarPart::kTrack);
  Tick();
  Tick();
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(RepeatTimers(), 0);
  Release(5, 150);
}

TEST_F(ScrollBarTest, DraggingTheThumbReportsLiveOrOnceAtTheRelease) {
  // Grabbed 20 pixels into its 47: the thumb's start follows the pointer 20 pixels above it, and its 133 pixels of
  // travel cover positions 0 .. 500.
  struct Case {
    int live;
    std::vector<int> heard;
  };
  const Case cases[] = {
      {1, {37, 75, 500, 0, 112}}, {0, {112}}, {2, {112}},  // only the live bit counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "live " << c.live);
    heard.clear();
    Make({.maximum = 500, .live = c.live});
    Press(5, 30);
    ASSERT_EQ(bar.PressPart(), ScrollBarPart::kThumb);
    MoveHeld(5, 40);  // start 20: (20 - 10) x 500 / 133 = 37.6
    MoveHeld(5, 40);  // the same place again: nothing new
    MoveHeld(5, 50);
    MoveHeld(5, 500);  // past the end, outside the bar: the mouse stays with the bar
    MoveHeld(5, -50);
    MoveHeld(5, 60);
    EXPECT_EQ(bar.Position(), 112);
    EXPECT_NEAR(bar.ThumbRect().top(), 40, 0.5) << "the thumb under the pointer, 20 pixels above it";
    Release(5, 60);
    EXPECT_EQ(heard, c.heard);
    EXPECT_EQ(bar.PressPart(), ScrollBarPart::kNone);
    MoveHeld(5, 100);
    EXPECT_EQ(bar.Position(), 112) << "the thumb no longer follows after the release";
    bar.Destroy();
  }
}

TEST_F(ScrollBarTest, TheHandlerHearsTheOwningElement) {
  testing::ProbeElement owner;
  owner.Create(window, QRectF(0, 0, 200, 200), 99);
  ASSERT_NE(bar.Create(owner.Handle(), kX, kY, 10, 200, {.maximum = 500, .orientation = kScrollVertical}),
            ElementHandle());
  bar.SetOnScroll([this](ElementHandle parent, int position) {
    parents.push_back(parent);
    heard.push_back(position);
  });
  Press(5, 195);
  Tick();
  Release(5, 195);
  EXPECT_EQ(heard, std::vector<int>{1});
  EXPECT_EQ(parents, std::vector<ElementHandle>{owner.Handle()});
}

// Ranges where the thumb's arithmetic used to divide by zero: none of them may crash or report nonsense.
TEST_F(ScrollBarTest, DegenerateRangesGiveSoundPositions) {
  struct Case {
    const char* name;
    int length;  // of the vertical bar
    int minimum;
    int maximum;
    int dragTo;     // where the thumb's grab point is moved (bar pixels)
    int position;   // expected after the drag
    int thumb;      // expected thumb length
    bool reported;  // whether the handler heard the drag
  };
  const Case cases[] = {
      {"maximum = minimum", 200, 50, 50, 80, 50, 140, false},  // 180 x 180 / 230: the thumb cannot travel a range
      {"maximum far beyond the track", 200, 0, 10000, 90, 5000, 30, true},  // 75 of 150 pixels: half-way
      {"maximum 0", 200, 0, 0, 80, 0, 180, false},                          // the thumb fills the track and cannot move
      // Half of 1000 - INT_MIN, above INT_MAX itself, from the minimum.
      {"a range wider than an int", 200, std::numeric_limits<int>::min(), 1000, 90, -1073741324, 30, true},
      {"track shorter than the thumb", 40, 0, 100, 25, 100, 30, true},  // any move down reaches the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    Make({.minimum = c.minimum, .maximum = c.maximum}, kScrollVertical, c.length);
    EXPECT_EQ(bar.ThumbLength(), c.thumb);
    // Grab the thumb (or where it would be) at its start + 5, drag it, let go.
    Press(5, 15);
    MoveHeld(5, c.dragTo);
    Release(5, c.dragTo);
    EXPECT_EQ(bar.Position(), c.position);
    EXPECT_EQ(!heard.empty(), c.reported);
    if (c.thumb > 0) {
      EXPECT_GE(bar.ThumbRect().top(), 10) << "the thumb starts inside the track";
    }
    bar.Destroy();
  }
}

TEST_F(ScrollBarTest, AMaximumOfZeroOrLessShowsNoThumbUntilANewSizeFillsTheTrack) {
  Make({.maximum = 500, .step = 16});
  bar.Maximum(-180);  // the track's length negated: the thumb's formula would divide by zero
  EXPECT_EQ(bar.ThumbLength(), 0);
  EXPECT_EQ(PaintedAlong(), Span{});
  Press(5, 195);
  Tick();
  Release(5, 195);
  EXPECT_TRUE(heard.empty()) << "no thumb, nothing reported";

  bar.Move(std::nullopt, std::nullopt, 10, 180);  // a resize lays out again
  EXPECT_EQ(bar.ThumbLength(), 160) << "the whole track";
  EXPECT_EQ(PaintedAlong(), (Span{10, 169}));
  bar.Maximum(0);
  EXPECT_EQ(bar.ThumbLength(), 0) << "a new maximum takes the thumb away again";
}

TEST_F(ScrollBarTest, TheCompactLookFadesToTheFullLookAndBack) {
  Make({.maximum = 500});
  // At rest: only the thumb, faintly (fill alpha 40); no arrows, no track.
  EXPECT_EQ(AlphaAt(5, 4), 0) << "upper arrow";
  EXPECT_EQ(AlphaAt(5, 100), 0) << "track";
  EXPECT_NEAR(AlphaAt(5, 30), 40, 2) << "thumb";
  const QColor restComposed = Composed(kX + 5, kY + 30);

  Mouse(WM_MOUSEMOVE, 5, 100);  // over the track
  EXPECT_EQ(bar.TransitionFrames(), 5);
  EXPECT_GT(AlphaAt(5, 4), 0) << "arrows drawn";
  EXPECT_NEAR(AlphaAt(5, 100), 40, 2) << "track fill";
  const int fullThumb = AlphaAt(5, 30);
  EXPECT_GT(fullThumb, 110) << "the thumb's alpha 110 over the track";

  // The window shows the look fading in over the frames.
  ASSERT_TRUE(PumpUntil([&] { return bar.TransitionStep() >= 2; }));
  const QColor between = Composed(kX + 5, kY + 30);
  ASSERT_TRUE(PumpUntil([&] { return bar.TransitionFrames() == 0; }));
  const QColor fullComposed = Composed(kX + 5, kY + 30);
  EXPECT_LT(fullComposed.red(), between.red());
  EXPECT_LT(between.red(), restComposed.red());

  Mouse(WM_MOUSEMOVE, 50, 100);  // off the bar
  EXPECT_EQ(bar.TransitionFrames(), 5);
  ASSERT_TRUE(PumpUntil([&] { return bar.TransitionFrames() == 0; }));
  EXPECT_EQ(AlphaAt(5, 4), 0);
  EXPECT_EQ(AlphaAt(5, 100), 0);
  EXPECT_TRUE(Near(Composed(kX + 5, kY + 30), restComposed));
}

TEST_F(ScrollBarTest, TheArrowUnderThePointerIsOutlined) {
  Make({.maximum = 500, .compact = 0});
  // The arrow box's outline runs along its edge; at rest only the triangle is drawn inside it.
  EXPECT_EQ(AlphaAt(0, 4), 0);
  Mouse(WM_MOUSEMOVE, 5, 4);
  EXPECT_EQ(bar.LastPart(), ScrollBarPart::kFirstArrow);
  EXPECT_GT(AlphaAt(0, 4), 0) << "outlined under the pointer";
  EXPECT_EQ(AlphaAt(0, 195), 0) << "the other arrow is not";
  const int triangle = AlphaAt(5, 4);
  Mouse(WM_MOUSEMOVE, 5, 100);
  EXPECT_EQ(AlphaAt(0, 4), 0);
  EXPECT_LT(AlphaAt(5, 4), triangle) << "a fainter triangle away from the pointer";
}

TEST_F(ScrollBarTest, APositionSetWhileThePointerIsOverTheBarKeepsTheFullLook) {
  Make({.maximum = 500});
  Mouse(WM_MOUSEMOVE, 5, 100);
  bar.Position(300);
  EXPECT_GT(AlphaAt(5, 4), 0) << "the arrows stay";
}

TEST_F(ScrollBarTest, DestroyingAHeldBarStopsItsTimer) {
  Make({.maximum = 500, .step = 16});
  Press(5, 195);
  ASSERT_EQ(RepeatTimers(), 1);
  bar.Destroy();
  EXPECT_EQ(RepeatTimers(), 0);
  Release(5, 195);
  EXPECT_TRUE(heard.empty());
}

TEST_F(ScrollBarTest, AHandlerMayDestroyTheBarItHears) {
  auto owned = std::make_unique<ScrollBar>();
  owned->Create(window, kX, kY, 10, 200, {.maximum = 500, .orientation = kScrollVertical});
  owned->SetOnScroll([&](ElementHandle, int) { owned.reset(); });
  Press(5, 30);
  MoveHeld(5, 60);
  EXPECT_EQ(owned, nullptr);
  Release(5, 60);
  MoveHeld(5, 80);
}

}  // namespace
}  // namespace qingli::ui
