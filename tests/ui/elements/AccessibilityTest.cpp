// The elements as assistive technology reads them through Qt's accessibility: the tree under a framework window,
// each element's role, name, states and actions, and the parts a tool reads and changes (a list's cells, an edit's
// text in characters, a combo box's entries, a scroll bar's value).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QWindow>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "tests/support/WindowProbe.h"
#include "ui/elements/button/TextButton.h"
#include "ui/elements/combo/ComboBox.h"
#include "ui/elements/edit/Edit.h"
#include "ui/elements/label/Label.h"
#include "ui/elements/list/List.h"
#include "ui/elements/picture/Picture.h"
#include "ui/elements/scrollbar/ScrollBar.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {
namespace {

using testing::PumpPosted;

class AccessibilityTest : public testing::HostTest {
 protected:
  // Every test starts from a plain host window that is shown and titled. The title goes in through
  // Gbk like every string here, and the root interface reports it back as Unicode text (see 139).
  void SetUp() override {
    AttachPlain();
    platform::SetWindowText(window, Gbk("青砾资源社区"));
    platform::ShowWindow(window, platform::SW_SHOW);
  }
  // This is the interface Qt's accessibility gives for the Qt window behind the host handle. Of,
  // the tests and the focus check at 175 all start from it.
  QAccessibleInterface* Window() const { return QAccessible::queryAccessibleInterface(platform::QtWindowOf(window)); }
  // Searches each top-level child's subtree in order and returns the first match, so the root
  // itself is never returned. Gives nullptr when no interface matches, for example once the
  // element is destroyed.
  QAccessibleInterface* Of(const ExElement& element) const {
    QAccessibleInterface* root = Window();
    for (int i = 0; i < root->childCount(); ++i) {
      if (QAccessibleInterface* child = Find(root->child(i), element)) return child;
    }
    return nullptr;
  }
  // Finds the element's interface by walking the tree, as a tool does.
  QAccessibleInterface* Find(QAccessibleInterface* at, const ExElement& element) const {
    if (at == nullptr) return nullptr;
    // A match needs both the element's screen rectangle and its described role. Two elements with
    // equal bounds but different roles are told apart. The search is depth-first, so the first
    // match in child order wins.
    if (at->rect() == Screen(element.Bounds()) && at->role() == element.Describe().role) return at;
    for (int i = 0; i < at->childCount(); ++i) {
      if (QAccessibleInterface* found = Find(at->child(i), element)) return found;
    }
    return nullptr;
  }
  // Interfaces report rect() in screen coordinates, so client bounds are moved by the client
  // origin. toAlignedRect rounds outward to whole pixels. Client (10, 10, 80, 24) with the origin
  // at screen (100, 50) gives (110, 60, 80, 24).
  QRect Screen(const QRectF& client) const {
    const platform::Point origin = platform::ClientToScreen(window, {0, 0});
    return client.toAlignedRect().translated(origin.x, origin.y);
  }
};

TEST_F(AccessibilityTest, WindowHoldsItsElementsWithRolesAndNames) {
  TextButton button;
  button.Create(window, 10, 10, 80, 24, Gbk("确定(&O)"));
  Label label;
  label.Create(window, 10, 40, 200, 20, Gbk("公告：欢迎"));
  Picture picture;
  picture.Create(window, QRectF(10, 70, 32, 32), {});
  picture.Tooltip(Gbk("头像"));
  ScrollBar bar;
  bar.Create(window, 250, 10, 12, 150, {.orientation = kScrollVertical});

  QAccessibleInterface* root = Window();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->role(), QAccessible::Window);
  EXPECT_EQ(root->text(QAccessible::Name), QString::fromUtf8("青砾资源社区"));
  ASSERT_EQ(root->childCount(), 4);
  struct Expected {
    QAccessible::Role role;
    const char* name;
  };
  // The button's name loses the '&' mnemonic marker, so "确定(&O)" reads as "确定(O)". The scroll bar
  // was given no name and reports an empty one.
  const Expected expected[] = {{QAccessible::Button, "确定(O)"},
                               {QAccessible::StaticText, "公告：欢迎"},
                               {QAccessible::Graphic, "头像"},
                               {QAccessible::ScrollBar, ""}};
  // Children follow creation order. Each child knows its parent and its index. Asking again for
  // the same index returns the very same pointer.
  for (int i = 0; i < 4; ++i) {
    QAccessibleInterface* child = root->child(i);
    ASSERT_NE(child, nullptr) << i;
    EXPECT_EQ(child->role(), expected[i].role) << i;
    EXPECT_EQ(child->text(QAccessible::Name), QString::fromUtf8(expected[i].name)) << i;
    EXPECT_EQ(child->parent(), root) << i;
    EXPECT_EQ(root->indexOfChild(child), i) << i;
    EXPECT_EQ(root->child(i), child) << "the same interface while the element lives";
  }
  EXPECT_EQ(root->child(0)->rect(), Screen(button.Bounds()));
  const QPoint inside = Screen(label.Bounds()).center();
  // childAt takes screen coordinates, hence the conversion through Screen.
  EXPECT_EQ(root->childAt(inside.x(), inside.y()), root->child(1));
}

// The interface is fetched once; every later state read goes through the same pointer, so the
// states must follow the element live.
TEST_F(AccessibilityTest, StatesFollowTheElement) {
  TextButton button;
  button.Create(window, 10, 10, 80, 24, Gbk("转账"));
  TextButton other;
  other.Create(window, 10, 40, 80, 24, Gbk("投稿"));
  QAccessibleInterface* iface = Of(button);
  ASSERT_NE(iface, nullptr);
  EXPECT_TRUE(iface->state().focusable);
  EXPECT_FALSE(iface->state().focused);

  host.SetFocus(button.Handle(), false);
  EXPECT_TRUE(iface->state().focused);
  EXPECT_EQ(Window()->focusChild(), iface);

  button.Disabled(true);
  EXPECT_TRUE(iface->state().disabled);
  EXPECT_TRUE(iface->actionInterface()->actionNames().isEmpty()) << "a disabled element offers nothing to do";
  // Re-enabled first, so the invisible state below is checked on its own.
  button.Disabled(false);

  button.Visible(false);
  EXPECT_TRUE(iface->state().invisible);
}

TEST_F(AccessibilityTest, PressClicksAfterTheToolHasItsAnswer) {
  TextButton button;
  button.Create(window, 10, 10, 80, 24, Gbk("个人中心"));
  int clicks = 0;
  button.OnClick([&clicks] { ++clicks; });
  QAccessibleInterface* iface = Of(button);
  ASSERT_NE(iface, nullptr);
  ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

  // doAction only queues the click, and the handler runs on the next pump of posted work.
  iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicks, 0) << "a click may open a modal loop: it runs once the request is answered";
  PumpPosted();
  EXPECT_EQ(clicks, 1);

  // An element gone before its turn comes is left alone.
  iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // The second press is queued, then the element is destroyed before the pump. The queued click
  // finds no element and the count stays 1.
  button.Destroy();
  PumpPosted();
  EXPECT_EQ(clicks, 1);
}

TEST_F(AccessibilityTest, InterfaceGoesWithItsElement) {
  auto label = std::make_unique<Label>();
  label->Create(window, 10, 10, 100, 20, Gbk("消息"));
  QAccessibleInterface* iface = Of(*label);
  ASSERT_NE(iface, nullptr);
  const QAccessible::Id id = QAccessible::uniqueId(iface);
  // Destroying the element unregisters its interface: the id no longer resolves, and the window
  // has no children left.
  label.reset();
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
  EXPECT_EQ(Window()->childCount(), 0);
}

// The table interface counts rows and columns from 0, while the list's rows in CurrentRow and in
// its callbacks count from 1. cellAt(2, 1) is row 3's second cell "标题3". Pressing it makes
// CurrentRow 3 and reports "click 3". Activating cellAt(5, 0) reports "open 6".
TEST_F(AccessibilityTest, ListIsATableOfHeadersAndCells) {
  List list;
  list.Create(window, 10, 10, 260, 120);
  list.AddColumn(1, Gbk("发布者ID"), 80);
  list.AddColumn(2, Gbk("标题"), 150);
  for (int row = 1; row <= 30; ++row) {
    const std::string more[] = {Gbk("标题") + std::to_string(row)};
    list.AddRow({.text = Gbk("成员") + std::to_string(row), .moreCells = more});
  }
  std::vector<std::string> heard;
  list.OnRowClick([&heard](ElementHandle, ElementHandle, int row) { heard.push_back("click " + std::to_string(row)); });
  list.OnRowDoubleClick(
      [&heard](ElementHandle, ElementHandle, int row) { heard.push_back("open " + std::to_string(row)); });

  QAccessibleInterface* iface = Of(list);
  ASSERT_NE(iface, nullptr);
  QAccessibleTableInterface* table = iface->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 30);
  EXPECT_EQ(table->columnCount(), 2);
  EXPECT_EQ(table->columnDescription(0), QString::fromUtf8("发布者ID"));
  QAccessibleInterface* cell = table->cellAt(2, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->role(), QAccessible::Cell);
  EXPECT_EQ(cell->text(QAccessible::Name), QString::fromUtf8("标题3"));
  EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 2);
  EXPECT_EQ(cell->tableCellInterface()->columnIndex(), 1);
  EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
            QString::fromUtf8("标题"));
  EXPECT_FALSE(cell->state().invisible);
  EXPECT_TRUE(Screen(list.Bounds()).contains(cell->rect()));
  // Index 29 is the thirtieth row, below the 120-pixel list, so it exists but is invisible. Index
  // 30 is past the last row, and no cell exists there.
  EXPECT_TRUE(table->cellAt(29, 0)->state().invisible) << "scrolled out of view";
  EXPECT_EQ(table->cellAt(30, 0), nullptr);

  cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  PumpPosted();
  EXPECT_EQ(list.CurrentRow(), 3);
  EXPECT_TRUE(cell->tableCellInterface()->isSelected());
  EXPECT_EQ(table->selectedRows(), QList<int>{2});
  // ActivateAction is the list's own action name and maps to the row double-click handler.
  table->cellAt(5, 0)->actionInterface()->doAction(List::ActivateAction());
  PumpPosted();
  EXPECT_EQ(heard, (std::vector<std::string>{"click 3", "open 6"}));

  const QAccessible::Id id = QAccessible::uniqueId(cell);
  // Clear drops the cell interfaces along with the rows, and the table reports zero rows.
  list.Clear();
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << "the cells go with the rows";
  EXPECT_EQ(table->rowCount(), 0);
  EXPECT_EQ(table->cellAt(0, 0), nullptr);
}

// Offsets count characters, not GBK bytes. "第一行" is 3, "\r\n" is 2 and "second" is 6, making 11,
// so "second" starts at offset 5.
TEST_F(AccessibilityTest, EditTextCountsCharacters) {
  Edit edit;
  edit.Create(window, 10, 10, 200, 80, Gbk("第一行\r\nsecond"), {.multiLine = true});
  QAccessibleInterface* iface = Of(edit);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::EditableText);
  QAccessibleTextInterface* text = iface->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->characterCount(), 11);
  EXPECT_EQ(text->text(0, 3), QString::fromUtf8("第一行"));
  EXPECT_EQ(text->text(5, 11), QStringLiteral("second"));

  // Offsets across the line break, both ways.
  text->setSelection(0, 1, 7);
  int start = 0;
  int end = 0;
  text->selection(0, &start, &end);
  EXPECT_EQ(std::pair(start, end), std::pair(1, 7));
  EXPECT_EQ(edit.SelectedText(), Gbk("一行\r\nse"));
  EXPECT_EQ(text->cursorPosition(), 7);
  EXPECT_EQ(edit.CaretLine(), 2);
  EXPECT_EQ(edit.CaretColumn(), 2);
  EXPECT_GT(text->characterRect(6).width(), 0);

  // Replacing offsets 1..3 ("一行") with "二" gives "第二\r\nsecond".
  iface->editableTextInterface()->replaceText(1, 3, QString::fromUtf8("二"));
  EXPECT_EQ(edit.Text(), Gbk("第二\r\nsecond"));
  // The emoji has no GBK form, so the whole insert is refused and the text stays as it was.
  iface->editableTextInterface()->insertText(0, QString::fromUtf8("😀"));
  EXPECT_EQ(edit.Text(), Gbk("第二\r\nsecond")) << "a character GBK cannot hold is refused";
  // Deleting offsets 0..2 removes "第二" and leaves the line break first.
  iface->editableTextInterface()->deleteText(0, 2);
  EXPECT_EQ(edit.Text(), Gbk("\r\nsecond"));
}

// The text interface gives one '*' per character: "密码12" is 4 characters, so "****". The Value
// text stays empty.
TEST_F(AccessibilityTest, PasswordShowsItsMaskAndReadOnlyRefusesChanges) {
  Edit password;
  password.Create(window, 10, 10, 120, 24, Gbk("密码12"), {.mode = kEditPassword});
  QAccessibleInterface* iface = Of(password);
  ASSERT_NE(iface, nullptr);
  EXPECT_TRUE(iface->state().passwordEdit);
  EXPECT_EQ(iface->textInterface()->text(0, -1), QStringLiteral("****"));
  EXPECT_TRUE(iface->text(QAccessible::Value).isEmpty());

  Edit shown;
  shown.Create(window, 10, 40, 120, 24, Gbk("只读"), {.mode = kEditReadOnly});
  QAccessibleInterface* readOnly = Of(shown);
  ASSERT_NE(readOnly, nullptr);
  EXPECT_TRUE(readOnly->state().readOnly);
  // On a read-only edit the replace request leaves the text unchanged.
  readOnly->editableTextInterface()->replaceText(0, 2, QStringLiteral("x"));
  EXPECT_EQ(shown.Text(), Gbk("只读"));
}

// The name comes from the tooltip and the value from the current entry, the first at start. Entry
// children are indexed from 0, but the selection callback and Selected() count from 1: pressing
// child 1 ("棕色") reports 2.
TEST_F(AccessibilityTest, ComboBoxEntriesAreChosenByTheirAction) {
  ComboBox box;
  box.Create(window, 10, 10, 100, 25, {.items = {Gbk("白色"), Gbk("棕色"), Gbk("绿色")}});
  box.Tooltip(Gbk("背景"));
  std::vector<int> chosen;
  box.SetOnSelect([&chosen](int index) { chosen.push_back(index); });
  QAccessibleInterface* iface = Of(box);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::ComboBox);
  EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8("背景"));
  EXPECT_EQ(iface->text(QAccessible::Value), QString::fromUtf8("白色"));
  ASSERT_EQ(iface->childCount(), 3);
  QAccessibleInterface* brown = iface->child(1);
  EXPECT_EQ(brown->text(QAccessible::Name), QString::fromUtf8("棕色"));
  EXPECT_FALSE(brown->state().selected);

  brown->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  PumpPosted();
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_EQ(box.Selected(), 2);
  EXPECT_TRUE(brown->state().selected);
  EXPECT_EQ(iface->text(QAccessible::Value), QString::fromUtf8("棕色"));
}

// Setting the value moves the bar as a thumb drag would. OnScroll fires once with the new
// position, and the value interface then reads it back.
TEST_F(AccessibilityTest, ScrollBarValueScrollsAsTheThumbWould) {
  ScrollBar bar;
  bar.Create(window, 10, 10, 12, 150, {.maximum = 100, .orientation = kScrollVertical});
  std::vector<int> scrolled;
  bar.SetOnScroll([&scrolled](ElementHandle, int position) { scrolled.push_back(position); });
  QAccessibleValueInterface* value = Of(bar)->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->maximumValue().toInt(), 100);
  value->setCurrentValue(40);
  EXPECT_EQ(bar.Position(), 40);
  EXPECT_EQ(scrolled, std::vector<int>{40});
  EXPECT_EQ(value->currentValue().toInt(), 40);
}

}  // namespace
}  // namespace qingli::ui
