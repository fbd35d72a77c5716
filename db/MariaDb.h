// The MariaDB client library's functions, opened at the first connection. Private to db/.
#pragma once

#include <mysql.h>

namespace qingli {

struct MariaDbApi {
  decltype(&mysql_init) init = nullptr;
  decltype(&mysql_options) options = nullptr;
  decltype(&mysql_real_connect) realConnect = nullptr;
  decltype(&mysql_close) close = nullptr;
  decltype(&mysql_errno) errorNumber = nullptr;
  decltype(&mysql_real_query) realQuery = nullptr;
  decltype(&mysql_store_result) storeResult = nullptr;
  decltype(&mysql_affected_rows) affectedRows = nullptr;
  decltype(&mysql_real_escape_string) realEscapeString = nullptr;
  decltype(&mysql_free_result) freeResult = nullptr;
  decltype(&mysql_fetch_fields) fetchFields = nullptr;
  decltype(&mysql_num_fields) numFields = nullptr;
  decltype(&mysql_num_rows) numRows = nullptr;
  decltype(&mysql_fetch_row) fetchRow = nullptr;
  decltype(&mysql_more_results) moreResults = nullptr;
  decltype(&mysql_next_result) nextResult = nullptr;
};

// The library's functions, the library opened at the first call from any thread; nothing when it is not installed.
// The program does not link it: with the TLS libraries it links, some 5,000 symbols were bound before the first
// frame, and the first connection is made only after it.
const MariaDbApi* MariaDb();

}  // namespace qingli
