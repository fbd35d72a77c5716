/*
 * Exercises how platform windows behave through their messages: creation and destruction notices,
 * creation refused by a handler, destruction order of owned windows, procedure replacement, named
 * properties, text and style change notices, maximize, minimize and restore with WM_GETMINMAXINFO,
 * default closing, and pixel presentation. Most tests build a WindowProbe, which records the
 * messages it receives and lets a hook answer some of them. They send or post messages and then
 * check its records through Of and received. Tests that fix the work area set it back at their
 * end, so later tests see the screen's own.
 */
#include "ui/platform/Window.h"

#include <gtest/gtest.h>

#include "tests/support/WindowProbe.h"
#include "ui/platform/SystemServices.h"

namespace qingli::platform {
namespace {

using testing::PumpUntil;
using testing::WindowProbe;

TEST(Window, CreationSendsCreateAndDestructionKillsTheHandle) {
  std::vector<std::uint32_t> classSaw;
  WindowClass windowClass;
  windowClass.name = "creation probe";
  // The class procedure records every message and hands each one to DefWindowProc.
  windowClass.proc = [&](Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) -> LResult {
    classSaw.push_back(message);
    return DefWindowProc(window, message, wParam, lParam);
  };
  ASSERT_TRUE(RegisterWindowClass(windowClass));
  const Hwnd window = CreateWindowEx(0, "creation probe", "t", WS_POPUP, 0, 0, 50, 50, 0);
  ASSERT_NE(window, 0u);
  // WM_CREATE is sent before CreateWindowEx returns, and it is the only message recorded by then.
  EXPECT_EQ(classSaw, std::vector<std::uint32_t>{WM_CREATE});
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(DestroyWindow(window));
  // Destruction delivers WM_DESTROY and then WM_NCDESTROY, in that order, and nothing in between.
  EXPECT_EQ(classSaw, (std::vector<std::uint32_t>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(window));
  // A second destroy of a handle that is already gone fails instead of sending messages again.
  EXPECT_FALSE(DestroyWindow(window));
  EXPECT_EQ(CreateWindowEx(0, "no such class", "t", WS_POPUP, 0, 0, 50, 50, 0), 0u);
}

TEST(Window, ACreateHandlerThatRefusesFailsTheCreation) {
  WindowClass windowClass;
  windowClass.name = "refusing probe";
  windowClass.proc = [](Hwnd, std::uint32_t message, WParam, LParam) -> LResult {
    // Answering WM_CREATE with -1 makes CreateWindowEx return handle 0.
    return message == WM_CREATE ? -1 : 0;
  };
  RegisterWindowClass(windowClass);
  EXPECT_EQ(CreateWindowEx(0, "refusing probe", "t", WS_POPUP, 0, 0, 50, 50, 0), 0u);
}

TEST(Window, OwnedWindowsAreDestroyedFirst) {
  // The owner is on the heap so that reset() can destroy it in the middle of the test.
  auto owner = std::make_unique<WindowProbe>();
  std::vector<Hwnd> order;
  WindowProbe owned({0, 0, 10, 10}, 0, owner->handle);
  owned.hook = [&](std::uint32_t message, WParam, LParam) -> LResult {
    if (message == WM_DESTROY) order.push_back(owned.handle);
    return -1;
  };
  // The owner's hook runs while the owner probe is being destroyed, so it records a copy of the
  // handle rather than reading the probe.
  const Hwnd ownerHandle = owner->handle;
  owner->hook = [&](std::uint32_t message, WParam, LParam) -> LResult {
    if (message == WM_DESTROY) order.push_back(ownerHandle);
    return -1;
  };
  EXPECT_EQ(GetParent(owned.handle), ownerHandle);
  owner.reset();
  EXPECT_EQ(order, (std::vector<Hwnd>{owned.handle, ownerHandle}));
  EXPECT_FALSE(IsWindow(owned.handle));
}

TEST(Window, AReplacedProcedureHandsOnWhatItLeavesAlone) {
  WindowProbe probe;
  const std::uint32_t kMine = WM_USER + 7;
  // Setting an empty procedure returns the probe's own. The new procedure forwards to it with
  // CallWindowProc for everything it does not handle.
  const WindowProc previous = SetWindowProc(probe.handle, WindowProc());  // take out the probe's own
  std::vector<std::uint32_t> mine;
  SetWindowProc(probe.handle, [&](Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) -> LResult {
    if (message == kMine) {
      mine.push_back(message);
      return 5;
    }
    return CallWindowProc(previous, window, message, wParam, lParam);
  });
  // kMine is answered with 5 by the new procedure and never reaches the probe. WM_USER + 8 is
  // passed through, so it is the only message the probe records.
  EXPECT_EQ(SendMessage(probe.handle, kMine, 0, 0), 5);
  EXPECT_EQ(SendMessage(probe.handle, WM_USER + 8, 0, 0), 0);
  EXPECT_EQ(mine.size(), 1u);
  ASSERT_EQ(probe.received.size(), 1u);
  EXPECT_EQ(probe.received[0].message, WM_USER + 8u);
}

TEST(Window, PropertiesAreNamedValues) {
  WindowProbe probe;
  EXPECT_EQ(GetProp(probe.handle, "Ex_Wnd_Control"), 0);
  EXPECT_TRUE(SetProp(probe.handle, "Ex_Wnd_Control", 1234));
  EXPECT_TRUE(SetProp(probe.handle, "Ex_Wnd_Flags", 3));
  EXPECT_EQ(GetProp(probe.handle, "Ex_Wnd_Control"), 1234);
  // Property names must match exactly, including case.
  EXPECT_EQ(GetProp(probe.handle, "ex_wnd_control"), 0) << "names are exact";
  // RemoveProp gives back the removed value and leaves the other properties alone.
  EXPECT_EQ(RemoveProp(probe.handle, "Ex_Wnd_Control"), 1234);
  EXPECT_EQ(GetProp(probe.handle, "Ex_Wnd_Control"), 0);
  EXPECT_EQ(GetProp(probe.handle, "Ex_Wnd_Flags"), 3);
  EXPECT_FALSE(SetProp(0, "x", 1));
}

TEST(Window, TextAndStyleChangesReachTheProcedure) {
  WindowProbe probe;
  // The text bytes come back unchanged, and setting them sends exactly one WM_SETTEXT.
  EXPECT_TRUE(SetWindowText(probe.handle, "\xC7\xE0\xC0\xF9"));
  EXPECT_EQ(GetWindowText(probe.handle), "\xC7\xE0\xC0\xF9");
  ASSERT_EQ(probe.Of(WM_SETTEXT).size(), 1u);

  SetWindowStyle(probe.handle, GetWindowStyle(probe.handle) | WS_THICKFRAME);
  EXPECT_TRUE(GetWindowStyle(probe.handle) & WS_THICKFRAME);
  EXPECT_EQ(probe.Of(WM_STYLECHANGED).size(), 1u);
  // Each style setter sends one WM_STYLECHANGED. The extended style is replaced as a whole, not
  // OR-ed in.
  SetWindowExStyle(probe.handle, WS_EX_LAYERED);
  EXPECT_EQ(GetWindowExStyle(probe.handle), WS_EX_LAYERED);
  EXPECT_EQ(probe.Of(WM_STYLECHANGED).size(), 2u);
}

TEST(Window, MaximizeTakesTheSizeThatGetMinMaxInfoGivesAndRestoreReturns) {
  SetWorkAreaForTesting(Rect{0, 0, 1920, 1040});
  WindowProbe probe({100, 100, 300, 200});
  probe.hook = [](std::uint32_t message, WParam, LParam lParam) -> LResult {
    if (message != WM_GETMINMAXINFO) return -1;
    auto* info = reinterpret_cast<MinMaxInfo*>(lParam);
    EXPECT_EQ(info->maxSize, (Point{1920, 1040})) << "the work area is proposed";
    // Growing the proposed size by 14 and moving it by -7 lets the frame pass each edge by 7: (-7,
    // -7, 1934, 1054).
    info->maxSize = {info->maxSize.x + 14, info->maxSize.y + 14};
    info->maxPosition = {info->maxPosition.x - 7, info->maxPosition.y - 7};
    return 0;
  };
  ShowWindow(probe.handle, SW_SHOW);
  SendMessage(probe.handle, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(IsZoomed(probe.handle));
  EXPECT_EQ(GetWindowRect(probe.handle), (Rect{-7, -7, 1934, 1054}));
  ASSERT_FALSE(probe.Of(WM_SIZE).empty());
  EXPECT_EQ(probe.Of(WM_SIZE).back().wParam, SIZE_MAXIMIZED);

  SendMessage(probe.handle, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsZoomed(probe.handle));
  // Restore goes back to the rectangle held before maximizing.
  EXPECT_EQ(GetWindowRect(probe.handle), (Rect{100, 100, 300, 200}));

  SendMessage(probe.handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(probe.handle));
  EXPECT_EQ(probe.Of(WM_SIZE).back().wParam, SIZE_MINIMIZED);
  ShowWindow(probe.handle, SW_RESTORE);
  EXPECT_FALSE(IsIconic(probe.handle));
  SetWorkAreaForTesting(std::nullopt);
}

TEST(Window, MaximizeCoversAWorkAreaThatDoesNotStartAtTheOrigin) {
  // With no hook, maximizing covers exactly the work area, including its offset origin.
  SetWorkAreaForTesting(Rect{100, 32, 1180, 768});  // panels on the left and at the top
  WindowProbe probe({300, 300, 300, 200});
  ShowWindow(probe.handle, SW_SHOW);
  SendMessage(probe.handle, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(GetWindowRect(probe.handle), (Rect{100, 32, 1180, 768}));
  SetWorkAreaForTesting(std::nullopt);
}

TEST(Window, CloseDestroysByDefault) {
  WindowProbe probe;
  PostMessage(probe.handle, WM_CLOSE, 0, 0);
  // Nothing handles WM_CLOSE, so the default destroys the window; PumpUntil runs the events that
  // deliver the posted message.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(probe.handle); }));
}

TEST(Window, PresentedPixelsKeepAlphaOnlyWhenLayered) {
  for (const bool layered : {false, true}) {
    WindowProbe probe({0, 0, 20, 10}, layered ? WS_EX_LAYERED : 0);
    QImage surface(20, 10, QImage::Format_ARGB32_Premultiplied);
    // A transparent surface with a single opaque red pixel at (3, 4).
    surface.fill(Qt::transparent);
    surface.setPixelColor(3, 4, QColor(255, 0, 0, 255));
    PresentImage(probe.handle, surface, {0, 0, 20, 10});
    const QImage shown = PresentedImage(probe.handle);
    ASSERT_EQ(shown.size(), QSize(20, 10));
    EXPECT_EQ(shown.pixelColor(3, 4), QColor(255, 0, 0, 255));
    // Transparent pixels keep alpha 0 only on a layered window; an ordinary window shows them as
    // opaque.
    EXPECT_EQ(shown.pixelColor(0, 0).alpha(), layered ? 0 : 255) << (layered ? "layered" : "ordinary");
  }
}

}  // namespace
}  // namespace qingli::platform
