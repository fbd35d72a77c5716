// Popup menus shown over a framework window and driven from inside their loops by the messages real input
// produces; timing through the test clock, the pointer where the test puts it.
#include "ui/elements/menu/PopupMenu.h"

#include <gtest/gtest.h>

#include <QAccessible>

#include <QFontDatabase>
#include <QFontMetrics>
#include <QTest>
#include <QWindow>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "tests/ui/elements/menu/MenuScript.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/menu/MenuLayout.h"
#include "ui/gfx/Fonts.h"
#include "ui/gfx/TextStyle.h"
#include "ui/platform/Input.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::MenuScript;
using testing::OpenMenus;

// The work area the fixture installs for every test. Placement results are checked against its
// edges; for example, NearTheRightEdgeItOpensToTheLeft pops the menu at 1920 - 100.
constexpr Rect kWorkArea{0, 0, 1920, 1040};
// The owner's screen rectangle. kPointer lies 200 to the right of and 150 below its corner, which
// falls inside target's box (150, 100, 100, 80), so the element under the pointer at popup time is
// target.
constexpr Rect kOwnerRect{200, 150, 400, 300};
// Over the owner's element `target`.
constexpr Point kPointer{400, 300};

// A font whose captions measure by their characters: a Chinese character 12 pixels, any other 7.2.
QFont MeasureFont() { return MakeFont("WenQuanYi Micro Hei Mono", 12, 0).value(); }

// A pixel counts as the blue hover fill only when its blue channel exceeds red by more than 80.
// White panel pixels (255, 255, 255) and grey caption pixels never pass.
bool IsBlue(QColor colour) { return colour.blue() > colour.red() + 80; }

// A sub-menu is open and takes input: its show animation is over.
bool SubMenuShown() {
  const std::vector<Hwnd> menus = OpenMenus();
  // Index 1 is the sub-menu because OpenMenus lists the first popup first. A host that is still
  // Frozen is mid show animation, and input sent to it then would not be handled as on a settled
  // menu.
  return menus.size() == 2 && !HostOf(menus[1])->Frozen();
}

// Installs a fake work area, clock and cursor, then creates an owner window with a square white
// host and one probe element. The owner's window procedure is wrapped so every WM_COMMAND is
// recorded before normal handling. TearDown undoes each fake so tests do not leak state into one
// another.
class PopupMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWorkAreaForTesting(kWorkArea);
    // The menu's timing reads `now`, so a test moves time only by assigning it. SubMenuTest, for
    // example, steps it from 5000 to 5499 to 5500 to cross the 500 ms rest delay.
    SetClockForTesting([this] { return now; });
    // The pointer is placed over target, so the menu's event element is target. This shows up in
    // kPropMenuEvent and as the lParam of every recorded command.
    SetCursorPosForTesting(kPointer);
    owner = CreateFrameworkWindow(
        {.x = kOwnerRect.x, .y = kOwnerRect.y, .width = kOwnerRect.width, .height = kOwnerRect.height});
    // Records the command and whether each open menu is visible at that moment, then forwards to
    // the previous procedure so the owner keeps its usual handling of every message.
    previous = SetWindowProc(owner, [this](Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
      if (message == WM_COMMAND) {
        commands.push_back({wParam, lParam});
        // What the member sees when the owner hears the command.
        for (const Hwnd menu : OpenMenus()) menuShownAtCommand.push_back(IsWindowVisible(menu));
      }
      return CallWindowProc(previous, window, message, wParam, lParam);
    });
    HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    options.styleFlags = HostStyle::kNone;
    options.frameStyle = FrameStyle::kSquare;
    // Create returns 1 on success here. An ASSERT in SetUp stops the test before any menu is shown
    // over a half-built owner.
    ASSERT_EQ(ownerHost.Create(owner, options), 1);
    ownerHost.Show();
    // target is the element whose handle travels as the command's element in every Command the
    // tests expect.
    target.Create(owner, QRectF(150, 100, 100, 80), kKindLabel);
  }
  void TearDown() override {
    // Destroys any menus a failed script left behind, so the next test starts with OpenMenus
    // empty. The owner is checked with IsWindow first because a test may already have destroyed
    // it.
    for (const Hwnd menu : OpenMenus()) DestroyWindow(menu);
    if (IsWindow(owner)) DestroyWindow(owner);
    SetWorkAreaForTesting(std::nullopt);
    SetClockForTesting({});
    SetCursorPosForTesting(std::nullopt);
  }

  // Runs the script while the menu is shown at (x, y), or at the pointer.
  void Show(PopupMenu& menu, MenuScript& script, int x = 300, int y = 200) { ShowFor(owner, menu, script, x, y); }
  // The script must be started before Popup, because Popup does not return until the menu closes.
  // The script's timer therefore runs its steps inside the menu's own loop.
  void ShowFor(Hwnd menuOwner, PopupMenu& menu, MenuScript& script, int x = 300, int y = 200) {
    script.Start();
    menu.Popup(menuOwner, x, y);
    // The last steps may wait for what closing the menu does.
    EXPECT_TRUE(testing::PumpUntil([&] { return script.Finished(); }, 1000)) << "the script did not end";
    // A script that leaves a menu open never finishes, because Tick keeps rescheduling while
    // OpenMenus is non-empty. This check catches the same case from outside.
    EXPECT_TRUE(OpenMenus().empty());
  }

  // Walks the host's top-level elements from FirstTop through NextSibling until a handle no longer
  // resolves, keeping the MenuItem rows. Separators are rows too, which is why the edit menu
  // yields five rows.
  static std::vector<MenuItem*> Rows(Hwnd popup) {
    std::vector<MenuItem*> rows;
    for (ElementHandle handle = HostOf(popup)->FirstTop(); ExElement* element = FindElementByHandle(handle);
         handle = element->NextSibling()) {
      if (auto* row = dynamic_cast<MenuItem*>(element)) rows.push_back(row);
    }
    return rows;
  }
  // Matches the caption after converting it UTF-8 to GBK to wide, the form stored in the row's
  // record. A miss records a failure and returns null.
  static MenuItem* Row(Hwnd popup, const char* utf8) {
    for (MenuItem* row : Rows(popup)) {
      if (row->Record().text == ToWide(Gbk(utf8))) return row;
    }
    ADD_FAILURE() << "no row " << utf8;
    return nullptr;
  }
  // Converts each record's text back to UTF-8 so tests compare readable strings; a separator row
  // yields "".
  static std::vector<std::string> Captions(Hwnd popup) {
    std::vector<std::string> captions;
    for (MenuItem* row : Rows(popup)) captions.push_back(GbkToUtf8(ToNarrow(row->Record().text)));
    return captions;
  }

  // The pointer moves onto (x, y) of a popup; the window it was over hears that it left.
  void PointAt(Hwnd popup, QPointF at) {
    // pointed remembers the last popup the pointer was over. Only when the pointer moves to a
    // different window that still exists does the old one hear WM_MOUSELEAVE, as real input would
    // deliver it, so it drops its hover.
    if (pointed != popup && IsWindow(pointed)) SendMessage(pointed, WM_MOUSELEAVE, 0, 0);
    pointed = popup;
    const Point inside{static_cast<int>(at.x()), static_cast<int>(at.y())};
    // The fake cursor (in screen coordinates) and the WM_MOUSEMOVE coordinates (in client
    // coordinates) are set together so that they agree.
    SetCursorPosForTesting(ClientToScreen(popup, inside));
    SendMessage(popup, WM_MOUSEMOVE, 0, MakeLParam(inside.x, inside.y));
  }
  void PointAtRow(Hwnd popup, const char* utf8) { PointAt(popup, Row(popup, utf8)->Bounds().center()); }
  // Moves onto the row first so hover state is the same as after a real click, then presses and
  // releases at the row's centre.
  void Click(Hwnd popup, const char* utf8) {
    PointAtRow(popup, utf8);
    const QPointF at = Row(popup, utf8)->Bounds().center();
    const LParam where = MakeLParam(static_cast<int>(at.x()), static_cast<int>(at.y()));
    SendMessage(popup, WM_LBUTTONDOWN, MK_LBUTTON, where);
    SendMessage(popup, WM_LBUTTONUP, 0, where);
  }
  // Sends only WM_KEYDOWN with a repeat count of 1 and no WM_CHAR. Access keys such as 'T' must
  // therefore be recognised from the key-down alone.
  static void Key(Hwnd popup, int key) { SendMessage(popup, WM_KEYDOWN, static_cast<WParam>(key), 1); }

  static QColor Pixel(Hwnd popup, int x, int y) { return PresentedImage(popup).pixelColor(x, y); }
  // A point of a row's hover fill: between the icon box and the caption.
  static QColor FillOf(Hwnd popup, const char* utf8) {
    const QRectF bounds = Row(popup, utf8)->Bounds();
    // For a row at (8, 30), this samples (34, 32).
    return Pixel(popup, static_cast<int>(bounds.x()) + 26, static_cast<int>(bounds.y()) + 2);
  }

  // The (id, element) pair the owner received in WM_COMMAND. The defaulted equality lets whole
  // vectors of commands be compared in one EXPECT_EQ.
  struct Command {
    WParam id;
    LParam element;
    friend bool operator==(const Command&, const Command&) = default;
  };

  // The fake clock's value, in milliseconds. Tests jump it forward rather than waiting in real
  // time.
  std::uint64_t now = 1000;
  Hwnd owner = 0;
  WindowProc previous;
  ExHostWindow ownerHost;
  testing::ProbeElement target;
  std::vector<Command> commands;
  std::vector<bool> menuShownAtCommand;
  // The popup the pointer was last over; 0 before any move.
  Hwnd pointed = 0;
};

TEST_F(PopupMenuTest, TheEditMenuIsFourCommandsAndASeparator) {
  PopupMenu menu = EditContextMenu();
  menu.SetMeasureFont(MeasureFont());
  MenuScript script;
  script.Until([] { return OpenMenus().size() == 1; }, "the menu");
  script.Do([&] {
    const Hwnd popup = OpenMenus()[0];
    // 50 wider than "全部选择(&A)" (77 pixels: four characters of 12, four of 7.2); 16 + 4 x 22 + 3 high.
    EXPECT_EQ(GetWindowRect(popup), (Rect{300, 200, 127, 107}));
    EXPECT_EQ(GetWindowText(popup), kMenuTitle);
    EXPECT_EQ(GetParent(popup), owner);
    EXPECT_EQ(GetWindowExStyle(popup) & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED),
              WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED);
    EXPECT_EQ(HostOf(popup)->LayeredAlpha(), 240);
    EXPECT_EQ(GetProp(popup, kPropFlags), kRolePopupMenu);
    EXPECT_EQ(GetProp(popup, kPropMenuHost), static_cast<std::intptr_t>(popup));
    EXPECT_EQ(GetProp(popup, kPropMenuEvent), static_cast<std::intptr_t>(target.Handle().Value()));
    EXPECT_EQ(ownerHost.Focus(), target.Handle()) << "the element under the pointer takes the owner's focus";
    EXPECT_EQ(Captions(popup), (std::vector<std::string>{"剪切(&T)", "复制(&C)", "粘贴(&P)", "", "全部选择(&A)"}));
    std::vector<QRectF> bounds;
    std::vector<int> ids;
    for (MenuItem* row : Rows(popup)) {
      bounds.push_back(row->Bounds());
      ids.push_back(row->Record().command);
      EXPECT_EQ(row->Kind(), kKindMenuItem);
    }
    // Rows start 8 from the top and are 22 high, each 127 - 16 = 111 wide. The separator row at y
    // 74 is 3 high and spans x 33 to 120. The next row starts at 77, and 77 + 22 + 8 = 107 gives
    // the window height.
    EXPECT_EQ(bounds, (std::vector<QRectF>{QRectF(8, 8, 111, 22), QRectF(8, 30, 111, 22), QRectF(8, 52, 111, 22),
                                           QRectF(33, 74, 87, 3), QRectF(8, 77, 111, 22)}));
    // The separator carries command 0.
    EXPECT_EQ(ids, (std::vector<int>{88, 67, 86, 0, 65}));
    // Escape closes the menu without choosing anything, so no command reaches the owner.
    Key(popup, VK_ESCAPE);
  });
  Show(menu, script);
  EXPECT_TRUE(commands.empty());
}

// Without a font given, the captions are measured with the screen's default font (the desktop's general font),
// not with the framework's font that draws them.
TEST_F(PopupMenuTest, CaptionsAreMeasuredWithTheScreensDefaultFont) {
  const auto widest = [](const QFont& font) {
    const QFontMetrics metrics(font);
    int width = 0;
    for (const char* caption : {"剪切(&T)", "复制(&C)", "粘贴(&P)", "全部选择(&A)"}) {
      width = std::max(width, metrics.horizontalAdvance(QString::fromUtf8(caption)));
    }
    return width;
  };
  // Adds the same 50-pixel allowance as the 77 + 50 = 127 width in the previous test.
  const int byScreen = widest(QFontDatabase::systemFont(QFontDatabase::GeneralFont)) + 50;
  // If both fonts gave the same width, the test could not tell which font measured the captions.
  ASSERT_NE(byScreen, widest(Framework::DefaultFont()) + 50) << "the two fonts must tell the widths apart";

  PopupMenu menu = EditContextMenu();
  MenuScript script;
  script.Until([] { return OpenMenus().size() == 1; }, "the menu");
  script.Do([&] {
    const Hwnd popup = OpenMenus()[0];
    EXPECT_EQ(GetWindowRect(popup), (Rect{300, 200, byScreen, 107}));
    // Each row is inset 8 on both sides, hence the width byScreen - 16.
    EXPECT_EQ(Row(popup, "全部选择(&A)")->Bounds(), QRectF(8, 77, byScreen - 16, 22));
    Key(popup, VK_ESCAPE);
  });
  Show(menu, script);
}

TEST_F(PopupMenuTest, AChosenEntrySendsItsCommandOnceAndADisabledOneIgnoresAClick) {
  PopupMenu menu = EditContextMenu();
  // Item indexes count from one, so 1 is the first entry, 剪切(&T).
  menu.ItemState(1, kMenuItemDisabled);
  MenuScript script;
  Hwnd popup = 0;
  script.Until([] { return OpenMenus().size() == 1; }, "the menu");
  script.Do([&] {
    popup = OpenMenus()[0];
    Click(popup, "剪切(&T)");
    // 'T' is the disabled entry's access key; it must be ignored just like the click.
    Key(popup, 'T');
  });
  // Gives a command 50 ms of real time to arrive, if one were going to be sent.
  script.Pause(50);
  script.Do([&] {
    EXPECT_TRUE(commands.empty()) << "neither the click nor the access key chooses a disabled entry";
    EXPECT_TRUE(IsWindowVisible(popup));
    // Dimmed: its caption's darkest pixel is lighter than an enabled one's.
    const auto darkest = [&](const char* utf8) {
      const QRectF bounds = Row(popup, utf8)->Bounds();
      int lightness = 255;
      // Starts 30 pixels into the row, past the icon box, so only caption pixels are measured.
      for (int x = static_cast<int>(bounds.x()) + 30; x < static_cast<int>(bounds.right()); ++x) {
        for (int y = static_cast<int>(bounds.y()); y < static_cast<int>(bounds.bottom()); ++y) {
          lightness = std::min(lightness, Pixel(popup, x, y).lightness());
        }
      }
      return lightness;
    };
    EXPECT_GT(darkest("剪切(&T)"), darkest("粘贴(&P)") + 40);
    // Clicking the enabled entry closes the menu, which ends the script.
    Click(popup, "复制(&C)");
  });
  Show(menu, script);
  // Exactly one command arrives: the enabled entry's id with target's handle as the element.
  EXPECT_EQ(commands, (std::vector<Command>{{67, static_cast<LParam>(target.Handle().Value())}}));
  // When the owner receives the command, the menu window still exists (OpenMenus lists it) but is
  // no longer visible.
  EXPECT_EQ(menuShownAtCommand, std::vector<bool>{false}) << "hidden, its close still to come";
}

TEST_F(PopupMenuTest, AnAccessKeyChoosesItsEntryAndARoutineRunsInsteadOfACommand) {
  int ran = 0;
  PopupMenu menu;
  // With notify false, choosing this entry runs the routine and sends no WM_COMMAND.
  menu.AddItem(Gbk("运行(&R)"), {.notify = false, .routine = [&] { ++ran; }});
  menu.AddItem(Gbk("复制(&C)"), {.command = 67});
  // The same PopupMenu is shown twice, once for each access key, so a menu can be popped up again
  // after it closes.
  for (const int key : {'R', 'C'}) {
    MenuScript script;
    script.Until([] { return OpenMenus().size() == 1; }, "the menu");
    script.Do([&] { Key(OpenMenus()[0], key); });
    Show(menu, script);
  }
  // 'R' ran the routine once, and only 'C' produced a command.
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(commands, (std::vector<Command>{{67, static_cast<LParam>(target.Handle().Value())}}));
}

TEST_F(PopupMenuTest, AToolReadsTheMenuAndChoosesAnEntryByItsAction) {
  PopupMenu menu = EditContextMenu();
  menu.ItemState(1, kMenuItemDisabled);
  menu.ItemState(3, kMenuItemChecked);
  MenuScript script;
  script.Until([] { return OpenMenus().size() == 1; }, "the menu");
  script.Do([&] {
    // The accessibility tree is read from the Qt window behind the popup's handle.
    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(QtWindowOf(OpenMenus()[0]));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->role(), QAccessible::PopupMenu);
    std::vector<std::pair<QAccessible::Role, QString>> entries;
    for (int i = 0; i < popup->childCount(); ++i) {
      entries.emplace_back(popup->child(i)->role(), popup->child(i)->text(QAccessible::Name));
    }
    // Accessible names drop the '&' marker, and the separator has an empty name.
    const std::vector<std::pair<QAccessible::Role, QString>> expected = {
        {QAccessible::MenuItem, QString::fromUtf8("剪切(T)")},
        {QAccessible::MenuItem, QString::fromUtf8("复制(C)")},
        {QAccessible::MenuItem, QString::fromUtf8("粘贴(P)")},
        {QAccessible::Separator, QString()},
        {QAccessible::MenuItem, QString::fromUtf8("全部选择(A)")}};
    EXPECT_EQ(entries, expected);
    EXPECT_TRUE(popup->child(0)->state().disabled);
    EXPECT_TRUE(popup->child(2)->state().checked);
    // A disabled entry's press does nothing; the enabled one's chooses it once the tool has its answer.
    popup->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    popup->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  });
  Show(menu, script);
  EXPECT_EQ(commands, (std::vector<Command>{{67, static_cast<LParam>(target.Handle().Value())}}));
}

TEST_F(PopupMenuTest, AHiddenEntryTakesNoRow) {
  PopupMenu menu;
  menu.SetMeasureFont(MeasureFont());
  menu.AddItem(Gbk("一"), {.command = 1});
  menu.AddItem(Gbk("隐藏的长长的一项"), {.state = kMenuItemHidden, .command = 2});
  menu.AddItem(Gbk("三"), {.command = 3});
  std::vector<std::pair<bool, std::size_t>> shown;  // (visible yet, rows) when the show routine ran
  menu.SetOnShow([&](Hwnd popup, bool first) {
    EXPECT_TRUE(first);
    shown.emplace_back(IsWindowVisible(popup), Rows(popup).size());
  });
  MenuScript script;
  script.Until([] { return OpenMenus().size() == 1; }, "the menu");
  script.Do([&] {
    const Hwnd popup = OpenMenus()[0];
    // The width is 50 plus the single 12-pixel character of the widest shown caption. The height
    // is 16 + 2 × 22 = 60, since the hidden entry adds no row.
    EXPECT_EQ(GetWindowRect(popup), (Rect{300, 200, 62, 60})) << "sized without the hidden caption";
    EXPECT_EQ(Captions(popup), (std::vector<std::string>{"一", "三"}));
    // The second shown row sits where a second row normally does (y 30), 62 - 16 = 46 wide.
    EXPECT_EQ(Row(popup, "三")->Bounds(), QRectF(8, 30, 46, 22));
    Key(popup, VK_ESCAPE);
  });
  Show(menu, script);
  // The show routine ran once, before the window became visible, and by then both rows already
  // existed.
  EXPECT_EQ(shown, (std::vector<std::pair<bool, std::size_t>>{{false, 2u}}));
}

TEST_F(PopupMenuTest, AnEmptyMenuIsASixteenPixelPanelThatEscapeCloses) {
  PopupMenu menu;
  // The menu is shown once owned by the fixture's window and once with no owner (0), which must
  // also work.
  for (const Hwnd menuOwner : {owner, Hwnd{0}}) {
    MenuScript script;
    script.Until([] { return OpenMenus().size() == 1; }, "the menu");
    script.Do([&] {
      const Hwnd popup = OpenMenus()[0];
      // With no rows, only the 50-pixel width allowance and the 16-pixel vertical padding remain.
      EXPECT_EQ(GetWindowRect(popup), (Rect{300, 200, 50, 16}));
      EXPECT_EQ(GetParent(popup), menuOwner);
      EXPECT_EQ(Pixel(popup, 40, 8).alpha(), 234) << "the panel beside the icon column";
      EXPECT_EQ(Pixel(popup, 1, 8).alpha(), 0) << "outside the panel and its shadow";
      Key(popup, VK_ESCAPE);
    });
    ShowFor(menuOwner, menu, script);
  }
}

TEST_F(PopupMenuTest, NearTheEdgesOfAWorkAreaWithATopPanelTheMenuOpensLeftAndAbove) {
  SetWorkAreaForTesting(Rect{0, 30, 800, 570});  // a panel at the top; the bottom edge is at 600
  struct Case {
    const char* why;
    Point pointer;
    Rect expected;
  } const cases[] = {
      {"right and bottom edges", {790, 590}, {663, 488, 127, 107}},
      {"room below (557 < 600)", {600, 450}, {600, 450, 127, 107}},
      {"right edge only", {700, 100}, {573, 100, 127, 107}},
  };
  for (const Case& c : cases) {
    PopupMenu menu = EditContextMenu();
    menu.SetMeasureFont(MeasureFont());
    SetCursorPosForTesting(c.pointer);
    Rect shown;
    MenuScript script;
    script.Until([] { return OpenMenus().size() == 1; }, "the menu");
    script.Do([&] {
      shown = GetWindowRect(OpenMenus()[0]);
      Key(OpenMenus()[0], VK_ESCAPE);
    });
    // Passing (0, 0) makes the menu open at the pointer set above, which the expected rectangles
    // are derived from.
    Show(menu, script, 0, 0);
    EXPECT_EQ(shown, c.expected) << c.why;
    // Whatever the case, the menu stays inside the work area, whose top starts at 30.
    EXPECT_TRUE(shown.x >= 0 && shown.y >= 30 && shown.Right() <= 800 && shown.Bottom() <= 600) << c.why;
  }
}

TEST_F(PopupMenuTest, ASubMenuPlacesItselfBesideItsEntry) {
  const QRectF entry(8, 30, 106, 22);
  struct Case {
    const char* why;
    Rect parent;
    QSize size;
    Rect workArea;
    Point expected;
    bool toTheLeft;
  } const cases[] = {
      {"to the right", {600, 100, 122, 107}, {100, 60}, kWorkArea, {712, 123}, false},
      {"near the right edge", {600, 100, 122, 107}, {100, 60}, {0, 30, 800, 570}, {510, 123}, true},
      {"near the bottom edge", {100, 500, 122, 107}, {100, 100}, {0, 30, 800, 570}, {212, 459}, false},
      {"a work area off the origin", {1400, 100, 122, 107}, {100, 60}, {200, 0, 1500, 1000}, {1512, 123}, false},
  };
  for (const Case& c : cases) {
    const SubMenuPlace place = PlaceSubMenu(c.parent, entry, c.size, c.workArea);
    EXPECT_EQ(place.position, c.expected) << c.why;
    EXPECT_EQ(place.toTheLeft, c.toTheLeft) << c.why;
  }
}

// The parent menu has three entries; the middle one opens `more`.
class SubMenuTest : public PopupMenuTest {
 protected:
  void SetUp() override {
    PopupMenuTest::SetUp();
    more.AddItem(Gbk("子项一(&1)"), {.command = 11});
    more.AddItem(Gbk("子项二(&2)"), {.command = 12});
    menu.AddItem(Gbk("打开(&O)"), {.command = 1});
    // The entry holds a pointer to `more`. Members are destroyed in reverse order, so `menu`
    // (declared after it) is gone first and never points at a destroyed sub-menu.
    menu.AddItem(Gbk("更多(&M)"), {.kind = MenuItemKind::kSubMenu, .subMenu = &more});
    menu.AddItem(Gbk("关闭(&X)"), {.command = 2});
  }
  // Rests on the sub-menu entry: nothing at 499 ms, the sub-menu at 500.
  void OpenByResting(MenuScript& script) {
    script.Until([] { return OpenMenus().size() == 1; }, "the menu");
    script.Do([&] {
      first = OpenMenus()[0];
      now = 5000;
      PointAtRow(first, "更多(&M)");
      // The fake clock now reads 499 ms after the pointer arrived. The real-time pause that
      // follows lets the menu's timers run while the fake time stays short of the delay.
      now = 5499;
    });
    script.Pause(60);
    script.Do([&] {
      EXPECT_EQ(OpenMenus().size(), 1u) << "no sub-menu at 499 ms";
      now = 5500;
    });
    // Only the step to 5500 lets the sub-menu open.
    script.Until([] { return OpenMenus().size() == 2; }, "the sub-menu at 500 ms");
    script.Do([&] { sub = OpenMenus()[1]; });
    script.Until(SubMenuShown, "the sub-menu's show animation");
  }

  PopupMenu more;
  PopupMenu menu;
  Hwnd first = 0;
  Hwnd sub = 0;
};

TEST_F(SubMenuTest, RestingOnItsEntryOpensItAndTheEntryStaysHighlightedWhileThePointerIsInIt) {
  MenuScript script;
  OpenByResting(script);
  script.Do([&] {
    const Rect parent = GetWindowRect(first);
    const QRectF entry = Row(first, "更多(&M)")->Bounds();
    // The sub-menu overlaps the parent's right edge by 10 and sits 7 above the entry's top, the
    // same rule PlaceSubMenu applies.
    EXPECT_EQ(GetWindowRect(sub).x, parent.Right() - 10);
    EXPECT_EQ(GetWindowRect(sub).y, parent.y + static_cast<int>(entry.y()) - 7);
    EXPECT_EQ(GetParent(sub), first);
    // The chain is recorded in properties: the sub-menu's host is the first popup, and the first
    // popup holds both the sub-menu and the entry that opened it.
    EXPECT_EQ(GetProp(sub, kPropMenuHost), static_cast<std::intptr_t>(first));
    EXPECT_EQ(GetProp(first, kPropMenuSub), static_cast<std::intptr_t>(sub));
    EXPECT_EQ(GetProp(first, kPropMenuActive), static_cast<std::intptr_t>(Row(first, "更多(&M)")->Handle().Value()));
    PointAtRow(sub, "子项一(&1)");
  });
  script.Until([&] { return IsBlue(FillOf(sub, "子项一(&1)")); }, "the sub-menu's entry under the pointer");
  script.Do([&] {
    EXPECT_TRUE(IsBlue(FillOf(first, "更多(&M)"))) << "the parent entry stays highlighted";
    EXPECT_FALSE(IsBlue(FillOf(first, "打开(&O)")));
    Key(sub, VK_ESCAPE);
  });
  script.Until([] { return OpenMenus().size() == 1; }, "Escape closes the sub-menu alone");
  // Closing the sub-menu alone must hand keyboard activation back to the first popup before its
  // Escape is sent.
  script.Until([&] { return GetActiveWindow() == first; }, "the menu takes the keyboard back");
  script.Do([&] { Key(first, VK_ESCAPE); });
  Show(menu, script);
  EXPECT_TRUE(commands.empty());
}

TEST_F(SubMenuTest, MovingToAnotherEntryClosesItAndAClickInItChoosesForTheOwner) {
  MenuScript script;
  OpenByResting(script);
  script.Do([&] {
    // Pointing at another entry drops the sub-menu entry's highlight at once, but the sub-menu
    // stays open until 500 ms have passed: still open at 8499, closed at 8500.
    now = 8000;
    PointAtRow(first, "关闭(&X)");
    EXPECT_FALSE(IsBlue(FillOf(first, "更多(&M)"))) << "the entry lets go of its highlight";
    now = 8499;
  });
  script.Pause(60);
  script.Do([&] {
    EXPECT_EQ(OpenMenus().size(), 2u);
    now = 8500;
  });
  script.Until([] { return OpenMenus().size() == 1; }, "the sub-menu closes");
  // A click opens a sub-menu at once; choosing in it closes the whole chain.
  script.Do([&] { Click(first, "更多(&M)"); });
  script.Until(SubMenuShown, "the sub-menu opened by a click");
  script.Do([&] { Click(OpenMenus()[1], "子项二(&2)"); });
  Show(menu, script);
  EXPECT_EQ(commands, (std::vector<Command>{{12, static_cast<LParam>(target.Handle().Value())}}));
}

TEST_F(SubMenuTest, NearTheRightEdgeItOpensToTheLeft) {
  MenuScript script;
  script.Until([] { return OpenMenus().size() == 1; }, "the menu");
  script.Do([&] { Click(OpenMenus()[0], "更多(&M)"); });
  script.Until([] { return OpenMenus().size() == 2; }, "the sub-menu");
  script.Do([&] {
    const std::vector<Hwnd> menus = OpenMenus();
    // Near the right edge the sub-menu opens to the left, overlapping the parent by 10: x = parent
    // x - sub width + 10.
    EXPECT_EQ(GetWindowRect(menus[1]).x, GetWindowRect(menus[0]).x - GetWindowRect(menus[1]).width + 10);
    Key(menus[0], VK_ESCAPE);
  });
  // The menu pops at 1920 - 100 = 1820, leaving no room on the right for the sub-menu.
  Show(menu, script, kWorkArea.Right() - 100, 200);
}

TEST_F(SubMenuTest, AClickOnTheOwnerOrAnotherWindowsActivationClosesTheWholeChain) {
  testing::WindowProbe other({1000, 600, 100, 100});
  ShowWindow(other.handle, SW_SHOW);
  // Two ways to turn away: a click on the owner's client area, and activation of an unrelated
  // window.
  const std::function<void()> outside[] = {
      [&] { QTest::mouseClick(QtWindowOf(owner), Qt::LeftButton, {}, QPoint(10, 10)); },
      [&] { SetFocus(other.handle); },
  };
  for (const auto& turnAway : outside) {
    MenuScript script;
    script.Until([] { return OpenMenus().size() == 1; }, "the menu");
    script.Do([&] { Click(OpenMenus()[0], "更多(&M)"); });
    script.Until(SubMenuShown, "the sub-menu");
    // The script waits until the sub-menu is active, so the turning away starts from the deepest
    // menu of the chain.
    script.Until([&] { return GetActiveWindow() == OpenMenus()[1]; }, "the sub-menu active");
    script.Do(turnAway);
    script.Until([] { return OpenMenus().empty(); }, "the chain closed");
    Show(menu, script);
  }
  EXPECT_TRUE(commands.empty());
}

TEST_F(SubMenuTest, ItsRowsShowTheirLooks) {
  menu.ItemState(1, kMenuItemChecked);
  // The separator is added last, so it is the last row.
  menu.AddItem("", {.kind = MenuItemKind::kSeparator});
  MenuScript script;
  script.Until([] { return OpenMenus().size() == 1; }, "the menu");
  script.Do([&] {
    const Hwnd popup = OpenMenus()[0];
    const Rect rect = GetWindowRect(popup);
    const QRectF checked = Row(popup, "打开(&O)")->Bounds();
    const QRectF plain = Row(popup, "关闭(&X)")->Bounds();
    const QRectF separator = Rows(popup).back()->Bounds();
    const QRectF subEntry = Row(popup, "更多(&M)")->Bounds();
    // y 7 is above the first row (rows start at 8), so this pixel is bare panel.
    const QColor panel = Pixel(popup, rect.width / 2, 7);
    EXPECT_TRUE(panel.lightness() > 250 && std::abs(panel.alpha() - 234) <= 2) << "the panel";
    EXPECT_EQ(Pixel(popup, 1, rect.height / 2).alpha(), 0) << "outside the shadow";
    // Sampled at x 12 in the separator row, where the icon column shows with no icon or caption
    // drawn over it.
    const QColor column = Pixel(popup, 12, static_cast<int>(separator.y()) + 1);
    EXPECT_TRUE(std::abs(column.red() - 0xD1) <= 3 && std::abs(column.blue() - 0xEC) <= 3) << "the icon column";
    const QColor line = Pixel(popup, static_cast<int>(separator.x()) + 10, static_cast<int>(separator.y()) + 1);
    EXPECT_TRUE(std::abs(line.red() - 0xB7) <= 3 && std::abs(line.blue() - 0xCC) <= 3) << "the separator";
    // The check mark's stroke in the icon box (2, 1, 20, 20); no mark beside an entry without one.
    const auto tick = [&](const QRectF& row) {
      return Pixel(popup, static_cast<int>(row.x()) + 2 + 7, static_cast<int>(row.y()) + 1 + 13).lightness();
    };
    EXPECT_LT(tick(checked), 90);
    EXPECT_GT(tick(plain), 200);
    // The sub-menu entry's arrow, near its right end.
    EXPECT_LT(Pixel(popup, static_cast<int>(subEntry.right()) - 7, static_cast<int>(subEntry.y()) + 10).lightness(),
              200);
    PointAtRow(popup, "关闭(&X)");
  });
  script.Until([&] { return IsBlue(FillOf(OpenMenus()[0], "关闭(&X)")); }, "the hover fill");
  script.Do([&] {
    const Hwnd popup = OpenMenus()[0];
    // The caption turns white on the fill: no dark pixels, some white ones.
    const QRectF bounds = Row(popup, "关闭(&X)")->Bounds();
    int dark = 0;
    int white = 0;
    // Scans 50 pixels starting 30 into the row, 3 pixels in from top and bottom, to cover the
    // caption's glyphs.
    for (int x = static_cast<int>(bounds.x()) + 30; x < static_cast<int>(bounds.x()) + 80; ++x) {
      for (int y = static_cast<int>(bounds.y()) + 3; y < static_cast<int>(bounds.bottom()) - 3; ++y) {
        const QColor pixel = Pixel(popup, x, y);
        dark += pixel.lightness() < 60;
        white += pixel.lightness() > 220;
      }
    }
    EXPECT_EQ(dark, 0);
    EXPECT_GT(white, 5);
    Key(popup, VK_ESCAPE);
  });
  Show(menu, script);
}

TEST(PopupMenuItemsTest, IndexesCountFromOneAndInvalidOnesChangeNothing) {
  PopupMenu menu;
  menu.AddItem(Gbk("一"), {.command = 1});
  menu.AddItem(Gbk("二"), {.command = 2, .textColor = 0xFF112233u});
  EXPECT_EQ(menu.Items()[0].textColor, kMenuTextColour);
  EXPECT_EQ(menu.Items()[1].textColor, 0xFF112233u);
  EXPECT_EQ(menu.Items()[1].hoverColor, kMenuHoverColour);
  // With two items, only 1 and 2 are valid indexes.
  EXPECT_FALSE(menu.IsValidIndex(0));
  EXPECT_TRUE(menu.IsValidIndex(2));
  EXPECT_FALSE(menu.IsValidIndex(3));
  EXPECT_EQ(menu.ItemText(2), Gbk("二"));
  // Given a second argument, ItemText sets the text and returns the new one; ItemTextBytes then
  // reads it back as wide text.
  EXPECT_EQ(menu.ItemText(2, Gbk("贰")), Gbk("贰"));
  EXPECT_EQ(menu.ItemTextBytes(2), u"贰");
  // An invalid index returns 0 and changes nothing.
  EXPECT_EQ(menu.ItemState(3, kMenuItemHidden), 0);
  EXPECT_EQ(menu.ItemText(0), "");
  EXPECT_EQ(menu.ItemState(1, kMenuItemChecked), kMenuItemChecked);
  const std::uint8_t icon[] = {1, 2, 3};
  EXPECT_EQ(menu.ItemIcon(1, icon), (std::vector<std::uint8_t>{1, 2, 3}));
  // Deleting indexes 0 and 3 does nothing, so the count stays 2.
  menu.DeleteItem(0);
  menu.DeleteItem(3);
  EXPECT_EQ(menu.ItemCount(), 2);
  menu.DeleteItem(1);
  // Deleting item 1 moves the former item 2 into position 1.
  EXPECT_EQ(menu.ItemText(1), Gbk("贰"));
  menu.Clear();
  EXPECT_EQ(menu.ItemCount(), 0);
}

}  // namespace
}  // namespace qingli::ui
