// The community's settings and figures through the real console against the sealed server: the announcement and
// the published version as the client reads them, the figures as the tables hold them, and the audit of every
// action with its operator and reason.
#include <gtest/gtest.h>

#include <set>

#include "tests/admin/AdminFixture.h"

namespace qingli {
namespace {

using testing::Printed;
using testing::QueryOne;
using testing::RunAsAdministrator;

class CommunityTest : public testing::AdminFixture {
 protected:
  void SetUp() override {
    AdminFixture::SetUp();
    // The three settings the tests overwrite are joined with the byte 0x1f, so that one QueryOne
    // saves them all.
    saved_ = QueryOne(admin, Gbk("select concat_ws(0x1f, 公告, 版本, 更新内容) from 青砾盒子设置 where 语句='0'"));
  }
  void TearDown() override {
    // Splits the saved string back inside SQL. substring_index(s, 0x1f, 1) gives the announcement.
    // Count 2 followed by -1 gives the middle field, the version. -1 gives the notes. For
    // "a\x1fb\x1fc" this yields a, b and c, written back as the server returned them.
    DbExecute(admin, Gbk("update 青砾盒子设置 set 公告=substring_index(" + DbQuote(admin, saved_) +
                         ", 0x1f, 1), 版本=substring_index(substring_index(" + DbQuote(admin, saved_) +
                         ", 0x1f, 2), 0x1f, -1), 更新内容=substring_index(" + DbQuote(admin, saved_) +
                         ", 0x1f, -1) where 语句='0'"));
    // Removes the rows the stats test adds under its own SID, which the fixture's t34_ cleanup
    // would not match.
    DbExecute(admin, "delete from " + Gbk("柯澜IP数据库") + " where SID='Kelan00000034'");
    AdminFixture::TearDown();
  }
  // What the client reads at start (its own statement, on its own account).
  std::string Setting(const char* field) {
    std::string value = "<none>";
    // Reads over `connection`, the client's session, with a select * and a field lookup, so the
    // test sees the settings as a client would.
    DbReadField(DbSelect(connection, Gbk("select * from 青砾盒子设置 where 语句='0'")), Gbk(field), value);
    return value;
  }

 private:
  std::string saved_;
};

TEST_F(CommunityTest, TheAnnouncementAndTheVersionAreWhatClientsReadNext) {
  // announce takes UTF-8 from the command line, while the setting holds GBK, hence the Gbk on the
  // expected side.
  const testing::AdminRun announce = RunAsAdministrator({"announce", "t34 五一活动开始啦！"});
  ASSERT_EQ(announce.exit, 0) << Printed(announce);
  EXPECT_EQ(Setting("公告"), Gbk("t34 五一活动开始啦！"));

  // Read before publishing, so the JSON "previous" can be compared with the version the clients
  // actually had.
  const std::string previous = Setting("版本");
  const testing::AdminRun publish =
      RunAsAdministrator({"publish-version", "1.6", "--notes", "1. 新增审核\n2. 修复问题", "--json"});
  ASSERT_EQ(publish.exit, 0) << Printed(publish);
  EXPECT_EQ(publish.Json().value("previous").toString().toStdString(), previous);
  EXPECT_EQ(Setting("版本"), "1.6");
  // The newline in the notes is stored as written.
  EXPECT_EQ(Setting("更新内容"), Gbk("1. 新增审核\n2. 修复问题"));

  // An empty announcement is accepted and clears the setting, unlike empty notes, which are
  // refused.
  const testing::AdminRun cleared = RunAsAdministrator({"announce", ""});
  ASSERT_EQ(cleared.exit, 0) << Printed(cleared);
  EXPECT_EQ(Setting("公告"), "");
}

TEST_F(CommunityTest, StatsAreTheTablesFigures) {
  // Builds today as the month, 月 and the day with no padding, for example 5月1 on May 1, in the
  // same form the 日期 values are inserted and compared here.
  const std::string today = QueryOne(admin, "select concat(month(curdate()), '" + Gbk("月") + "', day(curdate()))");
  DbExecute(admin, "insert into " + Gbk("柯澜IP数据库") + " (SID, IP, " + Gbk("日期") +
                       ") values ('Kelan00000034', '9.9.9.1', '" + today + "'), ('Kelan00000034', '9.9.9.2', '" +
                       today + "'), ('Kelan00000034', '9.9.9.1', '" + today + "')");
  const testing::AdminRun stats = RunAsAdministrator({"stats", "--json"});
  ASSERT_EQ(stats.exit, 0) << Printed(stats);
  const QJsonObject figures = stats.Json();
  // Each figure is compared with the same aggregate run directly on the tables, so other rows on
  // the server don't upset the check.
  EXPECT_EQ(figures.value("members").toInteger(),
            std::stoll(QueryOne(admin, Gbk("select count(*) from 青砾登录验证"))));
  EXPECT_EQ(figures.value("coins").toInteger(),
            std::stoll(QueryOne(admin, Gbk("select sum(青砾币) from 青砾登录验证"))));
  EXPECT_EQ(figures.value("banned").toInteger(),
            std::stoll(QueryOne(admin, Gbk("select count(*) from 青砾登录验证 where 帐号状态='封禁'"))));
  EXPECT_EQ(figures.value("page_views").toInteger(),
            std::stoll(QueryOne(admin, Gbk("select sum(PV) from 柯澜账号数据"))));
  const QJsonArray days = figures.value("days").toArray();
  // Thirty days, newest first: index 0 is today and index 29 is 29 days back.
  ASSERT_EQ(days.size(), 30);
  EXPECT_EQ(days[0]["day"].toString().toStdString(), QueryOne(admin, "select date_format(curdate(), '%Y-%m-%d')"));
  // Other SIDs may have logged addresses today. Counting their distinct IPs outside the two test
  // addresses and adding 2 gives the distinct count over all SIDs, which days[0] must show.
  const std::string others =
      QueryOne(admin, "select count(distinct IP) from " + Gbk("柯澜IP数据库 where 日期='") + today +
                          "' and SID<>'Kelan00000034' and IP not in ('9.9.9.1', '9.9.9.2')");
  EXPECT_EQ(days[0]["addresses"].toInteger(), 2 + std::stoll(others));
  EXPECT_EQ(days[29]["day"].toString().toStdString(),
            QueryOne(admin, "select date_format(curdate() - interval 29 day, '%Y-%m-%d')"));

  // Text mode is checked only for its headings.
  const testing::AdminRun text = RunAsAdministrator({"stats"});
  EXPECT_NE(text.out.find("members:"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("day         addresses"), std::string::npos) << text.out;
}

TEST_F(CommunityTest, TheAuditHoldsEveryActionWithItsOperatorAndReason) {
  // Starts with 10 coins, so after the +3 below the balance is 13 and the -100 is refused.
  AddMember("t34_audited", 10);
  const std::string id = File("t34_audited", Gbk("审计"), Gbk("编程源码"));
  const std::string second = File("t34_audited", Gbk("审计二"), Gbk("编程源码"));
  // Only audit rows numbered above this belong to this test. The value is 0 when the table is
  // empty.
  const std::string before = QueryOne(admin, Gbk("select coalesce(max(编号), 0) from 青砾操作审计"));
  const std::vector<std::vector<std::string>> actions = {
      {"review", "approve", id},
      {"review", "reject", second, "--reason", "重复投稿"},
      {"member", "ban", "t34_audited", "--reason", "刷币"},
      {"member", "unban", "t34_audited", "--reason", "误封"},
      {"member", "coins", "t34_audited", "+3", "--reason", "补偿"},
      {"announce", "t34 审计公告"},
      {"publish-version", "1.5", "--notes", "t34 审计"},
  };
  for (const std::vector<std::string>& action : actions) {
    const testing::AdminRun run = RunAsAdministrator(action);
    ASSERT_EQ(run.exit, 0) << Printed(run);
  }
  // A refusal changes nothing, so it is no action.
  RunAsAdministrator({"member", "coins", "t34_audited", "-100", "--reason", "x"});

  const testing::AdminRun audit = RunAsAdministrator({"audit", "--json"});
  ASSERT_EQ(audit.exit, 0) << Printed(audit);
  std::vector<std::string> seen;
  std::string operatorName;
  for (const QJsonValue line : audit.Json().value("rows").toArray()) {
    if (line["id"].toInteger() <= std::stoll(before)) continue;
    seen.push_back(JoinText(line["action"].toString().toStdString(), "|", line["target"].toString().toStdString(), "|",
                            line["reason"].toString().toStdString()));
    // Only the operator of the last new line is compared.
    operatorName = line["operator"].toString().toStdString();
  }
  // Reasons are recorded for the reject and the member actions. Approve, announce and
  // publish-version have none, announce has no target, and publish-version's target is the
  // version.
  const std::vector<std::string> expected = {
      "review approve|" + id + "|",    "review reject|" + second + "|重复投稿", "member ban|t34_audited|刷币",
      "member unban|t34_audited|误封", "member coins|t34_audited|补偿",         "announce||",
      "publish-version|1.5|",
  };
  EXPECT_EQ(seen, expected);
  // Over the socket the operator is the local system user at localhost.
  EXPECT_EQ(operatorName, testing::SystemUserName() + "@localhost");

  // --since tomorrow must leave out every line written today.
  const std::string tomorrow = QueryOne(admin, "select date_format(curdate() + interval 1 day, '%Y-%m-%d')");
  const testing::AdminRun later = RunAsAdministrator({"audit", "--since", tomorrow, "--json"});
  ASSERT_EQ(later.exit, 0) << Printed(later);
  EXPECT_TRUE(later.Json().value("rows").toArray().isEmpty());
  // The fixture deletes audit lines only by a t34_ target, which misses the review numbers, the
  // empty announce target and the version. This test's lines are therefore removed by number.
  DbExecute(admin, Gbk("delete from 青砾操作审计 where 编号 > ") + before);
}

}  // namespace
}  // namespace qingli
