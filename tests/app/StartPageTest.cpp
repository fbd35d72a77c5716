// The main window as the client starts: the navigation row shows, the personal page's two buttons and three lines
// exist but are hidden (the lines reading "获取失败"), and the announcement line reads "公告：" and the announcement.
#include "app/StartPage.h"

#include <gtest/gtest.h>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"

namespace qingli {
namespace {

// Each test gets a 494 by 441 framework window at (50, 50) with a white host attached, and the
// record's elements are released afterwards.
class StartPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state.mainWindow = ui::CreateFrameworkWindow({.x = 50, .y = 50, .width = 494, .height = 441});
    ASSERT_NE(state.mainWindow, 0u);
    ui::HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    // Create must report 1 here, or the test stops before the page's elements are built into this
    // host.
    ASSERT_EQ(state.host.Create(state.mainWindow, options), 1);
  }
  void TearDown() override { state.Release(); }

  AppState state;
};

TEST_F(StartPageTest, TheNavigationRowShowsAndThePersonalPageWaitsHidden) {
  int communityClicks = 0;
  ComposeStartPage(state, [&] { ++communityClicks; });

  const char* captions[] = {"青砾社区", "编程源码", "软件工具", "活动线报", "个人中心", "转账", "投稿"};
  // Slots 1 to 5 are the visible navigation row, while 6 (转账) and 7 (投稿) are the personal page's
  // buttons, which already exist but start hidden.
  for (int slot = 1; slot <= 7; ++slot) {
    ui::Button& button = state.Button(slot);
    ASSERT_TRUE(button.IsLive()) << "button " << slot;
    EXPECT_EQ(GbkToUtf8(button.Text()), captions[slot - 1]);
    EXPECT_EQ(button.IsVisible(), slot <= 5) << "button " << slot;
  }
  // The hidden buttons already have their places, with button 6 at left 25 and button 7 at top
  // 365.
  EXPECT_EQ(state.Button(6).Left(), 25);
  EXPECT_EQ(state.Button(7).Top(), 365);
  // Labels 2 to 4 are the personal page's three lines, hidden and already holding the failure text
  // until something fills them.
  for (int slot : {2, 3, 4}) {
    ui::Label& line = state.Label(slot);
    ASSERT_TRUE(line.IsLive()) << "label " << slot;
    EXPECT_FALSE(line.IsVisible()) << "label " << slot;
    EXPECT_EQ(GbkToUtf8(line.Text()), "获取失败");
  }
  EXPECT_FALSE(state.Label(1).IsLive()) << "the announcement line comes on a thread of its own";

  // Sending the click event to button 1 runs the callback given to ComposeStartPage, once per
  // click.
  state.Button(1).SendEvent(ui::EXM_CLICK, 0, 0);
  EXPECT_EQ(communityClicks, 1);
}

TEST_F(StartPageTest, TheAnnouncementLineReadsTheAnnouncement) {
  state.announcement = Gbk("欢迎来到青砾资源社区");
  CreateAnnouncement(state);
  ui::Label& line = state.Label(1);
  ASSERT_TRUE(line.IsLive());
  EXPECT_TRUE(line.IsVisible());
  // The line is the heading 公告： followed by the announcement, placed at (5, 408) and sized 512 by
  // 25.
  EXPECT_EQ(GbkToUtf8(line.Text()), "公告：欢迎来到青砾资源社区");
  EXPECT_EQ(line.Left(), 5);
  EXPECT_EQ(line.Top(), 408);
  EXPECT_EQ(line.Width(), 512);
  EXPECT_EQ(line.Height(), 25);
}

TEST_F(StartPageTest, AnEmptyAnnouncementLeavesTheHeadingAlone) {
  // With no announcement set, the line is still created and holds only the heading.
  CreateAnnouncement(state);
  EXPECT_EQ(GbkToUtf8(state.Label(1).Text()), "公告：");
}

}  // namespace
}  // namespace qingli
