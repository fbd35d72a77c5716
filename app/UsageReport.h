// The usage report made at every start: one page view counted, and the machine's public address logged when it
// differs from the stored one. Counting is on while the site's 统计状态 row says 正常. A download that fails, or a
// page without a dotted address in brackets, logs nothing.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/BuildConfig.h"
#include "app/HttpGet.h"
#include "app/Routines.h"
#include "db/Database.h"

namespace qingli {

struct MonthDay {
  int month = 1;  // 1..12
  int day = 1;    // 1..31
};

// Today's month and day on the local clock.
MonthDay LocalMonthDay();

// The visit's date as stored: month, 月, day, without leading zeros or year ("12月9").
std::string DateText(MonthDay date);

struct UsageReportOptions {
  DbParams database = CompiledDbParams();
  std::string ipEchoUrl = kIpEchoUrl;
  HttpTimeouts timeouts;
  std::function<MonthDay()> today = LocalMonthDay;
};

// Counts one page view of `siteId`: the count read under a lock and written back in one transaction, run again when
// it lost a lock conflict (two clients starting at once; on a cluster, a commit refused because another node counted
// first), so that no view overwrites another. True when the server confirmed the commit. On a sealed server
// qingli_page_view counts it, once a day for each address; true when it did.
bool CountPageView(DbConnection& statistics, ServerProfile profile, std::string_view siteId);

// Opens `statistics` (kept open for the caller), counts one view for `siteId` and logs the public address (on a
// sealed server through qingli_log_address, which writes the date itself). Never fails visibly; returns a copy of
// the site id.
std::string ReportUsage(std::string_view siteId, DbConnection& statistics, const UsageReportOptions& options = {});

}  // namespace qingli
