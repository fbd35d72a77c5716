/*
 * Runs the startup sequence against the private server's settings row. When the published version
 * matches the program's 1.5, it carries on without a message and keeps the main connection open.
 * Any other published text shows one prompt, opens the download address and ends with exit code 0.
 * An unreachable server is reported and ends with a nonzero code. The fixture records every
 * message and opened address through the environment's callbacks.
 */
#include "app/StartupSequence.h"

#include <gtest/gtest.h>

#include "common/Gbk.h"
#include "common/Text.h"
#include "tests/support/DbTestSupport.h"

namespace qingli {
namespace {

struct Shown {
  std::string text;
  std::string title;
  int icon;
};

// The settings row as the test needs it; the demo's own row comes back afterwards.
class StartupSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    admin = testing::ConnectOrFail();
    ASSERT_TRUE(admin);
    ASSERT_TRUE(DbExecute(admin, "start transaction"));
    environment.usage.ipEchoUrl = "http://127.0.0.1:1/ic.asp";  // nothing answers: no address is logged
    environment.showMessage = [this](const std::string& text, const std::string& title, int icon) {
      shown.push_back({text, title, icon});
    };
    environment.openAddress = [this](const std::string& address) { opened.push_back(address); };
  }
  void TearDown() override {
    DbExecute(admin, "rollback");
    if (published) {
      DbUpdate(admin, Gbk("青砾盒子设置"),
               JoinText(DbField(admin, Gbk("版本"), original.version), ",",
                        DbField(admin, Gbk("更新内容"), original.notes), ",",
                        DbField(admin, Gbk("下载地址"), original.address)),
               Gbk("语句='0'"));
    }
  }

  // Publishes `version` with notes and an address, visible to the sequence's own connection.
  void Publish(const std::string& version) {
    // Publish ends the held transaction first, so its update commits on its own and the sequence's
    // separate connection can read it. For the same reason, TearDown writes the saved row back by
    // hand instead of relying on the rollback.
    ASSERT_TRUE(DbExecute(admin, "rollback"));
    // Only the first Publish saves the original values, so several calls in one test still restore
    // the demo's own row.
    if (!published) {
      const DbResult row = DbSelect(admin, Gbk("select * from 青砾盒子设置 where 语句='0'"));
      DbReadField(row, Gbk("版本"), original.version);
      DbReadField(row, Gbk("更新内容"), original.notes);
      DbReadField(row, Gbk("下载地址"), original.address);
    }
    ASSERT_TRUE(DbUpdate(admin, Gbk("青砾盒子设置"),
                         JoinText(DbField(admin, Gbk("版本"), version), ",",
                                  DbField(admin, Gbk("更新内容"), Gbk("1. 更快\r\n2. 更稳")), ",",
                                  DbField(admin, Gbk("下载地址"), "https://qingli.example/new")),
                         Gbk("语句='0'")));
    published = true;
  }

  DbConnection admin;
  StartupEnvironment environment;
  std::vector<Shown> shown;
  std::vector<std::string> opened;
  bool published = false;
  struct {
    std::string version, notes, address;
  } original;
};

TEST_F(StartupSequenceTest, ThePublishedVersionGoesOnQuietly) {
  AppState state;
  EXPECT_EQ(RunStartupSequence(state, environment), StartupOutcome::kUpToDate);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(state.programVersion, "1.5");
  EXPECT_EQ(state.publishedVersion, "1.5");
  EXPECT_FALSE(state.announcement.empty());
  EXPECT_TRUE(*state.mainConnection.Take()) << "the main connection stays open";
}

TEST_F(StartupSequenceTest, AnyOtherVersionPromptsOpensTheDownloadAndEnds) {
  // Versions are compared as text: an older one, a trailing zero and a trailing space all count as
  // different from 1.5.
  for (const char* version : {"1.6", "1.4", "1.50", "1.5 "}) {
    Publish(version);
    AppState state;
    shown.clear();
    opened.clear();
    const StartupOutcome outcome = RunStartupSequence(state, environment);
    EXPECT_EQ(outcome, StartupOutcome::kUpdateRequired) << version;
    EXPECT_EQ(ExitCodeOf(outcome), 0);
    ASSERT_EQ(shown.size(), 1u) << version;
    // The prompt is the fixed heading, three CRLFs, a label, and then the notes exactly as Publish
    // stored them.
    EXPECT_EQ(GbkToUtf8(shown[0].text), "当前不是最新版本\r\n\r\n\r\n新版本更新内容：1. 更快\r\n2. 更稳");
    EXPECT_EQ(GbkToUtf8(shown[0].title), "版本更新");
    EXPECT_EQ(shown[0].icon, 16);
    EXPECT_EQ(opened, std::vector<std::string>{"https://qingli.example/new"});
  }
}

TEST_F(StartupSequenceTest, AnUnreachableServerIsToldAndOpensNothing) {
  // Nothing listens on port 1, so the sequence stops before it reads the settings, and
  // publishedVersion stays empty.
  environment.database.port = 1;
  AppState state;
  const StartupOutcome outcome = RunStartupSequence(state, environment);
  EXPECT_EQ(outcome, StartupOutcome::kServerUnreachable);
  EXPECT_NE(ExitCodeOf(outcome), 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(GbkToUtf8(shown[0].text).find("无法连接服务器"), std::string::npos);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(state.publishedVersion.empty());
}

}  // namespace
}  // namespace qingli
