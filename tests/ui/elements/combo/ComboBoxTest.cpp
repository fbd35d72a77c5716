// Combo boxes on a framework window, dropped down by the messages real input produces and driven from inside the
// drop-down's loop; what the member sees is read from the windows' presented pixels.
#include "ui/elements/combo/ComboBox.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "tests/ui/elements/menu/MenuScript.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/list/List.h"
#include "ui/gfx/Graphics.h"
#include "ui/platform/Input.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::MenuScript;

// The work area's bottom at 1040 is what the near-the-bottom test places the owner against, so
// drop-down placement never depends on the real screen.
constexpr Rect kWorkArea{0, 0, 1920, 1040};
// The drop-down rectangles expected below add this origin to kBox: 200 + 100 = 300 across, and 150
// + 50 + 26 = 226 down for a list that opens just under the box.
constexpr Rect kOwnerRect{200, 150, 400, 300};
constexpr QRectF kBox(100, 50, 120, 26);

// Finds drop-downs by the role stored in each window's flags property; used to wait for a list to
// open, to inspect it and to destroy any left open.
std::vector<Hwnd> OpenDropDowns() {
  std::vector<Hwnd> found;
  for (const Hwnd window : AllWindows()) {
    if (GetProp(window, kPropFlags) == kRoleDropDown) found.push_back(window);
  }
  return found;
}

// The drop-down's host holds the list as its first top element; the cast yields null for anything
// else, which the first test asserts against.
List* ListOf(Hwnd popup) { return dynamic_cast<List*>(FindElementByHandle(HostOf(popup)->FirstTop())); }

// Converts each literal with Gbk, so the items hold the same encoding as the Gbk(...) texts that
// Text() is compared with.
std::vector<std::string> Utf8(std::initializer_list<const char*> texts) {
  std::vector<std::string> gbk;
  for (const char* text : texts) gbk.push_back(Gbk(text));
  return gbk;
}

class ComboBoxTest : public ::testing::Test {
 protected:
  // A fixed work area keeps the drop-down's position the same on every machine; the host must
  // attach to the owner (Create answers 1) before a box can be made on it.
  void SetUp() override {
    SetWorkAreaForTesting(kWorkArea);
    owner = CreateFrameworkWindow(
        {.x = kOwnerRect.x, .y = kOwnerRect.y, .width = kOwnerRect.width, .height = kOwnerRect.height});
    HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    options.styleFlags = HostStyle::kNone;
    options.frameStyle = FrameStyle::kSquare;
    ASSERT_EQ(host.Create(owner, options), 1);
    host.Show();
  }
  // Leftover drop-downs go before their owner, and both test overrides are reset so the next test
  // starts from the real work area and cursor.
  void TearDown() override {
    for (const Hwnd popup : OpenDropDowns()) DestroyWindow(popup);
    if (IsWindow(owner)) DestroyWindow(owner);
    SetWorkAreaForTesting(std::nullopt);
    SetCursorPosForTesting(std::nullopt);
  }

  // Every callback appends to heard in the order it runs; the press handler also records the
  // selection at the moment it runs, which shows whether a press reached it before or after a
  // choice.
  void CreateBox(std::vector<std::string> items, bool editable = false) {
    ComboBoxOptions options;
    options.items = std::move(items);
    options.editable = editable;
    ASSERT_TRUE(box.Create(owner, static_cast<int>(kBox.x()), static_cast<int>(kBox.y()),
                           static_cast<int>(kBox.width()), static_cast<int>(kBox.height()), options));
    box.SetOnDropDown([this] { heard.push_back("dropdown"); });
    box.SetOnCloseUp([this] { heard.push_back("closeup"); });
    box.SetOnSelect([this](int selected) { heard.push_back("select " + std::to_string(selected)); });
    box.AddEventHandler(WM_LBUTTONDOWN, EventHandler([this](ElementHandle, std::uint32_t, WParam, LParam) {
                          heard.push_back("press handler, selected " + std::to_string(box.Selected()));
                        }));
  }

  // Presses the box while the script runs in the drop-down's loop; returns when the drop-down has closed.
  void PressBox(MenuScript& script) {
    // A stuck script must not leave the loop running for ever.
    QTimer::singleShot(8000, [] {
      for (const Hwnd popup : OpenDropDowns()) DestroyWindow(popup);
    });
    script.Start();
    // The box's centre, (160, 63) in the owner's coordinates.
    const LParam at = MakeLParam(static_cast<int>(kBox.center().x()), static_cast<int>(kBox.center().y()));
    // The script is already started, so its steps can run while the drop-down opened by this press
    // is showing.
    SendMessage(owner, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(owner, WM_LBUTTONUP, 0, at);
    EXPECT_TRUE(testing::PumpUntil([&] { return script.Finished(); }, 1000)) << "the script did not end";
    EXPECT_TRUE(OpenDropDowns().empty());
  }

  // Rows are numbered from 1, and row - 0.5 row heights reaches a row's middle: with the 19-pixel
  // rows the first test expects, row 2 sits 28.5 below the top of the rows' view. ScrollY is
  // negative when the list is scrolled, which moves the point up.
  static QPoint RowCentre(Hwnd popup, int row) {
    List* list = ListOf(popup);
    const QRectF bounds = list->Bounds();
    const int y =
        static_cast<int>(bounds.y() + list->RowsView().y() + (row - 0.5) * list->RowHeight()) + list->ScrollY();
    return {static_cast<int>(bounds.center().x()), y};
  }
  // The move comes first so the list has hovered the row before it sees the press.
  static void ClickRow(Hwnd popup, int row) {
    const QPoint at = RowCentre(popup, row);
    SendMessage(popup, WM_MOUSEMOVE, 0, MakeLParam(at.x(), at.y()));
    SendMessage(popup, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(at.x(), at.y()));
    SendMessage(popup, WM_LBUTTONUP, 0, MakeLParam(at.x(), at.y()));
  }

  Hwnd owner = 0;
  ExHostWindow host;
  ComboBox box;
  // The callback log that each test compares in full, order included.
  std::vector<std::string> heard;
};

TEST_F(ComboBoxTest, DropsDownUnderTheBoxAndChoosingRowTwoTellsInOrder) {
  CreateBox(Utf8({"白色", "棕色", "绿色"}));
  // Selection is numbered from 1; a new box selects its first entry.
  EXPECT_EQ(box.Selected(), 1);
  EXPECT_EQ(box.Text(), Gbk("白色"));
  MenuScript script;
  Hwnd popup = 0;
  script.Until([] { return OpenDropDowns().size() == 1; }, "the drop-down");
  script.Do([&] {
    popup = OpenDropDowns()[0];
    // 63 = 3 rows of 19 + 6; 226 = 150 + 50 + 26.
    EXPECT_EQ(GetWindowRect(popup), (Rect{300, 226, 120, 63})) << "3 x 19 + 6 high, just under the box";
    EXPECT_EQ(GetWindowText(popup), kComboTitle);
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(HostOf(popup)->LayeredAlpha(), 111);
    // Dropped, the box draws its highlighted look whatever its state: the state itself may fall back to rest
    // when the drop-down's window takes the focus, which happens at a moment of the window system's choosing.
    EXPECT_TRUE(box.Dropped());
    List* list = ListOf(popup);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->RowCount(), 3);
    EXPECT_EQ(list->CurrentRow(), 1) << "the current text's row";
    // A second press while the list is open drops nothing down.
    box.SendEvent(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(OpenDropDowns().size(), 1u);
    const QPoint at = RowCentre(popup, 2);
    // The hover is set in this step and its pixels are read in the next one, so the list has drawn
    // the hover before the check.
    SendMessage(popup, WM_MOUSEMOVE, 0, MakeLParam(at.x(), at.y()));
  });
  script.Do([&] {
    // The hover fill: 0xC06000 as a colour reference, a deep blue.
    const QPoint at = RowCentre(popup, 2);
    // Sampled 40 to the right of and 6 above the row's centre, still within row 2.
    const QColor fill = PresentedImage(popup).pixelColor(at.x() + 40, at.y() - 6);
    EXPECT_GT(fill.blue(), fill.red() + 60) << fill.name().toStdString();
    ClickRow(popup, 2);
  });
  PressBox(script);
  // The second press, while the list was open, reached the registered handler only.
  EXPECT_EQ(heard, (std::vector<std::string>{"dropdown", "press handler, selected 1", "closeup", "select 2",
                                             "press handler, selected 2"}));
  EXPECT_EQ(box.Selected(), 2);
  EXPECT_EQ(box.Text(), Gbk("棕色"));
  EXPECT_FALSE(box.Dropped());
}

TEST_F(ComboBoxTest, EscapeClosesWithoutAChoice) {
  CreateBox(Utf8({"白色", "棕色", "绿色"}));
  // Selects the third entry, so the list must open with row 3 current.
  box.Selected(3);
  MenuScript script;
  script.Until([] { return OpenDropDowns().size() == 1; }, "the drop-down");
  script.Do([&] {
    EXPECT_EQ(ListOf(OpenDropDowns()[0])->CurrentRow(), 3);
    SendMessage(OpenDropDowns()[0], WM_KEYDOWN, VK_ESCAPE, 1);
  });
  PressBox(script);
  // Escape gives a close-up but no select, and the selection stays 3.
  EXPECT_EQ(heard, (std::vector<std::string>{"dropdown", "closeup", "press handler, selected 3"}));
  EXPECT_EQ(box.Selected(), 3);
  EXPECT_EQ(box.Text(), Gbk("绿色"));
}

TEST_F(ComboBoxTest, NearTheBottomOfTheWorkAreaTenEntriesOpenAboveAndScrollToTheCurrentOne) {
  // The owner's top is moved to 920, so the box spans 970 to 996 and only 44 pixels remain below
  // it; the list opens above, at 970 - 130 = 840.
  MoveWindow(owner, kOwnerRect.x, 1040 - 120, kOwnerRect.width, kOwnerRect.height);
  std::vector<std::string> items;
  for (int i = 1; i <= 10; ++i) items.push_back("item " + std::to_string(i));
  CreateBox(items);
  box.Selected(9);
  MenuScript script;
  script.Until([] { return OpenDropDowns().size() == 1; }, "the drop-down");
  script.Do([&] {
    const Hwnd popup = OpenDropDowns()[0];
    // 130 is less than the 196 that ten rows of 19 plus 6 would need, so the list scrolls.
    EXPECT_EQ(GetWindowRect(popup), (Rect{300, 1040 - 120 + 50 - 130, 120, 130})) << "130 high, above the box";
    List* list = ListOf(popup);
    EXPECT_EQ(list->CurrentRow(), 9);
    EXPECT_LT(list->ScrollY(), 0) << "row 9 scrolled into view";
    ClickRow(popup, 9);
  });
  PressBox(script);
  EXPECT_EQ(box.Selected(), 9);
}

TEST_F(ComboBoxTest, SpaceOrEnterOnTheFocusedBoxDropsItDown) {
  CreateBox(Utf8({"白色", "棕色"}));
  // The same box is reused for both keys: Space chooses row 2 and Enter row 1, so each pass
  // changes what is chosen.
  for (const int key : {VK_SPACE, VK_RETURN}) {
    heard.clear();
    MenuScript script;
    script.Until([] { return OpenDropDowns().size() == 1; }, "the drop-down");
    script.Do([&] { ClickRow(OpenDropDowns()[0], key == VK_SPACE ? 2 : 1); });
    script.Start();
    // An answer of 0 means the box took the key.
    EXPECT_EQ(box.SendEvent(WM_KEYDOWN, static_cast<WParam>(key), 1), 0);
    EXPECT_TRUE(testing::PumpUntil([&] { return script.Finished(); }, 1000));
    EXPECT_EQ(heard,
              (std::vector<std::string>{"dropdown", "closeup", std::string("select ") + (key == VK_SPACE ? "2" : "1")}))
        << "the press handler hears no key";
  }
}

// Entry indexes run from 1: with 3 entries, 0 and 4 are refused for data, and insertion takes 1 to
// 4, where 4 appends.
TEST_F(ComboBoxTest, EntryOperationsFollowTheSelectedEntry) {
  CreateBox(Utf8({"a", "b", "c"}));
  EXPECT_EQ(box.ItemCount(), 3);
  EXPECT_EQ(box.ItemData(2), 0);
  EXPECT_TRUE(box.SetItemData(2, 42));
  EXPECT_EQ(box.ItemData(2), 42);
  EXPECT_FALSE(box.SetItemData(4, 1));
  EXPECT_EQ(box.ItemText(0), "");
  EXPECT_FALSE(box.InsertItem(0, "x"));
  EXPECT_FALSE(box.InsertItem(5, "x"));
  EXPECT_TRUE(box.InsertItem(4, "d", 4));
  EXPECT_EQ(box.ItemText(4), "d");
  EXPECT_EQ(box.Selected(7), 1) << "an invalid index selects nothing";

  // Deleting entry 1 moves the rest up: "b" becomes entry 1 and the data 42 set on entry 2 moves
  // with it, leaving b, c, d.
  EXPECT_TRUE(box.SetItemText(1, "A"));
  EXPECT_EQ(box.Text(), "A") << "the selected entry's new text shows";
  EXPECT_TRUE(box.DeleteItem(1));
  EXPECT_EQ(box.Selected(), 1);
  EXPECT_EQ(box.Text(), "b") << "deleting the selected first entry shows the new first one";
  EXPECT_EQ(box.ItemData(1), 42);

  // Deleting the selected last entry selects the new last one, entry 2; with only 2 entries left,
  // entry 3 can no longer be deleted.
  EXPECT_EQ(box.Selected(3), 3);
  EXPECT_TRUE(box.DeleteItem(3));
  EXPECT_EQ(box.Selected(), 2);
  EXPECT_EQ(box.Text(), "c");
  EXPECT_FALSE(box.DeleteItem(3));

  box.Clear();
  EXPECT_EQ(box.ItemCount(), 0);
  EXPECT_EQ(box.Text(), "");
  EXPECT_EQ(box.Selected(), 2) << "the selected index is kept";
  // A box made without editable has no edit, and its EditMode answers 0.
  EXPECT_EQ(box.EditHandle(), ElementHandle());
  EXPECT_EQ(box.EditMode(1), 0);
  EXPECT_EQ(DropDownHeight(0), 130);
}

TEST_F(ComboBoxTest, TheBoxShowsItsTextOverTheSkinAndLightsUnderThePointer) {
  CreateBox(Utf8({"绿色"}));
  ProcessPendingMessages();
  // Scans 104..195 across and 55..71 down, inside the box's 100..220 by 50..76 with a margin, so
  // only what the box draws is scanned.
  const auto darkest = [&] {
    const QImage shown = PresentedImage(owner);
    int darkest = 255;
    for (int x = 104; x < 196; ++x) {
      for (int y = 55; y < 72; ++y) darkest = std::min(darkest, qGray(shown.pixel(x, y)));
    }
    return darkest;
  };
  EXPECT_LT(darkest(), 100) << "the text";
  const QImage rest = PresentedImage(owner);
  // (150, 60) lies inside the box.
  SendMessage(owner, WM_MOUSEMOVE, 0, MakeLParam(150, 60));
  ProcessPendingMessages();
  EXPECT_EQ(box.State(), kComboHighlighted);
  // The highlighted skin's edge is blue.
  const QColor edge = PresentedImage(owner).pixelColor(150, 50);
  EXPECT_GT(edge.blue(), edge.red() + 40) << edge.name().toStdString();
  EXPECT_NE(rest.pixel(150, 50), PresentedImage(owner).pixel(150, 50));
}

TEST_F(ComboBoxTest, AnEditableBoxFollowsItsEditAndStaysLitOverIt) {
  CreateBox(Utf8({"one", "two"}), true);
  Edit* edit = dynamic_cast<Edit*>(FindElementByHandle(box.EditHandle()));
  ASSERT_NE(edit, nullptr);
  // The edit sits 2 in from the box's left and 4 down from its top, and ends at 198, short of the
  // box's right edge at 220.
  EXPECT_EQ(edit->Bounds(), QRectF(102, 54, 96, 18));
  EXPECT_EQ(edit->Text(), "one");
  EXPECT_EQ(box.EditMode(), kEditNormal);

  // x 205 is on the box, right of the edit's end at 198.
  SendMessage(owner, WM_MOUSEMOVE, 0, MakeLParam(205, 60));
  EXPECT_EQ(box.State(), kComboHighlighted);
  SendMessage(owner, WM_MOUSEMOVE, 0, MakeLParam(150, 60));
  EXPECT_EQ(box.State(), kComboHighlighted) << "the pointer went onto the box's own edit";

  host.SetFocus(box.Handle(), true);
  EXPECT_TRUE(edit->HasFocus()) << "the focus moves on into the edit";
  // The caret is at the start of the text, so the typed x goes in front of "one".
  SendMessage(owner, WM_CHAR, 'x', 1);
  EXPECT_EQ(box.Text(), "xone") << "typed at the edit's caret";

  box.Text("two");
  EXPECT_EQ(edit->Text(), "two");
}

}  // namespace
}  // namespace qingli::ui
