// The edit's context menu as the member sees it: the framework's edit menu over the edit's window, its entries
// enabled by what the edit allows, a chosen entry doing what its shortcut does.
#include "tests/ui/elements/edit/EditFixture.h"
#include "tests/ui/elements/menu/MenuScript.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/menu/MenuItem.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::MenuScript;
using testing::OpenMenus;

// Fixture for the real popup menu: helpers find a row by its label and click it, and
// RightClickWith opens the menu while a MenuScript inspects and drives it.
class EditMenuTest : public EditTest {
 protected:
  // Popups a failed script left open are destroyed first, then the cursor and work-area overrides
  // set by RightClickWith are cleared, and the base teardown runs last.
  void TearDown() override {
    for (const Hwnd menu : OpenMenus()) DestroyWindow(menu);
    SetCursorPosForTesting(std::nullopt);
    SetWorkAreaForTesting(std::nullopt);
    EditTest::TearDown();
  }

  // Walks the popup host's top elements in sibling order until a handle no longer finds an
  // element, comparing each menu row's wide text with the label taken from UTF-8 to GBK and then
  // to wide; with no match it records a non-fatal failure and returns null.
  static MenuItem* Row(Hwnd popup, const char* utf8) {
    for (ElementHandle handle = HostOf(popup)->FirstTop(); ExElement* element = FindElementByHandle(handle);
         handle = element->NextSibling()) {
      auto* row = dynamic_cast<MenuItem*>(element);
      if (row != nullptr && row->Record().text == ToWide(Gbk(utf8))) return row;
    }
    ADD_FAILURE() << "no row " << utf8;
    return nullptr;
  }
  static void Choose(Hwnd popup, const char* utf8) {
    // The row's centre, taken from its bounds in the popup, is sent as the client point; the move
    // comes before the press and release, as with a real pointer.
    const QPointF at = Row(popup, utf8)->Bounds().center();
    const LParam where = MakeLParam(static_cast<int>(at.x()), static_cast<int>(at.y()));
    SendMessage(popup, WM_MOUSEMOVE, 0, where);
    SendMessage(popup, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessage(popup, WM_LBUTTONUP, 0, where);
  }
  // A right click on the edit with the real menu; the script runs while it is shown.
  void RightClickWith(MenuScript& script) {
    // A fixed work area and cursor make the menu open at a known place; the cursor sits on the
    // same point, 10,10 inside the edit, that the clicks below use.
    SetWorkAreaForTesting(Rect{0, 0, 1920, 1040});
    const Point screen = ClientToScreen(window, {kX + 10, kY + 10});
    SetCursorPosForTesting(screen);
    script.Start();
    Mouse(WM_RBUTTONDOWN, 10, 10, MK_RBUTTON);
    Mouse(WM_RBUTTONUP, 10, 10);
    // Both checks are non-fatal, so the test's own expectations after this call still run when the
    // menu gets stuck.
    EXPECT_TRUE(testing::PumpUntil([&] { return script.Finished(); }, 2000)) << "the script did not end";
    EXPECT_TRUE(OpenMenus().empty());
  }
};

TEST_F(EditMenuTest, ChoosingCopyCopiesTheSelectionAndOnlyWhatTheEditAllowsIsEnabled) {
  MakeMulti("abc\r\ndef", {.mode = kEditReadOnly});
  edit.SetMenuRoutine(nullptr);
  // The clipboard is emptied and everything selected, so copy has something to copy and paste has
  // nothing.
  SetClipboardText("");
  Ctrl('A');
  MenuScript script;
  script.Until([] { return OpenMenus().size() == 1 && !HostOf(OpenMenus()[0])->Frozen(); }, "the menu");
  script.Do([&] {
    const Hwnd popup = OpenMenus()[0];
    EXPECT_TRUE(Row(popup, "剪切(&T)")->IsDisabled()) << "read-only: no cut";
    EXPECT_FALSE(Row(popup, "复制(&C)")->IsDisabled());
    EXPECT_TRUE(Row(popup, "粘贴(&P)")->IsDisabled()) << "read-only, and the clipboard is empty";
    EXPECT_FALSE(Row(popup, "全部选择(&A)")->IsDisabled());
    Choose(popup, "复制(&C)");
  });
  RightClickWith(script);
  EXPECT_EQ(ClipboardText(), "abc\r\ndef");
  EXPECT_EQ(edit.Text(), "abc\r\ndef");
}

TEST_F(EditMenuTest, ChoosingSelectAllSelectsEverything) {
  MakeMulti("abc\r\ndef");
  edit.SetMenuRoutine(nullptr);
  MenuScript script;
  script.Until([] { return OpenMenus().size() == 1 && !HostOf(OpenMenus()[0])->Frozen(); }, "the menu");
  script.Do([&] {
    const Hwnd popup = OpenMenus()[0];
    EXPECT_TRUE(Row(popup, "剪切(&T)")->IsDisabled()) << "nothing selected";
    EXPECT_TRUE(Row(popup, "复制(&C)")->IsDisabled());
    Choose(popup, "全部选择(&A)");
  });
  RightClickWith(script);
  EXPECT_EQ(edit.SelectedText(), "abc\r\ndef");
}

}  // namespace
}  // namespace qingli::ui
