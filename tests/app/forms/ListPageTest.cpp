// The list page on a real main window (headless) against the private server: the list as composed, category loads
// into it, the page switch, and the opening of a resource by real double-clicks.
#include "app/ListPage.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/PersonalPage.h"
#include "app/StartPage.h"
#include "tests/app/MemberFixture.h"
#include "tests/support/HostFixture.h"
#include "ui/core/Framework.h"
#include "ui/gfx/StringFormat.h"
#include "ui/gfx/TextStyle.h"
#include "ui/platform/Input.h"

namespace qingli {
namespace {

using testing::QueryOne;

constexpr const char* kTable = "t13_category";
const std::string kMember = "t13_reader";
const std::string kPublisher = "t13_author";

class ListPageTest : public testing::MemberFixture {
 protected:
  void SetUp() override {
    MemberFixture::SetUp();
    AddMember(kMember, 1);
    AddMember(kPublisher, 7);
    ASSERT_TRUE(DbExecute(admin, JoinText("drop table if exists ", kTable)));
    ASSERT_TRUE(DbExecute(admin, JoinText("create table ", kTable, " like ", Gbk("编程源码"))));
    ASSERT_TRUE(DbExecute(admin, JoinText("insert into ", kTable, Gbk(" (ID, 标题, 更新时间, 说明, 地址) values "),
                                          "('", kPublisher, "', 't1', '2026-01-01', 'one', 'https://a.example/1'), ",
                                          "('", kPublisher, "', 't3', '2026-03-01', 'three', 'https://a.example/3'), ",
                                          "('", kPublisher, "', 't2', '2026-02-01', 'two', 'https://a.example/2')")));

    state.mainWindow = ui::CreateFrameworkWindow({.x = 50, .y = 50, .width = 494, .height = 441});
    ASSERT_NE(state.mainWindow, 0u);
    ui::HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    options.styleFlags = ui::HostStyle::kNone;
    ASSERT_EQ(state.host.Create(state.mainWindow, options), 1);
    state.host.DragAnywhere(false);
    platform::ShowWindow(state.mainWindow, platform::SW_SHOW);
    state.mainConnection.Reset(testing::ConnectOrFail());
    state.profile = profile;
    page = std::make_unique<ListPage>(
        state, [this](bool show) { ShowListPage(state, show); },
        [this](const std::string& address) {
          opened.push_back(address);
          return true;
        },
        [this](const std::string& text) { shown.push_back(GbkToUtf8(text)); });
    page->CreateList();
    ComposeStartPage(state);
    page->BindCategoryButtons();
  }
  void TearDown() override {
    page.reset();
    state.Release();
    DbExecute(admin, JoinText("drop table if exists ", kTable));
    DbExecute(admin, JoinText("delete from ", Gbk("编程源码"), " where ", DbField(admin, "ID", kPublisher)));
    MemberFixture::TearDown();
  }

  std::vector<std::string> Column(int column) {
    std::vector<std::string> cells;
    for (int row = 1; row <= state.list.RowCount(); ++row) cells.push_back(state.list.GetCellText(row, column));
    return cells;
  }
  // A point of the main window over the middle of a row's first cell (row 0: the header).
  QPoint RowPoint(int row) {
    const QRectF& area = state.list.RowsArea();
    const int y =
        row == 0 ? 150 + static_cast<int>(area.y()) / 2
                 : 150 + static_cast<int>(area.y()) + (row - 1) * state.list.RowHeight() + state.list.RowHeight() / 2;
    return {15 + 40, y};
  }
  // A double-click as the window hears it (press, release, double-click, release), and its opening's end.
  void DoubleClick(QPoint at) {
    SendDoubleClick(at);
    page->Wait();
  }
  void SendDoubleClick(QPoint at) {
    const platform::LParam where = platform::MakeLParam(at.x(), at.y());
    for (const auto& [message, keys] : {std::pair{platform::WM_LBUTTONDOWN, platform::MK_LBUTTON},
                                        std::pair{platform::WM_LBUTTONUP, platform::WParam(0)},
                                        std::pair{platform::WM_LBUTTONDBLCLK, platform::MK_LBUTTON},
                                        std::pair{platform::WM_LBUTTONUP, platform::WParam(0)}}) {
      platform::SendMessage(state.mainWindow, message, keys, where);
    }
  }
  // A category button's click, and its load's rows shown.
  void ClickButton(int slot) {
    state.Button(slot).SendEvent(ui::EXM_CLICK, 0, 0);
    page->Wait();
  }
  // The rows a category's load shows.
  int Load(std::string_view table) {
    page->LoadCategory(table);
    page->Wait();
    return state.list.RowCount();
  }
  // The member logged in and the test category's three rows shown, their publisher paid by the sealed server
  // (which pays only a member who has a resource in a category).
  void ShowOpenableRows() {
    state.currentAccount = kMember;
    LogInOn(*state.mainConnection.Take(), kMember);
    ASSERT_TRUE(DbExecute(admin, JoinText("insert into ", Gbk("编程源码"), Gbk(" (ID, 标题, 更新时间) values "), "('",
                                          kPublisher, "', 't', '2026-01-01')")));
    ASSERT_EQ(Load(kTable), 3);
    testing::PumpPosted();
  }
  bool PersonalPageShown() {
    return state.Button(6).IsVisible() || state.Button(7).IsVisible() || state.Label(2).IsVisible() ||
           state.Label(3).IsVisible() || state.Label(4).IsVisible();
  }

  AppState state;
  std::unique_ptr<ListPage> page;
  std::vector<std::string> opened;
  std::vector<std::string> shown;
};

TEST_F(ListPageTest, StartsOnTheProgrammingListWithThePersonalPageHidden) {
  ui::List& list = state.list;
  EXPECT_EQ(list.Left(), 15);
  EXPECT_EQ(list.Top(), 150);
  EXPECT_EQ(list.Width(), 465);
  EXPECT_EQ(list.Height(), 255);
  EXPECT_EQ(list.Alpha(), 230);
  ASSERT_EQ(list.ColumnCount(), 5);
  const char* headers[] = {"发布者ID", "标题", "更新时间", "说明", "地址"};
  const int widths[] = {100, 130, 70, 350, 0};
  for (int column = 1; column <= 5; ++column) {
    EXPECT_EQ(GbkToUtf8(list.ColumnText(column)), headers[column - 1]);
    EXPECT_EQ(list.ColumnWidth(column), widths[column - 1]);
  }
  page->StartFirstLoad();
  page->Wait();
  EXPECT_EQ(list.RowCount(), 7);
  EXPECT_EQ(GbkToUtf8(list.GetCellText(1, 1)), "林间小溪") << "the newest first";
  EXPECT_EQ(list.GetCellText(1, 5), "https://qingli.example/src/gbk-utf8");
  EXPECT_TRUE(list.IsVisible());
  EXPECT_FALSE(PersonalPageShown());
}

TEST_F(ListPageTest, ACategoryListsItsRowsNewestFirstAndALoadClearsTheListFirst) {
  EXPECT_EQ(Load(kTable), 3);
  EXPECT_EQ(Column(1), std::vector<std::string>(3, kPublisher));
  EXPECT_EQ(Column(2), (std::vector<std::string>{"t3", "t2", "t1"}));
  EXPECT_EQ(Column(5), (std::vector<std::string>{"https://a.example/3", "https://a.example/2", "https://a.example/1"}))
      << "the hidden column holds the addresses";

  ClickButton(4);  // 活动线报
  EXPECT_EQ(state.list.RowCount(), 6) << "cleared before the new rows";
  EXPECT_EQ(GbkToUtf8(state.list.GetCellText(1, 2)), "五一假期签到活动");

  ASSERT_TRUE(DbExecute(admin, JoinText("delete from ", kTable)));
  EXPECT_EQ(Load(kTable), 0) << "an empty category";
  EXPECT_EQ(state.list.RowCount(), 0);
  ClickButton(3);  // 软件辅助
  EXPECT_EQ(state.list.RowCount(), 6);
  EXPECT_EQ(Load("t13_no_such_table"), 0);
  EXPECT_EQ(state.list.RowCount(), 0) << "a failed load leaves the list empty";
}

// Every 更新时间 of the demo categories shows whole in its 70-pixel column, in the list's font: a cell's text has
// the column less the cell's 3-pixel inset and the text's 1-pixel indent.
TEST_F(ListPageTest, TheDemoCategoriesUpdateTimesShowWholeInTheirColumn) {
  const QFont font = ui::Framework::RequestedFont(Gbk("微软雅黑"), std::nullopt, std::nullopt);
  ui::StringFormat oneLine;
  oneLine.flags = ui::kFormatNoWrap | ui::kFormatMeasureTrailingSpaces;
  const double room = state.list.ColumnWidth(3) - 4;
  for (int button : {2, 3, 4}) {
    ClickButton(button);
    ASSERT_GT(state.list.RowCount(), 0) << "button " << button;
    for (const std::string& time : Column(3)) {
      EXPECT_LE(ui::MeasureFormattedText(ToWide(time), font, QRectF(), oneLine).width(), room) << time;
    }
  }
}

TEST_F(ListPageTest, ACategoryButtonBringsTheListBackAfterThePersonalPage) {
  state.currentAccount = kMember;
  state.loggedIn = 1;
  PersonalPage personal(state, {}, [this](bool show) { ShowListPage(state, show); });
  personal.Show();
  personal.Wait();
  EXPECT_FALSE(state.list.IsVisible());
  EXPECT_TRUE(PersonalPageShown());
  ClickButton(2);
  EXPECT_TRUE(state.list.IsVisible());
  EXPECT_FALSE(PersonalPageShown());
  EXPECT_EQ(state.list.RowCount(), 7);
}

TEST_F(ListPageTest, ADoubleClickOnARowOpensAndChargesAndNowhereElseDoesAnything) {
  ASSERT_NO_FATAL_FAILURE(ShowOpenableRows());

  DoubleClick(RowPoint(2));
  EXPECT_EQ(opened, std::vector<std::string>{"https://a.example/2"});
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Coins(kMember), "0");
  EXPECT_EQ(Coins(kPublisher), "8");
  EXPECT_EQ(GbkToUtf8(Notice(kMember)), "您刚刚打开了： t13_author 上传的资源已从账户扣除1个青砾币");

  ASSERT_TRUE(DbUpdate(admin, AccountTable(), Gbk("青砾币='5'"), DbField(admin, Gbk("账号"), kMember)));
  opened.clear();
  DoubleClick(RowPoint(6));  // below the three rows
  DoubleClick(RowPoint(0));  // the header
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Coins(kMember), "5") << "nothing charged";

  ASSERT_TRUE(DbUpdate(admin, AccountTable(), Gbk("青砾币='0'"), DbField(admin, Gbk("账号"), kMember)));
  DoubleClick(RowPoint(1));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(shown, std::vector<std::string>{"您的青砾币不足，无法打开该资源"});
  EXPECT_EQ(Coins(kPublisher), "8");
}

// The opening waits on the server off the UI thread: the program shows the busy cursor meanwhile, and a second
// double-click opens nothing more.
TEST_F(ListPageTest, AnOpeningThatWaitsShowsTheBusyCursorAndASecondDoubleClickStartsNothing) {
  ASSERT_NO_FATAL_FAILURE(ShowOpenableRows());
  {
    // The opening waits for the connection, as it would for a slow server.
    const GuardedConnection::Hold held = state.mainConnection.Take();
    SendDoubleClick(RowPoint(2));
    testing::PumpUntil([] { return QGuiApplication::overrideCursor() != nullptr; }, 10000);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    SendDoubleClick(RowPoint(3));
    testing::PumpPosted();
  }
  page->Wait();
  EXPECT_EQ(opened, std::vector<std::string>{"https://a.example/2"}) << "the second double-click opened nothing";
  EXPECT_EQ(Coins(kMember), "0") << "one coin charged";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace qingli
