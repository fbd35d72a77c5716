/*
 * Tests for the host's window: attaching it with Create, turning style flags into caption buttons
 * and window styles, answering WM_GETMINMAXINFO from the work area, resizing, drawing the title,
 * destroying, and the message hook. Each test attaches the MainWindowLook options through the
 * fixture's Attach. It then drives the window with synchronous platform messages and checks the
 * host's composition, caption buttons and fields. The fixture records what the window receives
 * (received, CountReceived, controlAtEnd), and some checks read those records.
 */
#include "ui/core/HostWindow.h"

#include <gtest/gtest.h>

#include "tests/support/HostFixture.h"
#include "ui/core/CaptionButton.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::PumpUntil;

class HostWindowTest : public testing::HostTest {};

HostOptions MainWindowLook() {
  HostOptions options;
  options.backgroundColour = 0xF0F0F0;
  options.styleFlags = ui::HostStyle::kIcon | ui::HostStyle::kTitle | ui::HostStyle::kClose | ui::HostStyle::kMinimize;
  options.layeredAlpha = 250;
  options.frameStyle = ui::FrameStyle::kRounded;
  return options;
}

TEST_F(HostWindowTest, CreateOnAWindowItAlreadyOwnsChangesNothing) {
  Attach(MainWindowLook());
  const std::intptr_t control = GetProp(window, kPropControl);
  EXPECT_EQ(static_cast<std::uintptr_t>(control), host.Handle());
  const std::size_t buttons = host.CaptionButtons().size();
  // Create on a window the host already owns returns 0 and keeps its control property and caption
  // buttons.
  EXPECT_EQ(host.Create(window, {}), 0);
  EXPECT_EQ(GetProp(window, kPropControl), control);
  EXPECT_EQ(host.CaptionButtons().size(), buttons);
  // A handle that names no live window also returns 0.
  EXPECT_EQ(host.Create(0x12345, {}), 0) << "a dead window";
}

TEST_F(HostWindowTest, StyleFlagsShapeTheCaptionAndTheWindowStyle) {
  Attach(MainWindowLook());
  EXPECT_EQ(static_cast<int>(host.StyleFlags()), 23 | 512);
  // Only close and minimize get buttons, in that order from the right edge.
  ASSERT_EQ(host.CaptionButtons().size(), 2u);
  EXPECT_EQ(static_cast<int>(host.CaptionButtons()[0]->Role()), 4);
  EXPECT_EQ(static_cast<int>(host.CaptionButtons()[1]->Role()), 16);
  // Placed from the right edge: close at 300 - 5 - 12 - 28, minimize 28 further left.
  EXPECT_EQ(host.CaptionButtons()[0]->Bounds(), QRectF(255, 7, 39, 19));
  EXPECT_EQ(host.CaptionButtons()[1]->Bounds(), QRectF(227, 7, 28, 19));
  const std::uint32_t style = GetWindowStyle(window);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  // The style carries the minimize box only; no maximize box and no thick frame are set.
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(GetWindowExStyle(window) & WS_EX_LAYERED);
}

// The work area is set before attaching, so the host's answer is built from it.
TEST_F(HostWindowTest, MinMaxInfoComesFromTheCaptionAndTheWorkArea) {
  SetWorkAreaForTesting(Rect{0, 0, 1920, 1040});
  Attach(MainWindowLook());
  MinMaxInfo info{};
  SendMessage(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&info));
  EXPECT_EQ(info.minTrackSize, (Point{103, 38}));
  // The maximum size is the 1920 x 1040 work area widened by 7 on every side: 1920 + 14 = 1934 and
  // 1040 + 14 = 1054. This matches the maximum position of -7, -7.
  EXPECT_EQ(info.maxSize, (Point{1934, 1054}));
  EXPECT_EQ(info.maxPosition, (Point{-7, -7}));

  ShowWindow(window, SW_SHOW);
  ShowWindow(window, SW_MAXIMIZE);
  EXPECT_EQ(GetWindowRect(window), (Rect{-7, -7, 1934, 1054}));
  // Maximizing reallocates the composition to the new window size.
  EXPECT_EQ(host.Composition().size(), QSize(1934, 1054));
}

TEST_F(HostWindowTest, AResizeRendersTheSkinAgainAndPlacesTheCaptionFromTheNewEdge) {
  Attach(MainWindowLook());
  std::vector<QSize> resizes;
  // The routine hears the new client size once per resize.
  host.SetOnResize([&](Hwnd, int width, int height) { resizes.emplace_back(width, height); });
  MoveWindow(window, 100, 100, 400, 260);
  EXPECT_EQ(resizes, std::vector<QSize>{QSize(400, 260)});
  EXPECT_EQ(host.Composition().size(), QSize(400, 260));
  // The close button keeps its offset of 45 from the right edge: 255 at width 300 and 355 at width
  // 400.
  EXPECT_EQ(host.CaptionButtons()[0]->Bounds().x(), 400 - 45);
  // The skin's frame follows: the corner is transparent, the inside near the new bottom right is the skin.
  EXPECT_EQ(host.Composition().pixelColor(399, 259).alpha(), 0);
  EXPECT_GT(host.Composition().pixelColor(380, 240).alpha(), 200);
}

TEST_F(HostWindowTest, TheTitleFollowsTheWindowText) {
  Attach(MainWindowLook());
  // The region checked is where the title is drawn. Any change of pixels there counts as
  // redrawing.
  const QImage before = host.Composition().copy(QRect(30, 10, 100, 20));
  SetWindowText(window, "Qingli");
  EXPECT_EQ(GetWindowText(window), "Qingli");
  EXPECT_NE(host.Composition().copy(QRect(30, 10, 100, 20)), before) << "the title is drawn anew";
}

TEST_F(HostWindowTest, DestroyingTheWindowDestroysEveryElementAndDetaches) {
  Attach(MainWindowLook());
  testing::ProbeElement element, child;
  element.Create(window, QRectF(20, 40, 50, 50), kKindLabel);
  child.Create(element.Handle(), QRectF(25, 45, 10, 10), kKindLabel);
  const ExCaptionButton* close = host.CaptionButtons()[0].get();
  EXPECT_TRUE(close->IsLive());
  // Destroying the window destroys every element, children included, sends each one WM_DESTROY,
  // detaches the host and drops its caption buttons.
  DestroyWindow(window);
  EXPECT_FALSE(element.IsLive());
  EXPECT_FALSE(child.IsLive());
  EXPECT_EQ(element.Count(platform::WM_DESTROY), 1u);
  EXPECT_EQ(controlAtEnd, 0) << "Ex_Wnd_Control is gone by the window's last message";
  EXPECT_EQ(host.Window(), 0u);
  EXPECT_TRUE(host.CaptionButtons().empty());
}

TEST_F(HostWindowTest, TheMessageHookSeesEveryMessageFirst) {
  Attach(MainWindowLook());
  std::vector<std::uint32_t> hooked;
  host.SetMessageHook([&](Hwnd, std::uint32_t message, WParam, LParam) -> LResult {
    hooked.push_back(message);
    // Any answer other than 77, here -1, lets the message go on to the window, as WM_USER + 6
    // shows.
    return message == WM_USER + 5 ? 77 : -1;
  });
  EXPECT_EQ(SendMessage(window, WM_USER + 5, 0, 0), 77);
  EXPECT_EQ(CountReceived(WM_USER + 5), 0u) << "the hook's answer ends the message";
  SendMessage(window, WM_USER + 6, 0, 0);
  EXPECT_EQ(CountReceived(WM_USER + 6), 1u);
  EXPECT_EQ(hooked, (std::vector<std::uint32_t>{WM_USER + 5, WM_USER + 6}));
  host.SetMessageHook({});  // `hooked` goes before the window does
}

}  // namespace
}  // namespace qingli::ui
