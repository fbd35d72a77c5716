/*
 * Checks the globals set when the framework starts and how CreateFrameworkWindow places windows on
 * the work area. Also covers how PopupHook closes popups or passes keys on, depending on the role
 * stored under kPropFlags. The fixture's Popup gives a window a procedure that runs PopupHook
 * first and DefWindowProc only when the hook returns -1. That procedure records each WM_SYSCHAR,
 * and at WM_NCDESTROY any popup property still set. Tests set a test work area, and TearDown
 * clears it so that the next test sees the real one.
 */
#include "ui/core/FrameworkWindow.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "common/Gbk.h"
#include "tests/support/WindowProbe.h"
#include "ui/core/Framework.h"
#include "ui/platform/SystemServices.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::PumpUntil;

class FrameworkWindowTest : public ::testing::Test {
 protected:
  void TearDown() override { SetWorkAreaForTesting(std::nullopt); }

  // A framework window whose procedure is the popup hook and then the default; it notes the popup properties
  // that are left when the window is finally gone.
  Hwnd Popup(std::intptr_t role) {
    const Hwnd window = CreateFrameworkWindow({.title = "popup"});
    SetProp(window, kPropFlags, role);
    SetWindowProc(window, [this](Hwnd w, std::uint32_t message, WParam wParam, LParam lParam) -> LResult {
      if (message == WM_SYSCHAR) sysChars.push_back(wParam);
      if (message == WM_NCDESTROY) {
        for (const char* name :
             {kPropFlags, kPropMessageBox, kPropMenuHost, kPropMenuSub, kPropMenuActive, kPropMenuEvent}) {
          if (GetProp(w, name) != 0) leftProperties[w].push_back(name);
        }
      }
      // -1 means the hook did not handle the message.
      const LResult hooked = PopupHook(w, message, wParam, lParam);
      return hooked != -1 ? hooked : DefWindowProc(w, message, wParam, lParam);
    });
    return window;
  }

  std::vector<WParam> sysChars;
  std::map<Hwnd, std::vector<std::string>> leftProperties;
};

TEST_F(FrameworkWindowTest, StartingTheFrameworkSetsItsGlobals) {
  const FrameworkGlobals& globals = Framework::Globals();
  // The caption image is 729 x 20.
  EXPECT_EQ(ImageWidth(globals.captionImage), 729);
  EXPECT_EQ(ImageHeight(globals.captionImage), 20);
  EXPECT_EQ(globals.defaultCursor, IDC_ARROW);
  EXPECT_EQ(globals.osMajorVersion, 0);
  ASSERT_EQ(globals.editContextMenu.size(), 5u);
  EXPECT_EQ(globals.editContextMenu[0].text, Gbk("剪切(&T)"));
  EXPECT_EQ(globals.editContextMenu[3].kind, 1);
  EXPECT_EQ(globals.editContextMenu[4].id, 65);
  const WindowClass* windowClass = FindWindowClass(kFrameworkClass);
  ASSERT_NE(windowClass, nullptr);
  // The framework class is registered with CS_DBLCLKS.
  EXPECT_EQ(windowClass->style, CS_DBLCLKS);
}

TEST_F(FrameworkWindowTest, AWindowWithoutAPositionIsCentredOnTheWorkArea) {
  SetWorkAreaForTesting(Rect{0, 0, 1920, 1040});
  const Hwnd window = CreateFrameworkWindow({.title = Gbk("信息")});
  ASSERT_NE(window, 0u);
  // A window with no position is 380 x 250, centred: x = (1920 − 380) / 2 = 770, y = (1040 − 250)
  // / 2 = 395.
  EXPECT_EQ(GetWindowRect(window), (Rect{770, 395, 380, 250}));
  EXPECT_EQ(GetWindowStyle(window) & ~WS_VISIBLE, kFrameworkWindowStyle);
  EXPECT_EQ(GetClassName(window), kFrameworkClass);
  EXPECT_EQ(GetWindowText(window), Gbk("信息"));
  EXPECT_FALSE(IsWindowVisible(window));
  DestroyWindow(window);

  // Work areas that do not start at the origin: a panel at the top, a panel on the left.
  for (const auto& [area, expected] : {std::pair{Rect{0, 32, 1280, 768}, Rect{450, 291, 380, 250}},
                                       std::pair{Rect{100, 0, 1180, 800}, Rect{500, 275, 380, 250}}}) {
    // The offset is added to the centring. For the first area y = 32 + (768 − 250) / 2 = 291; for
    // the second x = 100 + (1180 − 380) / 2 = 500.
    SetWorkAreaForTesting(area);
    const Hwnd centred = CreateFrameworkWindow({});
    EXPECT_EQ(GetWindowRect(centred), expected);
    DestroyWindow(centred);
  }

  // Given bounds are kept as they are, and `.show` makes the window visible.
  const Hwnd placed = CreateFrameworkWindow({.x = 10, .y = 20, .width = 100, .height = 60, .show = true});
  EXPECT_EQ(GetWindowRect(placed), (Rect{10, 20, 100, 60}));
  EXPECT_TRUE(IsWindowVisible(placed));
  DestroyWindow(placed);
}

TEST_F(FrameworkWindowTest, HostOfWindowReadsTheControlProperty) {
  const Hwnd window = CreateFrameworkWindow({});
  // Returns 0 until kPropControl is set, then returns that property's value.
  EXPECT_EQ(HostOfWindow(window), 0);
  SetProp(window, kPropControl, 77);
  EXPECT_EQ(HostOfWindow(window), 77);
  DestroyWindow(window);
}

TEST_F(FrameworkWindowTest, EscapeClosesEveryPopup) {
  for (const std::intptr_t role : {kRolePopupMenu, kRoleDropDown, kRoleMessageBox}) {
    const Hwnd popup = Popup(role);
    SendMessage(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    // The close is posted, so the test pumps until the window is gone. No popup property may
    // remain at WM_NCDESTROY.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(popup); })) << "role " << role;
    EXPECT_TRUE(leftProperties[popup].empty()) << "role " << role << " keeps " << leftProperties[popup].front();
  }
}

TEST_F(FrameworkWindowTest, ADropDownClosesWhenItLosesActivation) {
  const Hwnd dropDown = Popup(kRoleDropDown);
  SendMessage(dropDown, WM_ACTIVATE, WA_ACTIVE, 0);
  // Posted messages are run first, so a posted close would already have destroyed the window.
  testing::PumpPosted();  // a close would come posted
  EXPECT_TRUE(IsWindow(dropDown));
  SendMessage(dropDown, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dropDown); }));
}

TEST_F(FrameworkWindowTest, AMenuChainStaysOpenWhileActivationMovesWithinIt) {
  const Hwnd first = Popup(kRolePopupMenu);
  const Hwnd sub = Popup(kRolePopupMenu);
  const Hwnd outside = CreateFrameworkWindow({});
  // Both menus name `first` as their menu host, and `first` names `sub` as its submenu, which
  // forms one chain.
  SetProp(first, kPropMenuHost, static_cast<std::intptr_t>(first));
  SetProp(sub, kPropMenuHost, static_cast<std::intptr_t>(first));
  SetProp(first, kPropMenuSub, static_cast<std::intptr_t>(sub));
  SetProp(first, kPropMenuEvent, 5);

  // Activation moving from `first` to `sub` stays within the chain, so nothing closes.
  SendMessage(first, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(sub));
  testing::PumpPosted();  // a close would come posted
  EXPECT_TRUE(IsWindow(first) && IsWindow(sub));

  SendMessage(sub, WM_ACTIVATE, WA_INACTIVE, static_cast<LParam>(outside));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(first); })) << "leaving the chain closes its first menu";
  EXPECT_TRUE(leftProperties[first].empty());
  // The test destroys `sub` itself, since only `first` is checked as closed.
  DestroyWindow(sub);
  DestroyWindow(outside);
}

TEST_F(FrameworkWindowTest, AMenuTakesPlainKeysAsMnemonics) {
  const Hwnd menu = Popup(kRolePopupMenu);
  const Hwnd box = Popup(kRoleMessageBox);
  SendMessage(menu, WM_KEYDOWN, 'C', 0);
  SendMessage(box, WM_KEYDOWN, 'C', 0);
  // Only the menu turns the plain 'C' key into a WM_SYSCHAR; the message box does not.
  EXPECT_EQ(sysChars, std::vector<WParam>{'C'});
  DestroyWindow(menu);
  DestroyWindow(box);
}

}  // namespace
}  // namespace qingli::ui
