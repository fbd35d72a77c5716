/*
 * Runs ReportUsage against a real database and a local HTTP server that answers with an address
 * page, then reads back what the report left behind. Each parameterized Case seeds an optional
 * 统计状态 row and an optional 柯澜账号数据 row for one site. It serves a page with a chosen status and
 * fixes the date at December 9. It then checks the PV value, the rows logged in 柯澜IP数据库 and how
 * many requests reached the server. The fixture clears those three tables for the site before and
 * after each test, and further tests cover a UTF-8 page, a server that never answers, the default
 * timeouts and an unreachable database.
 */
#include "app/UsageReport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <ostream>

#include "common/Gbk.h"
#include "common/Text.h"
#include "tests/support/DbTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace qingli {
namespace {

using testing::QueryOne;

// Every insert, delete and query filters on this SID, so the tests read and remove only their own
// rows.
constexpr const char* kTestSite = "Kelan99990001";

// One scenario: the rows seeded, how the page is served, and the three traces a report should
// leave.
struct Case {
  const char* what;
  std::optional<const char*> state;  // 统计状态 row, or none
  std::optional<const char*> views;  // 柯澜账号数据 row (PV; IP 1.2.3.4), or none
  int httpStatus;                    // 0: nothing listens
  // Given in UTF-8 and served after conversion with Gbk.
  const char* page;
  // What a report leaves behind.
  const char* expectedViews;          // "<none>" when there is no row
  // Only the address; the test appends @ and the GBK form of the fixed date before comparing.
  const char* expectedLoggedAddress;  // "<none>" when no row is logged
  // How many requests the server must have received; 0 where counting is off or nothing listens.
  int expectedDownloads;
};

// gtest calls this to print a parameter, so failure messages name the scenario instead of dumping
// the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// "a new address" -> "ANewAddress"
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // Keeps letters only, since gtest accepts just alphanumerics and underscores in parameter names;
  // each space is dropped and sets upper so the next letter is capitalised.
  std::string name;
  bool upper = true;
  for (const char* p = info.param.what; *p; ++p) {
    if (*p == ' ') {
      upper = true;
    } else {
      // toupper needs an unsigned char value; casting first keeps a byte above 127 from becoming a
      // negative argument.
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
      upper = false;
    }
  }
  return name;
}

class UsageReportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp ends the test before its body, so no test runs without the admin
    // connection.
    admin = testing::ConnectOrFail();
    ASSERT_TRUE(admin);
    Clear();
  }
  // Clearing again keeps rows from a failing test out of the next one.
  void TearDown() override { Clear(); }

  void Clear() {
    // Table names are converted to GBK before they go into the statement; any failed delete fails
    // the fixture.
    for (const char* table : {"柯澜账号数据", "统计状态", "柯澜IP数据库"}) {
      ASSERT_TRUE(DbExecute(admin, JoinText("delete from ", Gbk(table), " where SID='", kTestSite, "'")));
    }
  }

  // The logged rows as address@date, or "<none>".
  std::string LoggedAddresses() {
    // Each logged row becomes IP@日期, several joined by commas, so a second log of an address would
    // show as a second entry.
    const std::string logged = QueryOne(admin, JoinText("select group_concat(concat(IP,'@',", Gbk("日期"), ")) from ",
                                                        Gbk("柯澜IP数据库"), " where SID='", kTestSite, "'"));
    return logged.empty() ? "<none>" : logged;
  }

  DbConnection admin;
};

class UsageReportTest : public UsageReportFixture, public ::testing::WithParamInterface<Case> {};

TEST_P(UsageReportTest, CountsTheViewAndLogsANewAddress) {
  const Case& c = GetParam();
  // Without a state the site has no switch row at all, which the "no switch row" case expects to
  // count nothing and download nothing.
  if (c.state) {
    ASSERT_TRUE(
        DbInsert(admin, Gbk("统计状态"), JoinText("SID='", kTestSite, "',", Gbk("状态"), "='", Gbk(*c.state), "'")));
  }
  if (c.views) {
    ASSERT_TRUE(
        DbInsert(admin, Gbk("柯澜账号数据"), JoinText("SID='", kTestSite, "',PV='", *c.views, "',IP='1.2.3.4'")));
  }
  testing::LocalHttpServer server;
  server.Serve(c.httpStatus, Gbk(c.page));
  UsageReportOptions options;
  // Port 1 on the loopback address has no listener, so the request fails at connecting and the
  // server never sees it.
  options.ipEchoUrl = c.httpStatus == 0 ? "http://127.0.0.1:1/ic.asp" : server.Url("/ic.asp");
  // A fixed month and day make the logged date predictable: 12 and 9 are stored as 12月9.
  options.today = [] { return MonthDay{12, 9}; };

  DbConnection statistics;
  // The site ID comes back in every scenario, failed downloads included.
  EXPECT_EQ(ReportUsage(kTestSite, statistics, options), kTestSite);

  EXPECT_TRUE(statistics) << "the statistics connection stays open";
  EXPECT_EQ(QueryOne(admin, JoinText("select PV from ", Gbk("柯澜账号数据"), " where SID='", kTestSite, "'")),
            c.expectedViews);
  const std::string logged = c.expectedLoggedAddress == std::string("<none>")
                                 ? "<none>"
                                 : JoinText(c.expectedLoggedAddress, "@", Gbk("12月9"));
  EXPECT_EQ(LoggedAddresses(), logged);
  EXPECT_EQ(server.Requests(), c.expectedDownloads);
  if (c.expectedDownloads > 0) {
    // Checked only when a request arrived, since with none there is no request line.
    EXPECT_EQ(server.LastRequestLine(), "GET /ic.asp HTTP/1.1");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageReportTest,
    ::testing::Values(Case{"a new address", "正常", "41", 200, "您的IP是：[5.6.7.8] 来自：北京", "42", "5.6.7.8", 1},
                      Case{"the stored address", "正常", "41", 200, "您的IP是：[1.2.3.4] 来自：北京", "42", "<none>",
                           1},
                      Case{"counting off", "停用", "41", 200, "[5.6.7.8]", "41", "<none>", 0},
                      Case{"no switch row", std::nullopt, "41", 200, "[5.6.7.8]", "41", "<none>", 0},
                      Case{"the page fails", "正常", "41", 500, "[5.6.7.8]", "42", "<none>", 1},
                      Case{"nothing answers", "正常", "41", 0, "", "42", "<none>", 0},
                      Case{"a page without an address", "正常", "41", 200, "busy", "42", "<none>", 1},
                      Case{"a bracketed text that is no address", "正常", "41", 200, "[请稍候]", "42", "<none>", 1},
                      Case{"no site row", "正常", std::nullopt, 200, "[5.6.7.8]", "<none>", "5.6.7.8", 1}),
    CaseName);

class UsageReportPageTest : public UsageReportFixture {
 protected:
  void SetUp() override {
    UsageReportFixture::SetUp();
    ASSERT_TRUE(
        DbInsert(admin, Gbk("统计状态"), JoinText("SID='", kTestSite, "',", Gbk("状态"), "='", Gbk("正常"), "'")));
    ASSERT_TRUE(DbInsert(admin, Gbk("柯澜账号数据"), JoinText("SID='", kTestSite, "',PV='41',IP='1.2.3.4'")));
    options.ipEchoUrl = server.Url("/ic.asp");
    options.today = [] { return MonthDay{12, 9}; };
  }
  std::string Views() {
    return QueryOne(admin, JoinText("select PV from ", Gbk("柯澜账号数据"), " where SID='", kTestSite, "'"));
  }

  testing::LocalHttpServer server;
  UsageReportOptions options;
  DbConnection statistics;
};

TEST_F(UsageReportPageTest, AUtf8PageGivesItsAddressToo) {
  // Served without Gbk and with other wording before the brackets; the bracketed address is still
  // found.
  server.Serve(200, "<html>当前 IP：[5.6.7.8] 来自：北京市</html>");
  ReportUsage(kTestSite, statistics, options);
  EXPECT_EQ(Views(), "42");
  EXPECT_EQ(LoggedAddresses(), JoinText("5.6.7.8@", Gbk("12月9")));
}

TEST_F(UsageReportPageTest, APageThatNeverComesIsGivenUpInTimeAndLogsNothing) {
  server.Stall();
  // With 500 ms to connect and 1000 ms in all, the report is expected to give up well inside the
  // 2500 ms bound checked below.
  options.timeouts.connect = std::chrono::milliseconds(500);
  options.timeouts.total = std::chrono::milliseconds(1000);
  const auto start = std::chrono::steady_clock::now();
  ReportUsage(kTestSite, statistics, options);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Records the measured time as a property of the test result.
  RecordProperty("stalled_download_ms", static_cast<int>(took.count()));
  EXPECT_GE(server.Requests(), 1) << "the request was made and accepted";
  EXPECT_LT(took, std::chrono::milliseconds(2500)) << "the whole report took " << took.count() << " ms";
  // The view is counted before the download starts, so the stall does not hold PV back.
  EXPECT_EQ(Views(), "42") << "the view was counted before the download";
  EXPECT_EQ(LoggedAddresses(), "<none>");
}

TEST_F(UsageReportPageTest, TheDefaultTimeoutsAreShort) {
  const HttpTimeouts defaults;
  EXPECT_LE(defaults.connect, std::chrono::seconds(3));
  EXPECT_LE(defaults.total, std::chrono::seconds(5));
}

TEST(ReportUsageWithoutDatabase, DoesNothingAndDownloadsNothing) {
  testing::LocalHttpServer server;
  server.Serve(200, "[5.6.7.8]");
  UsageReportOptions options;
  options.database.port = 1;  // nothing listens there
  options.ipEchoUrl = server.Url("/ic.asp");

  DbConnection statistics;
  EXPECT_EQ(ReportUsage(kTestSite, statistics, options), kTestSite);
  // With no database the statistics connection stays closed and no request is made, so the
  // download depends on reaching the database first.
  EXPECT_FALSE(statistics);
  EXPECT_EQ(server.Requests(), 0);
}

}  // namespace
}  // namespace qingli
