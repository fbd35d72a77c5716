// What the host composes, read from the pixels of its composition surface and of what it presented.
#include <gtest/gtest.h>

#include "tests/support/HostFixture.h"
#include "ui/platform/Window.h"

#include <QBuffer>

#include <memory>
#include <vector>

namespace qingli::ui {
namespace {

using namespace platform;
using testing::ProbeElement;
using testing::PumpUntil;

class CompositionTest : public testing::HostTest {};

TEST_F(CompositionTest, AnElementBehindAnotherIsComposedFirstAndTheUpperOneShows) {
  AttachPlain();
  ProbeElement lower(Qt::red), upper(Qt::blue);
  lower.Create(window, QRectF(20, 20, 40, 40), kKindLabel);
  upper.Create(window, QRectF(30, 30, 40, 40), kKindLabel);
  lower.SetColour(Qt::green);  // repaints the lower one's area
  EXPECT_EQ(Composed(35, 35), QColor(Qt::blue));
  EXPECT_EQ(Composed(25, 25), QColor(Qt::green));
  EXPECT_EQ(Composed(65, 65), QColor(Qt::blue));
  EXPECT_TRUE(Near(Composed(100, 100), QColor(Qt::white))) << "the skin elsewhere";
  // An ordinary window shows what was composed.
  EXPECT_EQ(PresentedImage(window).pixelColor(35, 35), QColor(Qt::blue));
}

TEST_F(CompositionTest, ADisabledElementComposesAtHalfItsAlpha) {
  AttachPlain();
  ProbeElement element(Qt::black);
  element.Create(window, QRectF(20, 20, 40, 40), kKindLabel);
  element.Alpha(200);
  PumpUntil([] { return false; }, 30);
  EXPECT_TRUE(Near(Composed(30, 30), QColor(55, 55, 55)));  // 255 x (1 - 200 / 255)
  element.Disabled(true);
  PumpUntil([] { return false; }, 30);
  EXPECT_TRUE(Near(Composed(30, 30), QColor(155, 155, 155))) << Composed(30, 30).name(QColor::HexArgb).toStdString();
  // A class that draws its own disabled look keeps its alpha.
  element.answers[EXM_DISABLEDLOOK] = 1;
  element.Invalidate();
  PumpUntil([] { return false; }, 30);
  EXPECT_TRUE(Near(Composed(30, 30), QColor(55, 55, 55)));
}

TEST_F(CompositionTest, AChildShowsOnlyInsideItsParent) {
  AttachPlain();
  ProbeElement parent(Qt::green), child(Qt::red);
  parent.Create(window, QRectF(50, 50, 40, 40), kKindLabel);
  child.Create(parent.Handle(), QRectF(70, 70, 40, 40), kKindLabel);
  child.Invalidate();
  PumpUntil([] { return false; }, 30);
  EXPECT_EQ(Composed(80, 80), QColor(Qt::red));
  EXPECT_EQ(Composed(60, 60), QColor(Qt::green));
  EXPECT_TRUE(Near(Composed(100, 100), QColor(Qt::white))) << "the part outside the parent is cut off";
  EXPECT_TRUE(Near(Composed(80, 95), QColor(Qt::white)));
}

TEST_F(CompositionTest, AmongManyElementsEachShowsInItsPlaceAndOrderAfterMovesAndReorders) {
  AttachPlain();
  // Enough elements that a small rectangle finds its elements by the host's squares instead of the chain.
  std::vector<std::unique_ptr<ProbeElement>> fillers;
  for (int i = 0; i < 60; ++i) {
    fillers.push_back(std::make_unique<ProbeElement>(Qt::gray));
    fillers.back()->Create(window, QRectF(4 * i + 2, 190, 3, 3), kKindLabel);
  }
  ProbeElement lower(Qt::red), upper(Qt::blue), child(Qt::green);
  lower.Create(window, QRectF(20, 20, 40, 40), kKindLabel);
  upper.Create(window, QRectF(30, 30, 40, 40), kKindLabel);
  child.Create(lower.Handle(), QRectF(22, 22, 6, 6), kKindLabel);
  const auto settle = [] { PumpUntil([] { return false; }, 30); };
  settle();
  EXPECT_EQ(Composed(35, 35), QColor(Qt::blue));
  EXPECT_EQ(Composed(24, 24), QColor(Qt::green));

  lower.SetZOrder(1);
  settle();
  EXPECT_EQ(Composed(35, 35), QColor(Qt::red)) << "raised to the top";

  upper.Move(150, 100);
  settle();
  EXPECT_EQ(Composed(160, 110), QColor(Qt::blue)) << "in its new place";
  EXPECT_TRUE(Near(Composed(65, 65), QColor(Qt::white))) << "its old place shows the skin";

  lower.Move(100, 20);
  settle();
  EXPECT_EQ(Composed(104, 24), QColor(Qt::green)) << "the child moved with its parent";
  EXPECT_TRUE(Near(Composed(24, 24), QColor(Qt::white)));
  upper.Move(110, 30);
  upper.SetZOrder(1);
  settle();
  EXPECT_EQ(Composed(115, 35), QColor(Qt::blue)) << "over the parent and its child";
  EXPECT_EQ(Composed(104, 24), QColor(Qt::green));

  fillers[10]->Destroy();
  settle();
  EXPECT_TRUE(Near(Composed(43, 191), QColor(Qt::white))) << "a destroyed one leaves the skin";
  EXPECT_EQ(Composed(47, 191), QColor(Qt::gray));
}

TEST_F(CompositionTest, AnElementThatGrowsFromNothingLeavesTheOthersComposed) {
  AttachPlain();
  ProbeElement other(Qt::blue), grown(Qt::red);
  other.Create(window, QRectF(20, 20, 40, 40), kKindLabel);
  grown.Create(window, QRectF(0, 0, 0, 0), kKindLabel);
  grown.Move(100, 100, 30, 30);  // its old place is an empty rectangle: nothing to compose there
  EXPECT_EQ(Composed(30, 30), QColor(Qt::blue));
  EXPECT_EQ(Composed(110, 110), QColor(Qt::red));
}

TEST_F(CompositionTest, AHiddenElementLeavesTheSkin) {
  AttachPlain();
  ProbeElement element(Qt::red);
  element.Create(window, QRectF(20, 20, 40, 40), kKindLabel);
  element.Visible(false);
  PumpUntil([] { return false; }, 30);
  EXPECT_TRUE(Near(Composed(30, 30), QColor(Qt::white)));
  element.Destroy();
  PumpUntil([] { return false; }, 30);
  EXPECT_TRUE(Near(Composed(30, 30), QColor(Qt::white)));
}

TEST_F(CompositionTest, ATransitionFrameIsComposedOnlyWhileItsSnapshotExists) {
  AttachPlain();
  ProbeElement fading(Qt::blue);
  fading.Create(window, QRectF(20, 20, 40, 40), kKindCaptionButton, {.transitionPeriod = 20, .transitionFrames = 4});
  fading.SetColour(Qt::red);  // a new look, played as a transition
  EXPECT_FALSE(fading.Snapshot().isNull()) << "the old look is kept while the transition runs";
  ASSERT_TRUE(PumpUntil([&] { return fading.Count(EXM_TRANSITIONDONE) == 1; }));
  // Done: no snapshot, step 0 of 4. Composing again shows the element as it is, not an empty frame 0.
  ASSERT_TRUE(fading.Snapshot().isNull());
  ASSERT_EQ(fading.TransitionStep(), 0);
  const std::size_t framePaints = fading.Count(EXM_TRANSITIONPAINT);
  host.ComposeRect(QRectF(0, 0, 300, 200), false);
  EXPECT_TRUE(Near(Composed(40, 40), QColor(Qt::red)));
  EXPECT_EQ(fading.Count(EXM_TRANSITIONPAINT), framePaints) << "no transition frame without a snapshot";
}

TEST_F(CompositionTest, ACrossFadeReskinReachesFullAlphaInFiveSteps) {
  AttachLayered(0xFFFFFF, 255, FrameStyle::kSquare);
  ShowWindow(window, SW_SHOW);
  host.Present();
  ASSERT_TRUE(Near(PresentedImage(window).pixelColor(150, 100), QColor(Qt::white)));
  host.SetBackground(std::nullopt, 0x000000, 1);  // to black
  EXPECT_TRUE(host.Frozen());
  std::vector<int> seen;
  ASSERT_TRUE(PumpUntil(
      [&] {
        const int red = PresentedImage(window).pixelColor(150, 100).red();
        if (seen.empty() || seen.back() != red) seen.push_back(red);
        return !host.Frozen();
      },
      5000));
  // A layered window fades from its old look: white, then 51 more of the black at each of five ticks.
  ASSERT_EQ(seen.size(), 6u);
  const int expected[] = {254, 203, 153, 102, 51, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(seen[i], expected[i], 2) << "tick " << i;
}

TEST_F(CompositionTest, CloseFadeEndsWithATransparentWindowBeforeItIsHidden) {
  AttachLayered(0x808080, 255, FrameStyle::kRounded);
  ShowWindow(window, SW_SHOW);
  host.CloseAnimation(CloseEffect::kFade);
  int maxAlphaWhenClosing = -1;
  bool visibleWhenClosing = true;
  // The host passes WM_CLOSE on once its animation has played and it has hidden the window.
  spy = [&](Hwnd w, std::uint32_t m, WParam, LParam) {
    if (m != WM_CLOSE) return;
    visibleWhenClosing = IsWindowVisible(w);
    const QImage shown = PresentedImage(w);
    maxAlphaWhenClosing = 0;
    for (int y = 0; y < shown.height(); y += 7) {
      for (int x = 0; x < shown.width(); x += 7) {
        maxAlphaWhenClosing = std::max(maxAlphaWhenClosing, qAlpha(shown.pixel(x, y)));
      }
    }
  };
  PostMessage(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }, 3000));
  EXPECT_EQ(maxAlphaWhenClosing, 0);
  EXPECT_FALSE(visibleWhenClosing);
}

TEST_F(CompositionTest, ARoundedLayeredSkinHasTransparentCornersAndAShadow) {
  AttachLayered(0xFFFFFF, 255, FrameStyle::kRounded);
  const QImage& composed = host.Composition();
  EXPECT_EQ(composed.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(composed.pixelColor(1, 1).alpha(), 0);
  EXPECT_EQ(composed.pixelColor(298, 198).alpha(), 0);
  EXPECT_GT(composed.pixelColor(150, 100).alpha(), 250);
  // The shadow's outlines at the middle of the left edge, from the frame outwards.
  const int alphas[] = {composed.pixelColor(5, 100).alpha(), composed.pixelColor(4, 100).alpha(),
                        composed.pixelColor(3, 100).alpha(), composed.pixelColor(2, 100).alpha()};
  EXPECT_NEAR(alphas[0], 45, 3);
  EXPECT_NEAR(alphas[1], 25, 3);
  EXPECT_NEAR(alphas[2], 10, 3);
  EXPECT_NEAR(alphas[3], 5, 3);
  // An element in the corner is cut by the rounded clip.
  testing::ProbeElement corner(Qt::red);
  corner.Create(window, QRectF(0, 0, 30, 30), kKindLabel);
  PumpUntil([] { return false; }, 30);
  EXPECT_NE(host.Composition().pixelColor(6, 6), QColor(Qt::red)) << "outside the clip: the frame stays";
  EXPECT_NE(host.Composition().pixelColor(20, 6), QColor(Qt::red));
  EXPECT_EQ(host.Composition().pixelColor(15, 15), QColor(Qt::red));
}

}  // namespace
}  // namespace qingli::ui

namespace qingli::ui {
namespace {

using namespace platform;
using testing::ProbeElement;
using testing::PumpUntil;

class FrozenHostTest : public testing::HostTest {};

TEST_F(FrozenHostTest, AMoveDuringACrossFadeDoesNotWaitAndShowsOnceTheFadeEnds) {
  AttachLayered(0xFFFFFF, 255, FrameStyle::kSquare);
  ProbeElement element(Qt::red);
  element.Create(window, QRectF(20, 20, 30, 30), kKindLabel);
  PumpUntil([] { return false; }, 20);
  host.SetBackground(std::nullopt, 0xFFFFFF, 1);
  ASSERT_TRUE(host.Frozen());
  element.Move(100, 100);  // on the window's thread, while frozen: must return
  EXPECT_EQ(element.Bounds(), QRectF(100, 100, 30, 30));
  ASSERT_TRUE(PumpUntil([&] { return !host.Frozen(); }));
  PumpUntil([] { return false; }, 20);
  EXPECT_EQ(Composed(110, 110), QColor(Qt::red));
  EXPECT_NE(Composed(30, 30), QColor(Qt::red)) << "the old place is repainted too";
}

TEST_F(FrozenHostTest, ShowingWithAnEffectEndsWithTheComposedWindow) {
  AttachLayered(0x336699, 250, FrameStyle::kRounded);
  host.Show(ShowEffect::kFade, 30);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(host.Frozen());
  EXPECT_EQ(PresentedImage(window).pixelColor(150, 100), host.Composition().pixelColor(150, 100));
  EXPECT_TRUE(GetWindowExStyle(window) & WS_EX_LAYERED) << "a layered window stays layered";
}

// The background counts as dark where more than four of nine samples under the element are dark.
TEST_F(FrozenHostTest, IsBackgroundDarkSamplesTheSkinImage) {
  // A 100 x 100 picture, dark in its left `darkWidth` columns.
  const auto picture = [](int darkWidth) {
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(0, 0, darkWidth, 100, Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  };
  struct Case {
    int darkWidth;  // samples at x = 20, 50, 80
    bool dark;
  };
  for (const Case c : {Case{21, false}, Case{51, true}}) {
    const QByteArray bytes = picture(c.darkWidth);
    HostOptions options;
    options.backgroundImage =
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    options.styleFlags = ui::HostStyle::kNone;
    if (platform::IsWindow(window)) DestroyWindow(window);
    Attach(options);
    EXPECT_EQ(IsBackgroundDark(window, QRectF(0, 0, 100, 100)), c.dark) << c.darkWidth;
  }
  HostOptions plain;
  plain.backgroundColour = 0x202020;
  plain.styleFlags = ui::HostStyle::kNone;
  DestroyWindow(window);
  Attach(plain);
  EXPECT_TRUE(IsBackgroundDark(window, QRectF(0, 0, 10, 10))) << "without a picture, the colour decides";
}

// What the platform window shows once it is exposed, read from what it was given to present.
class ExposeTest : public testing::HostTest {
 protected:
  QColor Shown(int x, int y) const { return PresentedImage(window).pixelColor(x, y); }
};

TEST_F(ExposeTest, AnOrdinaryHostShownByTheWindowShowsItsComposition) {
  AttachPlain();
  ProbeElement element(Qt::red);
  element.Create(window, QRectF(20, 20, 40, 40), kKindLabel);
  // A new skin that is not presented: only the expose can bring it to the screen.
  host.SetBackground(std::nullopt, 0xFF0000, 2);  // blue
  ShowWindow(window, SW_SHOW);
  ASSERT_TRUE(PumpUntil([&] { return Near(Shown(150, 150), QColor(Qt::blue)); }))
      << "the expose showed " << Shown(150, 150).name().toStdString();
  EXPECT_TRUE(Near(Shown(30, 30), QColor(Qt::red)));
}

TEST_F(ExposeTest, ALayeredReskinWithAFadeShowsNothingNewBeforeTheFadeAndEndsWhole) {
  AttachLayered(0xFFFFFF, 255, FrameStyle::kSquare);
  ProbeElement element(Qt::green);
  element.Create(window, QRectF(20, 20, 40, 40), kKindLabel);
  ShowWindow(window, SW_SHOW);
  host.Present();
  PumpUntil([] { return false; }, 20);
  const QImage before = PresentedImage(window);
  host.SetBackground(std::nullopt, 0x000000, 1);  // to black, with a fade
  element.SetColour(Qt::blue);                    // a repaint before the fade's first step
  EXPECT_EQ(PresentedImage(window), before) << "nothing of the new look before the fade";
  ASSERT_TRUE(PumpUntil([&] { return !host.Frozen(); }, 15000));  // five 50 ms steps, slow under the sanitizers
  PumpUntil([] { return false; }, 20);
  EXPECT_TRUE(Near(Shown(30, 30), QColor(Qt::blue))) << "the repaint shows once the fade ends";
  EXPECT_EQ(PresentedImage(window), host.Composition());
}

TEST_F(ExposeTest, ALayeredWindowShowsOneWholeCompositionAfterASmallRepaint) {
  AttachLayered(0xFFFFFF, 255, FrameStyle::kSquare);
  ProbeElement element(Qt::green);
  element.Create(window, QRectF(20, 20, 40, 40), kKindLabel);
  ShowWindow(window, SW_SHOW);
  PumpUntil([] { return false; }, 20);            // exposed and presented
  host.SetBackground(std::nullopt, 0x000000, 2);  // black, composed but not presented
  ASSERT_TRUE(Near(Shown(150, 150), QColor(Qt::white)));
  element.SetColour(Qt::blue);
  PumpUntil([] { return false; }, 20);
  EXPECT_TRUE(Near(Shown(30, 30), QColor(Qt::blue)));
  EXPECT_TRUE(Near(Shown(150, 150), QColor(Qt::black))) << "the new skin goes with the repaint, not a piece of it";
  EXPECT_EQ(PresentedImage(window), host.Composition());
}

}  // namespace
}  // namespace qingli::ui
