// Pictures on a real host: the draw modes, background and border by the composed pixels, and animated GIFs
// played on the host window's timer by a clock the test moves.
#include "ui/elements/picture/Picture.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <optional>
#include <vector>

#include "tests/support/HostFixture.h"
#include "tests/support/TestImages.h"
#include "ui/elements/list/ImageList.h"
#include "ui/gfx/Graphics.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {
namespace {

using testing::Bytes;
using testing::EncodeGif;
using testing::EncodePng;
using testing::kGifBlue;
using testing::kGifGreen;
using testing::kGifRed;

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

// A picture that counts the timer ticks it hears.
class ProbePicture : public Picture {
 public:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override {
    if (code == platform::WM_TIMER) ++ticks;
    return Picture::HandleMessage(code, wParam, lParam);
  }
  int ticks = 0;
};

class PictureTest : public testing::HostTest {
 protected:
  void SetUp() override { AttachPlain(); }
  void TearDown() override {
    picture.reset();
    testing::HostTest::TearDown();
  }

  ProbePicture& Make(const Bytes& bytes, PictureOptions options = {}, QRectF bounds = QRectF(10, 10, 20, 20)) {
    picture = std::make_unique<ProbePicture>();
    EXPECT_NE(picture->Create(window, bounds, bytes, options), ElementHandle());
    return *picture;
  }
  // The middle of the picture as the window shows it.
  QColor Shown() const { return Composed(20, 20); }
  // What the picture last drew, whatever the host composes (a disabled element is composed faded).
  QColor Drawn() { return picture->Bitmap().pixelColor(10, 10); }
  // Whether the picture's frame timer is armed; stops it when it is.
  bool TimerArmed() { return platform::KillTimer(window, picture->Handle().Value()); }

  platform::ManualClock clock;
  std::unique_ptr<ProbePicture> picture;
};

// Red for 10, green for 20, blue for 0 hundredths.
Bytes ThreeFrames() { return EncodeGif(4, 4, {{kGifRed, 10}, {kGifGreen, 20}, {kGifBlue, 0}}); }

TEST_F(PictureTest, EachFrameShowsForTheDelayOfTheFrameThatFollowsIt) {
  struct Case {
    bool fixZeroDelays;
    // (time in ms, colour shown from then on)
    std::vector<std::pair<int, QColor>> timeline;
  };
  const Case cases[] = {
      // The zero delay counts as 10: frame 1 waits for frame 2's 20, frames 2 and 3 for 10 each.
      {true, {{0, kRed}, {200, kGreen}, {300, kBlue}, {400, kRed}, {600, kGreen}}},
      // Unfixed, the zero still never makes a busy timer: frame 2 stays the shortest time a timer has, 10 ms.
      {false, {{0, kRed}, {200, kGreen}, {210, kBlue}, {310, kRed}, {510, kGreen}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixZeroDelays);
    const std::uint64_t start = clock.Now();
    Make(ThreeFrames(), {.fixZeroDelays = c.fixZeroDelays});
    EXPECT_EQ(picture->FrameCount(), 3);
    for (std::size_t i = 0; i < c.timeline.size(); ++i) {
      const auto [at, colour] = c.timeline[i];
      SCOPED_TRACE(at);
      clock.Advance(start + at - clock.Now());
      EXPECT_TRUE(Near(Shown(), colour)) << Shown().name().toStdString();
      if (i + 1 == c.timeline.size()) break;
      clock.Advance(c.timeline[i + 1].first - at - 1);
      EXPECT_TRUE(Near(Shown(), colour)) << "until a millisecond before the next frame";
    }
  }
}

TEST_F(PictureTest, AStillImagePaintsOnceAndArmsNoTimer) {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(kBlue);
  Make(EncodePng(image));
  EXPECT_TRUE(Near(Shown(), kBlue));
  EXPECT_EQ(picture->FrameCount(), 1);
  clock.Advance(1000);
  EXPECT_EQ(picture->ticks, 0);
  EXPECT_FALSE(TimerArmed());
  // Showing it again draws it again, still without a timer.
  picture->Visible(false);
  picture->Visible(true);
  EXPECT_TRUE(Near(Shown(), kBlue));
  EXPECT_FALSE(TimerArmed());
}

TEST_F(PictureTest, ADisabledAnimationKeepsItsFrameAndStartsOverWhenEnabled) {
  Make(ThreeFrames(), {.fixZeroDelays = true});
  clock.Advance(200);
  EXPECT_TRUE(Near(Drawn(), kGreen));
  picture->Disabled(true);
  clock.Advance(450);  // ticks at 300, 400, 500, 600 only count on
  EXPECT_TRUE(Near(Drawn(), kGreen));
  EXPECT_GE(picture->ticks, 4);
  picture->Disabled(false);
  clock.Advance(50);  // the next tick, at 700: the counter ran past the last frame
  EXPECT_TRUE(Near(Drawn(), kRed));
  clock.Advance(200);
  EXPECT_TRUE(Near(Drawn(), kGreen));
}

TEST_F(PictureTest, StoppingTheAnimationShowsTheFirstFrameAndTheNextTickStopsTheTimer) {
  Make(ThreeFrames(), {.fixZeroDelays = true});
  clock.Advance(200);
  ASSERT_TRUE(Near(Shown(), kGreen));
  EXPECT_FALSE(picture->Animate(false));
  EXPECT_TRUE(Near(Shown(), kRed));
  clock.Advance(1000);
  EXPECT_TRUE(Near(Shown(), kRed));
  EXPECT_FALSE(TimerArmed());

  // Starting again begins at frame 1, which stays for frame 2's delay.
  EXPECT_TRUE(picture->Animate(true));
  EXPECT_TRUE(Near(Shown(), kRed));
  clock.Advance(199);
  EXPECT_TRUE(Near(Shown(), kRed));
  clock.Advance(1);
  EXPECT_TRUE(Near(Shown(), kGreen));
}

TEST_F(PictureTest, AnImageChangeWithATransitionHoldsTheFramesUntilItFinishes) {
  QImage white(4, 4, QImage::Format_ARGB32);
  white.fill(kWhite);
  Make(EncodePng(white));
  const Bytes gif = ThreeFrames();
  EXPECT_EQ(picture->Image(gif, PictureTransition{.style = 0, .frames = 5, .interval = 60}), gif);
  EXPECT_EQ(picture->Image(), gif);
  EXPECT_TRUE(Near(Drawn(), kRed));
  clock.Advance(200);  // frame 2 falls due, but the cross-fade runs until 300
  EXPECT_TRUE(Near(Drawn(), kRed));
  clock.Advance(100);
  EXPECT_EQ(picture->TransitionFrames(), 0) << "the transition has finished";
  EXPECT_TRUE(Near(Shown(), kRed));
  clock.Advance(100);  // the timer's next tick
  EXPECT_TRUE(Near(Drawn(), kGreen));
  EXPECT_TRUE(Near(Shown(), kGreen));
}

TEST_F(PictureTest, FramesOfAFileThatListsNoDelaysShowForTenHundredths) {
  Make(EncodeGif(4, 4, {{kGifRed, -1}, {kGifGreen, -1}, {kGifBlue, -1}}));
  ASSERT_EQ(picture->FrameCount(), 3);
  EXPECT_EQ(picture->FrameDelays(), std::vector<int>{10}) << "one delay for three frames";
  const std::pair<int, QColor> timeline[] = {{99, kRed}, {100, kGreen}, {199, kGreen}, {200, kBlue}, {300, kRed}};
  for (const auto& [at, colour] : timeline) {
    clock.Advance(static_cast<std::uint64_t>(at) - clock.Now());
    EXPECT_TRUE(Near(Shown(), colour)) << at;
  }
}

TEST_F(PictureTest, ReplacingAStillImageWithAnAnimatedOneStartsItsTimerAndBack) {
  QImage white(4, 4, QImage::Format_ARGB32);
  white.fill(kWhite);
  Make(ThreeFrames(), {.fixZeroDelays = true});
  picture->Image(EncodePng(white));
  EXPECT_TRUE(Near(Shown(), kWhite));
  clock.Advance(1000);
  EXPECT_TRUE(Near(Shown(), kWhite));
  EXPECT_FALSE(TimerArmed()) << "the animated image's timer stops at its next tick";
}

// A 4 x 4 image: a blue ring around a red 2 x 2 centre.
QImage Ringed() {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(kBlue);
  for (int y = 1; y < 3; ++y) {
    for (int x = 1; x < 3; ++x) image.setPixel(x, y, qRgb(255, 0, 0));
  }
  return image;
}

TEST_F(PictureTest, FourDrawModes) {
  struct Probe {
    QPoint at;  // in the 12 x 12 picture
    QColor colour;
  };
  struct Case {
    const char* name;
    int drawMode;
    NineGridCentre centre;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"natural", kDrawNatural, {}, {{{0, 0}, kBlue}, {{2, 2}, kRed}, {{3, 3}, kBlue}, {{6, 6}, kWhite}}},
      {"stretched", kDrawStretched, {}, {{{0, 0}, kBlue}, {{6, 6}, kRed}, {{11, 11}, kBlue}, {{11, 0}, kBlue}}},
      {"centred", kDrawCentred, {}, {{{1, 1}, kWhite}, {{4, 4}, kBlue}, {{5, 6}, kRed}, {{10, 10}, kWhite}}},
      {"nine-grid",
       kDrawNineGrid,
       {1, 1, 3, 3},
       {{{0, 0}, kBlue}, {{1, 1}, kRed}, {{10, 10}, kRed}, {{11, 11}, kBlue}, {{6, 0}, kBlue}, {{0, 6}, kBlue}}},
      {"nine-grid without a centre", kDrawNineGrid, {2, 2, 2, 3}, {{{2, 2}, kRed}, {{6, 6}, kWhite}}},
      {"unknown", 7, {}, {{{0, 0}, kWhite}, {{6, 6}, kWhite}}},
  };
  const Bytes png = EncodePng(Ringed());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Make(png, {.drawMode = c.drawMode, .nineGridCentre = c.centre}, QRectF(40, 50, 12, 12));
    for (const Probe& probe : c.probes) {
      const QColor shown = Composed(40 + probe.at.x(), 50 + probe.at.y());
      EXPECT_TRUE(Near(shown, probe.colour))
          << "at " << probe.at.x() << "," << probe.at.y() << ": " << shown.name().toStdString();
    }
  }
}

TEST_F(PictureTest, BackgroundBorderAndTheKeyboardFocusOutline) {
  const std::uint32_t green = ToArgb(0x00FF00);
  Make({}, {.backColor = green, .border = kBorderSolid});
  EXPECT_EQ(picture->CurrentFrame(), 0) << "no image";
  EXPECT_TRUE(Near(Shown(), kGreen)) << "the background shows without an image";
  EXPECT_TRUE(Near(Composed(20, 10), QColor(100, 100, 100))) << "the solid border";
  EXPECT_TRUE(Near(Composed(10, 20), QColor(100, 100, 100)));

  EXPECT_EQ(picture->BackColor(ToArgb(0x0000FF)), ToArgb(0x0000FF));
  EXPECT_TRUE(Near(Shown(), kRed));

  // Focus from the keyboard adds the dashed outline over the border, and it goes with the focus; focus from the
  // mouse shows none.
  const QColor border = Composed(11, 10);
  host.SetFocus(picture->Handle(), true);
  EXPECT_LT(Composed(11, 10).lightness(), border.lightness() - 10) << "a dash of the outline";
  Picture other;
  other.Create(window, QRectF(100, 100, 20, 20), {}, {.border = kBorderSolid});
  host.SetFocus(other.Handle(), true);
  EXPECT_EQ(Composed(11, 10), border);
  host.SetFocus(picture->Handle(), false);
  EXPECT_EQ(Composed(11, 10), border);
}

TEST_F(PictureTest, AnImageThatDoesNotDecodeClearsTheOldOne) {
  QImage blue(4, 4, QImage::Format_ARGB32);
  blue.fill(kBlue);
  Make(EncodePng(blue));
  ASSERT_TRUE(Near(Shown(), kBlue));
  const Bytes garbage = {1, 2, 3};
  picture->Image(garbage);
  EXPECT_EQ(picture->FrameCount(), 0);
  EXPECT_TRUE(Near(Shown(), kWhite));
  picture->Image({});
  EXPECT_TRUE(picture->Image().empty());
}

TEST_F(PictureTest, DestroyingStopsTheTimerAndLetsGoOfTheImage) {
  Make(ThreeFrames());
  const ElementHandle handle = picture->Handle();
  picture->Destroy();
  EXPECT_FALSE(platform::KillTimer(window, handle.Value()));
  EXPECT_TRUE(picture->Image().empty());
  EXPECT_EQ(picture->FrameCount(), 0);
  EXPECT_TRUE(picture->FrameDelays().empty());
  clock.Advance(1000);
  EXPECT_TRUE(Near(Shown(), kWhite));
}

TEST_F(PictureTest, AnIconKeepsItsSoftEdges) {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(qRgba(255, 0, 0, 128));
  picture = std::make_unique<ProbePicture>();
  ASSERT_NE(picture->CreateFromIcon(window, QRectF(10, 10, 16, 16), icon), ElementHandle());
  EXPECT_EQ(picture->FrameCount(), 1);
  EXPECT_EQ(picture->FrameDelays(), std::vector<int>{10});
  EXPECT_EQ(picture->Bitmap().pixelColor(8, 8).alpha(), 128);
  // Half red over the white skin.
  EXPECT_TRUE(Near(Composed(18, 18), QColor(255, 127, 127), 2)) << Composed(18, 18).name().toStdString();
}

// The host's caption icon is drawn as a picture made from the window's icon.
TEST_F(PictureTest, TheCaptionIconLooksLikeAPictureOfTheWindowIcon) {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  {
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 120, 200));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
  }
  ExHostWindow captioned;
  const platform::Hwnd other = CreateFrameworkWindow({.x = 0, .y = 0, .width = 200, .height = 80});
  platform::SetWindowIcon(other, false, icon);
  HostOptions options;
  options.backgroundColour = 0xFFFFFF;
  options.styleFlags = HostStyle::kIcon;
  ASSERT_EQ(captioned.Create(other, options), 1);
  const ElementHandle iconElement = FindElement(other, 0, 0, kKindPicture, true);
  ExElement* element = FindElementByHandle(iconElement);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->Bounds(), QRectF(11, 11, 16, 16));
  EXPECT_FALSE(element->IsFocusable());

  picture = std::make_unique<ProbePicture>();
  ASSERT_NE(picture->CreateFromIcon(window, QRectF(11, 11, 16, 16), icon), ElementHandle());
  EXPECT_EQ(element->Bitmap(), picture->Bitmap());
  EXPECT_GT(element->Bitmap().pixelColor(1, 8).alpha(), 0);
  EXPECT_LT(element->Bitmap().pixelColor(1, 8).alpha(), 255) << "an antialiased edge";
  platform::DestroyWindow(other);
}

// The list's icons go through the same conversion.
TEST(ImageListIconTest, AnIconIsConvertedAsAPictureConvertsIt) {
  QImage soft(16, 16, QImage::Format_ARGB32);
  soft.fill(qRgba(0, 0, 255, 100));
  QImage palette(16, 16, QImage::Format_Indexed8);
  palette.setColorTable({qRgba(0, 0, 0, 0), qRgb(0, 128, 0)});
  palette.fill(1);
  ImageList icons(16, 16);
  EXPECT_EQ(icons.AddIcon(soft), 0);
  EXPECT_EQ(icons.AddIcon(palette), 1);
  EXPECT_EQ(icons.AddIcon(QImage()), -1);
  ASSERT_EQ(icons.Count(), 2);
  EXPECT_EQ(icons.At(0)->Bitmap(), IconToBitmap(soft));
  EXPECT_EQ(icons.At(0)->Bitmap().pixelColor(3, 3).alpha(), 100);
  EXPECT_EQ(icons.At(1)->Bitmap().pixel(3, 3), qRgb(0, 128, 0));
}

}  // namespace
}  // namespace qingli::ui
