/*
 * Counts one page view of a site and logs the machine's public address. ReportUsage opens the
 * statistics connection, reads the stored address and the counting switch, counts the view through
 * CountPageView, then fetches the echo page and either passes the address to a server routine or
 * inserts a row when it differs.
 */
#include "app/UsageReport.h"

#include <ctime>

#include "app/IpEchoPage.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Transaction.h"

namespace qingli {

MonthDay LocalMonthDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm_mon counts from 0, so December comes back as 11 and becomes month 12.
  localtime_r(&now, &local);
  return MonthDay{local.tm_mon + 1, local.tm_mday};
}

std::string DateText(MonthDay date) { return JoinText(NumberToText(date.month), Gbk("月"), NumberToText(date.day)); }

bool CountPageView(DbConnection& statistics, ServerProfile profile, std::string_view siteId) {
  if (profile == ServerProfile::kSealed) {
    // The routine decides whether to count; only the outcome text "counted" gives true.
    return CallRoutine(statistics, "qingli_page_view", {siteId}).outcome == "counted";
  }
  return DbRunTransaction(statistics, [&](DbConnection& c) {
    const std::string siteKey = DbField(c, "SID", siteId);
    std::string views;
    const DbResult site = DbSelectForUpdate(c, JoinText("select * from ", Gbk("柯澜账号数据"), " where ", siteKey));
    // With no row for the site the transaction returns false and nothing is counted.
    if (!site) return false;
    DbReadField(site, "PV", views);
    // A stored count of "41" is written back as "42".
    const std::string newViews = NumberToText(TextToNumber(views) + 1);
    return DbUpdate(c, Gbk("柯澜账号数据"), JoinText(siteKey, ",", DbField(c, "PV", newViews)), siteKey);
  });
}

std::string ReportUsage(std::string_view siteId, DbConnection& statistics, const UsageReportOptions& options) {
  statistics = DbConnect(options.database);
  const ServerProfile profile = DetectProfile(statistics);

  const std::string siteKey = DbField(statistics, "SID", siteId);
  // Fields that cannot be read stay empty.
  std::string storedAddress, state;
  {
    const DbResult site = DbSelect(statistics, JoinText("select * from ", Gbk("柯澜账号数据"), " where ", siteKey));
    DbReadField(site, "IP", storedAddress);
  }
  {
    const DbResult switchRow = DbSelect(statistics, JoinText("select * from ", Gbk("统计状态"), " where ", siteKey));
    DbReadField(switchRow, Gbk("状态"), state);
  }
  // An unreadable switch row leaves state empty, so counting is off and the echo page is never
  // fetched.
  if (state != Gbk("正常")) return std::string(siteId);

  const std::string date = DateText(options.today());
  // A failed count does not stop the address from being logged.
  CountPageView(statistics, profile, siteId);

  // Without a page, or without an address on it, there is nothing to compare, and nothing is logged.
  const std::optional<std::string> page = HttpGet(options.ipEchoUrl, options.timeouts);
  if (!page) return std::string(siteId);
  const std::optional<std::string> address = AddressOnIpEchoPage(*page);
  // On a sealed server every address found is handed to the routine with no comparison; elsewhere
  // a row is inserted only when it differs, so a page showing the stored address logs nothing.
  if (address && profile == ServerProfile::kSealed) {
    CallRoutine(statistics, "qingli_log_address", {siteId, *address});
  } else if (address && *address != storedAddress) {
    DbInsert(statistics, Gbk("柯澜IP数据库"),
             JoinText(siteKey, ",", DbField(statistics, "IP", *address), ",", DbField(statistics, Gbk("日期"), date)));
  }
  return std::string(siteId);
}

}  // namespace qingli
