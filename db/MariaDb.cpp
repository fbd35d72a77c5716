/*
 * Loads the MariaDB client library at run time and resolves every function the db code calls into
 * one MariaDbApi table, which lasts for the rest of the process. OpenMariaDb opens the library and
 * fills the table. MariaDb builds the table once through a function-local static and hands out a
 * pointer to it, or null when the library or any symbol is missing.
 */
#include "db/MariaDb.h"

#include <optional>

#include "common/RuntimeLibrary.h"

namespace qingli {
namespace {

// MariaDB Connector/C 3.x, Debian's libmariadb3.
constexpr const char* kMariaDbLibrary = "libmariadb.so.3";

// One missing symbol among the sixteen discards the whole table, so a caller never gets a partly
// filled one.
std::optional<MariaDbApi> OpenMariaDb() {
  void* library = OpenRuntimeLibrary(kMariaDbLibrary);
  if (library == nullptr) return std::nullopt;
  MariaDbApi api;
  const bool found =
      FindSymbol(library, "mysql_init", api.init) && FindSymbol(library, "mysql_options", api.options) &&
      FindSymbol(library, "mysql_real_connect", api.realConnect) && FindSymbol(library, "mysql_close", api.close) &&
      FindSymbol(library, "mysql_errno", api.errorNumber) && FindSymbol(library, "mysql_real_query", api.realQuery) &&
      FindSymbol(library, "mysql_store_result", api.storeResult) &&
      FindSymbol(library, "mysql_affected_rows", api.affectedRows) &&
      FindSymbol(library, "mysql_real_escape_string", api.realEscapeString) &&
      FindSymbol(library, "mysql_free_result", api.freeResult) &&
      FindSymbol(library, "mysql_fetch_fields", api.fetchFields) &&
      FindSymbol(library, "mysql_num_fields", api.numFields) && FindSymbol(library, "mysql_num_rows", api.numRows) &&
      FindSymbol(library, "mysql_fetch_row", api.fetchRow) &&
      FindSymbol(library, "mysql_more_results", api.moreResults) &&
      FindSymbol(library, "mysql_next_result", api.nextResult);
  if (!found) return std::nullopt;
  return api;
}

}  // namespace

const MariaDbApi* MariaDb() {
  // The static is initialized once even when threads race to the first call. A failed load is kept
  // as nullopt, so later calls return null without trying the library again.
  static const std::optional<MariaDbApi> api = OpenMariaDb();
  return api ? &*api : nullptr;
}

}  // namespace qingli
