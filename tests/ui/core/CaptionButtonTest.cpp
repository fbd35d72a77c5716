/*
 * Tests the caption buttons of a host with close, maximize and minimize buttons. Each test
 * attaches a fresh square-framed host and shows it, then drives a button with click, enter or
 * leave events and checks the window's state or the button's bitmap. Looks are checked against
 * regions of the shared caption image. Later clicks go through the loop, so results are waited for
 * with PumpUntil or PumpPosted.
 */
#include "ui/core/CaptionButton.h"

#include <gtest/gtest.h>

#include "tests/support/HostFixture.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::PumpUntil;

class CaptionButtonTest : public testing::HostTest {
 protected:
  void SetUp() override {
    HostOptions options;
    options.backgroundColour = 0x604020;
    options.styleFlags = ui::HostStyle::kClose | ui::HostStyle::kMaximize | ui::HostStyle::kMinimize;
    options.frameStyle = ui::FrameStyle::kSquare;
    Attach(options);
    ShowWindow(window, SW_SHOW);
  }
  // Looks the button up by role on every call, so a reference taken here stays tied to the host's
  // own button; a role the host lacks throws, failing the test instead of returning nothing.
  ExCaptionButton& Button(CaptionRole role) {
    for (const auto& button : host.CaptionButtons()) {
      if (button->Role() == role) return *button;
    }
    throw std::logic_error("no such button");
  }
  // Whether the button's bitmap is the caption image's look at (x, 2).
  static bool ShowsLook(ExCaptionButton& button, int x) {
    // The look is taken from the caption image's strip: 18 rows from row 2, as wide as the
    // button's bitmap; ShowsLook(maximize, 120) compares columns 120 up to 120 plus that width.
    const QImage& strip = Framework::Globals().captionImage.Bitmap();
    const QImage look =
        strip.copy(x, 2, button.Bitmap().width(), 18).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Only the top-left 18 rows of the button's bitmap are compared, so anything the bitmap holds
    // below them is ignored.
    return button.Bitmap().copy(0, 0, look.width(), 18) == look;
  }
};

TEST_F(CaptionButtonTest, MaximizeAndRestoreSwapTheGlyph) {
  ExCaptionButton& maximize = Button(CaptionRole::kMaximize);
  EXPECT_TRUE(ShowsLook(maximize, 120));
  SendEventTo(maximize.Handle(), EXM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return IsZoomed(window); }));
  EXPECT_TRUE(ShowsLook(maximize, 207)) << "a zoomed window's button shows the restore glyph";
  SendEventTo(maximize.Handle(), EXM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(window); }));
  EXPECT_TRUE(ShowsLook(maximize, 120));
}

TEST_F(CaptionButtonTest, MinimizeOfAnIconicWindowDoesNothing) {
  ShowWindow(window, SW_MINIMIZE);
  // Clears what earlier events left, so the count below sees only what this click would send.
  received.clear();
  SendEventTo(Button(CaptionRole::kMinimize).Handle(), EXM_CLICK, 0, 0);
  testing::PumpPosted();  // a command would come posted
  EXPECT_EQ(CountReceived(WM_SYSCOMMAND), 0u);
  // Restoring first shows that the same click minimizes a window that is not iconic, so the
  // earlier zero comes from the iconic state.
  ShowWindow(window, SW_RESTORE);
  SendEventTo(Button(CaptionRole::kMinimize).Handle(), EXM_CLICK, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(window); }));
}

TEST_F(CaptionButtonTest, ADisabledCloseButtonDoesNotClose) {
  Button(CaptionRole::kClose).Disabled(true);
  SendEventTo(Button(CaptionRole::kClose).Handle(), EXM_CLICK, 0, 0);
  testing::PumpPosted();  // a close would come posted
  EXPECT_TRUE(IsWindow(window));
  Button(CaptionRole::kClose).Disabled(false);
  SendEventTo(Button(CaptionRole::kClose).Handle(), EXM_CLICK, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
}

TEST_F(CaptionButtonTest, HoverFadesInOverThreeFramesAndLeavingFadesOutOverFour) {
  ExCaptionButton& close = Button(CaptionRole::kClose);
  std::vector<int> done;
  // Records the frame count at each transition's end, so the vector's size tells how many fades
  // have finished.
  close.AddEventHandler(EXM_TRANSITIONDONE, EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) {
                          done.push_back(close.TransitionFrames());
                        }));
  DispatchEvent(close.Handle(), EXM_MOUSEENTER, 0, 0);
  EXPECT_EQ(close.TransitionFrames(), 3);
  EXPECT_TRUE(ShowsLook(close, 40)) << "the bitmap holds the new look at once";
  ASSERT_TRUE(PumpUntil([&] { return done.size() == 1; }));
  // Leaving starts a fade of its own with four frames, after the first fade has finished.
  DispatchEvent(close.Handle(), EXM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(close.TransitionFrames(), 4);
  ASSERT_TRUE(PumpUntil([&] { return done.size() == 2; }));
  EXPECT_TRUE(ShowsLook(close, 0));
  // Done, the button composes as its bitmap again.
  const QRectF bounds = close.Bounds();
  host.ComposeRect(bounds, false);
  // A pixel inside the button must be fully opaque in the host's composition once the fade has
  // ended.
  EXPECT_EQ(host.Composition().copy(bounds.toRect()).pixelColor(19, 9).alpha(), 255);
}

TEST_F(CaptionButtonTest, CaptionButtonsAreNotFocusable) {
  for (const auto& button : host.CaptionButtons()) {
    EXPECT_FALSE(button->Focusable());
    EXPECT_EQ(button->Kind(), kKindCaptionButton);
    EXPECT_EQ(DispatchEvent(button->Handle(), EXM_WANTPRESS, 0, 0), 0);
  }
}

}  // namespace
}  // namespace qingli::ui
