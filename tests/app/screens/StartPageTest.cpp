// The main window as the client starts: the navigation row shows, the personal page's two buttons and three lines
// exist but are hidden (the lines reading "获取失败"), each element in its place, the community button shows its
// notice, and the announcement line reads "公告：" and the announcement.
#include "app/StartPage.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/elements/label/Label.h"
#include "ui/elements/messagebox/MessageBox.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"
#include "ui/platform/Window.h"

namespace qingli {
namespace {

// Timer ids on the main window. They are distinct so that killing the answer timer inside its own
// callback leaves the watchdog running, and the other way round.
constexpr std::uintptr_t kAnswerTimer = 7001;
constexpr std::uintptr_t kWatchdogTimer = 7002;

// The open message box, once it is shown and on top (its modal loop runs next); 0 while none is.
platform::Hwnd OpenBox() {
  // Returns the first window that passes all three tests. A box that exists but is not yet visible
  // or not yet topmost is skipped, so a polling caller simply tries again on its next tick.
  for (const platform::Hwnd window : platform::AllWindows()) {
    if (platform::GetProp(window, ui::kPropFlags) == ui::kRoleMessageBox && platform::IsWindowVisible(window) &&
        platform::IsTopmost(window)) {
      return window;
    }
  }
  return 0;
}

// Each test gets a fresh framework window and a fresh host in `state`. TearDown releases
// everything, so no element, label or timer target carries over to the next test.
class StartPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main window is 494 by 441 pixels at (50, 50); the positions checked below are relative
    // to its client area.
    state.mainWindow = ui::CreateFrameworkWindow({.x = 50, .y = 50, .width = 494, .height = 441});
    // A fatal failure in SetUp stops the test before its body, so no test runs against a missing
    // window.
    ASSERT_NE(state.mainWindow, 0u);
    ui::HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    // The host's Create reports success as 1; any other value ends the test here.
    ASSERT_EQ(state.host.Create(state.mainWindow, options), 1);
  }
  void TearDown() override { state.Release(); }

  AppState state;
};

TEST_F(StartPageTest, TheButtonsAndTextLinesStandInTheirPlacesAndThePersonalPageWaitsHidden) {
  // Builds the navigation buttons, the personal page's buttons and labels 2 to 4, but not label 1.
  ComposeStartPage(state);
  // `slot` indexes `state.Button`. `icon` is the expected pixel size once the stored icon bytes
  // are decoded as an image.
  struct ButtonPlace {
    int slot;
    const char* caption;
    int x, y, width, height;
    QSize icon;
    ui::IconLayout layout;
    bool visible;
  };
  // The navigation row, 66 pixels apart, then the personal page's two actions.
  const ButtonPlace buttons[] = {
      {2, "编程源码", 15, 32, 55, 75, {32, 32}, ui::IconLayout::kIconAbove, true},
      {3, "软件工具", 81, 32, 55, 75, {32, 32}, ui::IconLayout::kIconAbove, true},
      {4, "活动线报", 147, 32, 55, 75, {32, 32}, ui::IconLayout::kIconAbove, true},
      {5, "个人中心", 213, 32, 55, 75, {32, 32}, ui::IconLayout::kIconAbove, true},
      {1, "青砾社区", 279, 32, 55, 75, {28, 32}, ui::IconLayout::kIconAbove, true},
      {6, "转账", 25, 365, 100, 30, {32, 32}, ui::IconLayout::kIconLeft, false},
      {7, "投稿", 140, 365, 100, 30, {32, 32}, ui::IconLayout::kIconLeft, false},
  };
  // The raw icon bytes are kept so that every pair can be compared after the loop.
  std::vector<QByteArray> icons;
  for (const ButtonPlace& b : buttons) {
    // Tags every failure inside this iteration with the button's caption.
    SCOPED_TRACE(b.caption);
    ui::Button& button = state.Button(b.slot);
    // ASSERT rather than EXPECT, because the checks after it read the element.
    ASSERT_TRUE(button.IsLive());
    // Captions are stored as GBK and converted so they can be compared with the UTF-8 literals.
    EXPECT_EQ(GbkToUtf8(button.Text()), b.caption);
    // Comparing the four numbers as arrays prints the whole rectangle when any one of them
    // differs.
    EXPECT_EQ((std::array{button.Left(), button.Top(), button.Width(), button.Height()}),
              (std::array{b.x, b.y, b.width, b.height}));
    EXPECT_EQ(button.IsVisible(), b.visible);
    EXPECT_EQ(button.IconLayout(), b.layout);
    EXPECT_EQ(button.IconGap(), 5);
    EXPECT_EQ(GbkToUtf8(button.FontName()), "微软雅黑");
    const std::vector<std::uint8_t> icon = button.Icon();
    // The bytes are copied into a QByteArray so QImage can decode them. For slot 1 the decoded
    // size must be 28 by 32, and 32 by 32 for every other button.
    icons.emplace_back(reinterpret_cast<const char*>(icon.data()), static_cast<qsizetype>(icon.size()));
    EXPECT_EQ(QImage::fromData(icons.back()).size(), b.icon);
  }
  // Seven icons give 21 pairs; equal bytes in any pair fail.
  for (std::size_t i = 0; i < icons.size(); ++i) {
    for (std::size_t j = i + 1; j < icons.size(); ++j) EXPECT_NE(icons[i], icons[j]) << "each icon its own image";
  }

  struct LinePlace {
    int slot;
    int x, y, width, height;
  };
  // Labels 2 and 3 share x 20 and width 150, 30 pixels apart. Label 4 starts at x 32 and is 512
  // wide.
  const LinePlace lines[] = {{2, 20, 145, 150, 25}, {3, 20, 175, 150, 25}, {4, 32, 205, 512, 25}};
  for (const LinePlace& l : lines) {
    SCOPED_TRACE(l.slot);
    ui::Label& line = state.Label(l.slot);
    ASSERT_TRUE(line.IsLive());
    EXPECT_EQ((std::array{line.Left(), line.Top(), line.Width(), line.Height()}),
              (std::array{l.x, l.y, l.width, l.height}));
    // Like the two personal-page buttons, the lines stay hidden and keep their placeholder text
    // until something fills them.
    EXPECT_FALSE(line.IsVisible());
    EXPECT_EQ(GbkToUtf8(line.Text()), "获取失败");
  }
  // ComposeStartPage leaves slot 1 dead. CreateAnnouncement, tested below, is what makes it.
  EXPECT_FALSE(state.Label(1).IsLive()) << "the announcement line comes on a thread of its own";
}

// The 青砾社区 button's notice, read from the open box (inside its modal loop, from a timer of the main window) and
// answered as the member would.
TEST_F(StartPageTest, TheCommunityButtonShowsItsNoticeAndChangesNoPage) {
  using namespace platform;
  // ComposeStartPage is needed first: the click below goes to button slot 1, which it creates.
  ComposeStartPage(state);
  // `icon` stays -1 until the box is read. `texts` collects the box's labels, and `captions`
  // collects its text elements.
  struct Seen {
    std::string title;
    std::intptr_t icon = -1;
    std::vector<std::string> texts;
    std::vector<std::string> captions;
  } seen;
  // Set only when the timer finds the box, so the test can tell "never opened" apart from "opened
  // with different content".
  bool opened = false;
  const Hwnd window = state.mainWindow;
  // The click below does not return while the box is open. This 10 ms timer therefore fires from
  // inside the box's modal loop. It returns early until OpenBox finds the box, then kills itself
  // so the box is read exactly once.
  SetTimer(window, kAnswerTimer, 10, [&](Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) {
    const Hwnd box = OpenBox();
    if (box == 0) return;
    KillTimer(window, kAnswerTimer);
    opened = true;
    seen.title = GbkToUtf8(GetWindowText(box));
    // The box's window property holds the icon kind it was opened with.
    seen.icon = GetProp(box, ui::kPropMessageBox);
    // Walks the box host's top-level elements through their sibling handles, ending when a handle
    // no longer resolves to an element.
    for (ui::ElementHandle handle = ui::HostOf(box)->FirstTop();
         ui::ExElement* element = ui::FindElementByHandle(handle); handle = element->NextSibling()) {
      if (auto* label = dynamic_cast<ui::Label*>(element)) seen.texts.push_back(GbkToUtf8(label->Text()));
      if (auto* button = dynamic_cast<ui::TextElement*>(element)) seen.captions.push_back(GbkToUtf8(button->Text()));
    }
    // A full Enter key press answers the box's default button, which closes the box and ends the
    // modal loop so the click returns.
    SendMessage(box, WM_KEYDOWN, VK_RETURN, 1);
    SendMessage(box, WM_KEYUP, VK_RETURN, 1);
  });
  // If the answer timer never finds or closes the box, the watchdog destroys it after 5 seconds.
  // The click then returns, and the assertions fail instead of the test hanging.
  SetTimer(window, kWatchdogTimer, 5000, [&](Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) {
    KillTimer(window, kWatchdogTimer);
    if (const Hwnd box = OpenBox()) DestroyWindow(box);
  });
  // Blocks until the box is answered or destroyed.
  state.Button(1).SendEvent(ui::EXM_CLICK, 0, 0);
  // Both timers are killed whether or not they fired, so neither outlives the test.
  KillTimer(window, kAnswerTimer);
  KillTimer(window, kWatchdogTimer);

  // Every check below reads `seen`, which is meaningless unless the box was read.
  ASSERT_TRUE(opened);
  EXPECT_EQ(seen.title, "提示");
  EXPECT_EQ(seen.icon, ui::kIconInformation);
  // The notice is a single label whose lines are separated by CR LF pairs.
  EXPECT_EQ(seen.texts, std::vector<std::string>{"社区功能等待开发\r\n功能：\r\n发帖子+聊天功能\r\n"});
  EXPECT_EQ(seen.captions, std::vector<std::string>{"确认"}) << "the single default button";
  EXPECT_EQ(OpenBox(), Hwnd{0}) << "answered and gone";
  // Slots 1 to 5 are the navigation row and remain visible; slots 6 and 7, the personal page's
  // actions, remain hidden. The click switched no page.
  for (int slot = 1; slot <= 7; ++slot) EXPECT_EQ(state.Button(slot).IsVisible(), slot <= 5) << "button " << slot;
  for (int slot : {2, 3, 4}) EXPECT_FALSE(state.Label(slot).IsVisible()) << "label " << slot;
}

TEST_F(StartPageTest, TheAnnouncementLineReadsTheAnnouncement) {
  // The announcement is stored as GBK; CreateAnnouncement puts the heading in front of it.
  state.announcement = Gbk("欢迎来到青砾资源社区");
  CreateAnnouncement(state);
  ui::Label& line = state.Label(1);
  ASSERT_TRUE(line.IsLive());
  EXPECT_TRUE(line.IsVisible());
  EXPECT_EQ(GbkToUtf8(line.Text()), "公告：欢迎来到青砾资源社区");
  // The line sits at (5, 408), below the navigation row and the personal page's lines.
  EXPECT_EQ(line.Left(), 5);
  EXPECT_EQ(line.Top(), 408);
  EXPECT_EQ(line.Width(), 512);
  EXPECT_EQ(line.Height(), 25);
}

TEST_F(StartPageTest, AnEmptyAnnouncementLeavesTheHeadingAlone) {
  // `state.announcement` is left as the fixture made it, so the line holds the heading alone.
  CreateAnnouncement(state);
  EXPECT_EQ(GbkToUtf8(state.Label(1).Text()), "公告：");
}

}  // namespace
}  // namespace qingli
