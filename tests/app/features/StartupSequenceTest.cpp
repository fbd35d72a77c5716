/*
 * These tests run the startup sequence against the private server, recording every message box and
 * every opened address, with a local HTTP server answering the IP lookup. SetUp copies the
 * settings table to a scratch table and TearDown restores it, so tests can publish other versions
 * or delete the settings row. A scratch statistics site is seeded with 7 views, so a counted start
 * shows as 8 and one echo request. The cases cover a matching version, any other version text, a
 * refused download address, a missing settings row, and an unreachable or paused server.
 */
#include "app/StartupSequence.h"

#include <gtest/gtest.h>

#include <chrono>

#include "common/Gbk.h"
#include "common/Text.h"
#include "tests/support/DbServerProcess.h"
#include "tests/support/DbTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace qingli {
namespace {

using testing::QueryOne;

// One call to showMessage, kept in call order.
struct Shown {
  std::string text;
  std::string title;
  int icon;
};

// Rows for this site id are deleted in both SetUp and TearDown, so runs do not pile up statistics.
constexpr const char* kScratchSite = "Kelan99990002";
// The table is dropped first, so a copy left by an interrupted run cannot make the create fail.
constexpr const char* kSettingsCopy = "startup_test_settings";

// The sequence against the private server, counting into a statistics site of its own; the settings table is
// copied before each test and put back afterwards.
class StartupSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    admin = testing::ConnectOrFail();
    ASSERT_TRUE(admin);
    const std::string settings = Gbk("青砾盒子设置");
    ASSERT_TRUE(DbExecute(admin, JoinText("drop table if exists ", kSettingsCopy)));
    ASSERT_TRUE(DbExecute(admin, JoinText("create table ", kSettingsCopy, " like ", settings)));
    ASSERT_TRUE(DbExecute(admin, JoinText("insert into ", kSettingsCopy, " select * from ", settings)));
    // settingsSaved is set only once the copy is complete. If an earlier ASSERT stops SetUp,
    // TearDown does not restore from a partial copy.
    settingsSaved = true;
    // Clearing before inserting keeps a row left by an interrupted run from making a second
    // statistics row for the site.
    ClearScratchSite();
    ASSERT_TRUE(DbInsert(admin, Gbk("统计状态"),
                         JoinText("SID='", kScratchSite, "',", DbField(admin, Gbk("状态"), Gbk("正常")))));
    ASSERT_TRUE(DbInsert(admin, Gbk("柯澜账号数据"), JoinText("SID='", kScratchSite, "',PV='7',IP='1.2.3.4'")));
    demoViews = DemoViews();

    echo.Serve(200, Gbk("您的IP是：[5.6.7.8] 来自：北京"));
    environment.siteId = kScratchSite;
    environment.usage.ipEchoUrl = echo.Url("/ic.asp");
    environment.showMessage = [this](const std::string& text, const std::string& title, int icon) {
      shown.push_back({text, title, icon});
    };
    environment.openAddress = [this](const std::string& address) { opened.push_back(address); };
  }
  void TearDown() override {
    // Deleting and reinserting makes the settings table match the copy exactly, including a row a
    // test deleted or changed.
    if (settingsSaved) {
      const std::string settings = Gbk("青砾盒子设置");
      EXPECT_TRUE(DbExecute(admin, JoinText("delete from ", settings)));
      EXPECT_TRUE(DbExecute(admin, JoinText("insert into ", settings, " select * from ", kSettingsCopy)));
      EXPECT_TRUE(DbExecute(admin, JoinText("drop table ", kSettingsCopy)));
    }
    ClearScratchSite();
    // kSiteId is the program's own site; its view count must match the value read in SetUp.
    EXPECT_EQ(DemoViews(), demoViews) << "the demo's own statistics are left alone";
  }

  void ClearScratchSite() {
    for (const char* table : {"柯澜账号数据", "统计状态", "柯澜IP数据库"}) {
      EXPECT_TRUE(DbExecute(admin, JoinText("delete from ", Gbk(table), " where SID='", kScratchSite, "'")));
    }
  }
  std::string DemoViews() {
    return QueryOne(admin, JoinText("select PV from ", Gbk("柯澜账号数据"), " where SID='", kSiteId, "'"));
  }
  std::string ScratchViews() {
    return QueryOne(admin, JoinText("select PV from ", Gbk("柯澜账号数据"), " where SID='", kScratchSite, "'"));
  }

  // Publishes `version` with notes and an address.
  void Publish(const std::string& version) {
    // Only the row with 语句='0' is changed. The notes' \r\n appear unchanged in the prompt text
    // checked below.
    ASSERT_TRUE(DbUpdate(
        admin, Gbk("青砾盒子设置"),
        JoinText(DbField(admin, Gbk("版本"), version), ",", DbField(admin, Gbk("更新内容"), Gbk("1. 更快\r\n2. 更稳")),
                 ",", DbField(admin, Gbk("下载地址"), "https://qingli.example/new")),
        Gbk("语句='0'")));
  }

  // Both the main and the usage connection point here, so neither can connect.
  void MakeUnreachable() {
    environment.database.port = 1;  // nothing listens there
    environment.usage.database.port = 1;
  }

  DbConnection admin;
  bool settingsSaved = false;
  std::string demoViews;
  testing::LocalHttpServer echo;
  StartupEnvironment environment;
  std::vector<Shown> shown;
  std::vector<std::string> opened;
};

// With the copied settings unchanged, program and published version are both "1.5". The start
// counts 7 to 8 views and asks the echo server once.
TEST_F(StartupSequenceTest, ThePublishedVersionGoesOnQuietlyAndCountsTheView) {
  AppState state;
  EXPECT_EQ(RunStartupSequence(state, environment), StartupOutcome::kUpToDate);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(state.programVersion, "1.5");
  EXPECT_EQ(state.publishedVersion, "1.5");
  EXPECT_EQ(state.announcement, QueryOne(admin, Gbk("select 公告 from 青砾盒子设置 where 语句='0'")));
  EXPECT_FALSE(state.announcement.empty());
  EXPECT_TRUE(*state.mainConnection.Take()) << "the main connection stays open";
  EXPECT_TRUE(state.statisticsConnection) << "the statistics connection stays open";
  EXPECT_EQ(ScratchViews(), "8");
  EXPECT_EQ(echo.Requests(), 1);
}

// The comparison is on exact text: "1.50" and "1.5 " prompt just as "1.6" does. An update prompt
// still exits with code 0.
TEST_F(StartupSequenceTest, AnyOtherVersionPromptsOpensTheDownloadAndEnds) {
  for (const char* version : {"1.6", "1.4", "1.50", "1.5 "}) {
    Publish(version);
    AppState state;
    shown.clear();
    opened.clear();
    const StartupOutcome outcome = RunStartupSequence(state, environment);
    EXPECT_EQ(outcome, StartupOutcome::kUpdateRequired) << version;
    EXPECT_EQ(ExitCodeOf(outcome), 0);
    ASSERT_EQ(shown.size(), 1u) << version;
    EXPECT_EQ(GbkToUtf8(shown[0].text), "当前不是最新版本\r\n\r\n\r\n新版本更新内容：1. 更快\r\n2. 更稳");
    EXPECT_EQ(GbkToUtf8(shown[0].title), "版本更新");
    EXPECT_EQ(shown[0].icon, 16);
    EXPECT_EQ(opened, std::vector<std::string>{"https://qingli.example/new"});
  }
}

TEST_F(StartupSequenceTest, ADownloadAddressThatIsNoWebAddressIsRefusedWithAMessage) {
  for (const char* address : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "qingli.desktop",
                              "http://a.example/x y", "https:///etc/passwd", "smb://host/share"}) {
    Publish("1.6");
    ASSERT_TRUE(DbUpdate(admin, Gbk("青砾盒子设置"), DbField(admin, Gbk("下载地址"), address), Gbk("语句='0'")));
    AppState state;
    shown.clear();
    EXPECT_EQ(RunStartupSequence(state, environment), StartupOutcome::kUpdateRequired) << address;
    // The first message is the update prompt; the second is the refusal.
    ASSERT_EQ(shown.size(), 2u) << address;
    EXPECT_EQ(GbkToUtf8(shown[1].text), "新版本的下载地址不是网页地址，无法打开");
    EXPECT_EQ(GbkToUtf8(shown[1].title), "版本更新");
    EXPECT_TRUE(opened.empty()) << address;
  }
}

// With no settings row the published version is empty, so it differs from the program's and the
// prompt shows empty notes.
TEST_F(StartupSequenceTest, AMissingSettingsRowPromptsWithEmptyNotes) {
  ASSERT_TRUE(DbExecute(admin, Gbk("delete from 青砾盒子设置 where 语句='0'")));
  AppState state;
  const StartupOutcome outcome = RunStartupSequence(state, environment);
  EXPECT_EQ(outcome, StartupOutcome::kUpdateRequired);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(GbkToUtf8(shown[0].text), "当前不是最新版本\r\n\r\n\r\n新版本更新内容：");
  EXPECT_EQ(GbkToUtf8(shown[0].title), "版本更新");
  EXPECT_EQ(opened, std::vector<std::string>{""}) << "the (empty) download address is handed on";
  EXPECT_TRUE(state.announcement.empty());
}

// The unreachable server stops the sequence before counting or the IP lookup, so views stay at 7
// and the echo server gets no request.
TEST_F(StartupSequenceTest, AnUnreachableServerIsToldAndOpensNothing) {
  MakeUnreachable();
  AppState state;
  const StartupOutcome outcome = RunStartupSequence(state, environment);
  EXPECT_EQ(outcome, StartupOutcome::kServerUnreachable);
  EXPECT_NE(ExitCodeOf(outcome), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(GbkToUtf8(shown[0].text).find("无法连接服务器"), std::string::npos);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(state.publishedVersion.empty());
  EXPECT_FALSE(state.statisticsConnection) << "the usage report could not connect either";
  EXPECT_EQ(ScratchViews(), "7") << "nothing was counted";
  EXPECT_EQ(echo.Requests(), 0) << "nothing was downloaded";
}

TEST_F(StartupSequenceTest, AServerThatStopsAnsweringIsToldWithinTheTimeouts) {
  for (DbParams* params : {&environment.database, &environment.usage.database}) {
    params->connectTimeoutSeconds = 1;
    params->readTimeoutSeconds = 1;
    params->writeTimeoutSeconds = 1;
  }
  testing::DbServerProcess server(admin);
  ASSERT_TRUE(server.Pause());
  AppState state;
  const auto start = std::chrono::steady_clock::now();
  const StartupOutcome outcome = RunStartupSequence(state, environment);
  const auto took = std::chrono::steady_clock::now() - start;
  // Resuming before the assertions keeps an early ASSERT return from leaving the server paused for
  // TearDown and later tests.
  server.Resume();
  EXPECT_EQ(outcome, StartupOutcome::kServerUnreachable);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(GbkToUtf8(shown[0].text).find("无法连接服务器"), std::string::npos);
  EXPECT_TRUE(opened.empty());
  // Two connects, each waiting for the connection and the greeting, with room for a loaded machine.
  EXPECT_LT(took, std::chrono::seconds(7));
}

}  // namespace
}  // namespace qingli
