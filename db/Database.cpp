#include "db/Database.h"

#include <errmsg.h>
#include <mysql.h>

#include <algorithm>
#include <cassert>
#include <mutex>

#include "common/Text.h"
#include "db/MariaDb.h"

namespace qingli {
namespace {

// The client library, opened by the first connect: only then can a handle or a result exist.
const MariaDbApi& Api() {
  const MariaDbApi* api = MariaDb();
  assert(api != nullptr && "a handle exists only once the client library is open");
  return *api;
}

// An empty text counts as not given.
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

bool ReadText(const DbResult& result, int column, std::string& variable) {
  std::string_view cell;
  if (!result.ReadCell(column, cell)) return false;
  variable.assign(cell);
  return true;
}

// Escapes like the server expects of a gbk connection, for texts built while there is no connection (they are
// never sent, but stay well-formed).
std::string EscapeWithoutConnection(std::string_view value) {
  std::string escaped;
  escaped.reserve(value.size() * 2);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (IsGbkLeadByte(byte) && i + 1 < value.size()) {
      const auto trail = static_cast<unsigned char>(value[i + 1]);
      if ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE)) {
        escaped.append(value.substr(i++, 2));
        continue;
      }
      escaped += '\\';  // a lead byte without its trail must not swallow the next escape
      escaped += value[i];
      continue;
    }
    switch (value[i]) {
      case '\0':
        escaped += "\\0";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\x1a':
        escaped += "\\Z";
        break;
      case '\\':
        escaped += "\\\\";
        break;
      case '\'':
        escaped += "\\'";
        break;
      case '"':
        escaped += "\\\"";
        break;
      default:
        escaped += value[i];
    }
  }
  return escaped;
}

}  // namespace

void DbConnection::Close::operator()(st_mysql* mysql) const { Api().close(mysql); }

void DbResult::Free::operator()(st_mysql_res* result) const { Api().freeResult(result); }

DbResult::DbResult(st_mysql_res* result) : result_(result) {
  if (result == nullptr) return;
  const MariaDbApi& api = Api();
  const MYSQL_FIELD* fields = api.fetchFields(result);
  const unsigned fieldCount = api.numFields(result);
  for (unsigned i = 0; i < fieldCount; ++i) {
    const std::string_view name(fields[i].name, fields[i].name_length);
    namesUnique_ = namesUnique_ && std::find(names_.begin(), names_.end(), name) == names_.end();
    names_.push_back(name);
  }
  rows_.reserve(api.numRows(result));
  while (MYSQL_ROW row = api.fetchRow(result)) rows_.push_back(row);
}

bool DbResult::ReadCell(int column, std::string_view& cell) const {
  if (rows_.empty() || column < 0 || static_cast<std::size_t>(column) >= names_.size()) return false;
  const MYSQL_ROW row = rows_[std::min(cursor_, rows_.size() - 1)];
  // A buffered row keeps every field NUL-terminated; a NULL field reads as the empty text.
  cell = row[column] == nullptr ? std::string_view() : std::string_view(row[column]);
  return true;
}

int DbResult::Column(std::string_view name) const {
  // With two columns of one name the first must win, so the search then starts at the first column.
  const std::size_t start = namesUnique_ ? nameHint_ : 0;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::size_t column = (start + i) % names_.size();
    if (names_[column] == name) {
      nameHint_ = column + 1;
      return static_cast<int>(column);
    }
  }
  return -1;
}

bool DbResult::Next() {
  if (cursor_ >= rows_.size()) return false;
  ++cursor_;
  return true;
}

// The layer's way into a connection's state.
class DbConnectionAccess {
 public:
  // A new client handle connected with `params`, or none.
  static DbConnection Open(const DbParams& params) {
    const MariaDbApi* api = MariaDb();
    if (api == nullptr) return {};  // the client library is not installed: as a server that cannot be reached
    MYSQL* mysql = nullptr;
    {
      // mysql_init starts the client library on first use, which is not safe to do from two threads at once. The
      // connect itself runs outside the lock: a connect that waits for a silent server must not hold up others.
      static std::mutex initLock;
      const std::lock_guard lock(initLock);
      mysql = api->init(nullptr);
    }
    if (mysql == nullptr) return {};
    DbConnection connection;
    connection.mysql_.reset(mysql);
    connection.params_ = params;
    api->options(mysql, MYSQL_SET_CHARSET_NAME, "gbk");
    api->options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &params.connectTimeoutSeconds);
    api->options(mysql, MYSQL_OPT_READ_TIMEOUT, &params.readTimeoutSeconds);
    api->options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &params.writeTimeoutSeconds);
    // A lock wait ends before the read time-out would drop the connection, so that it can be retried.
    const unsigned lockWait = params.readTimeoutSeconds > 2 ? params.readTimeoutSeconds - 2 : 1;
    // Strict: a value longer than its column, or bytes that are no text in the column's character set, is refused
    // rather than stored cut short or with '?' in it, also by a server whose own mode is lenient.
    const std::string initCommand =
        JoinText("set session innodb_lock_wait_timeout=", NumberToText(lockWait),
                 ", sql_mode=concat_ws(',', nullif(@@session.sql_mode, ''), 'STRICT_ALL_TABLES')");
    api->options(mysql, MYSQL_INIT_COMMAND, initCommand.c_str());
    // The client library's own reconnect would lose a transaction without a word; the layer reconnects itself.
    const my_bool reconnect = 0;
    api->options(mysql, MYSQL_OPT_RECONNECT, &reconnect);
    if (params.socket.empty()) RequireTls(*api, mysql, params);

    if (api->realConnect(mysql, OrNull(params.host), OrNull(params.user), OrNull(params.password),
                         OrNull(params.database), params.port, OrNull(params.socket),
                         CLIENT_FOUND_ROWS | CLIENT_MULTI_RESULTS) == nullptr) {
      DbConnection failed;
      failed.connectErrorNumber_ = api->errorNumber(mysql);
      return failed;
    }
    return connection;
  }

  // The account and its password, and every statement, cross the network only inside TLS: the library refuses a
  // server that offers none (rather than going on in clear text) and one whose certificate does not verify against
  // the CA or does not name the host.
  static void RequireTls(const MariaDbApi& api, MYSQL* mysql, const DbParams& params) {
    const my_bool on = 1;
    api.options(mysql, MYSQL_OPT_SSL_ENFORCE, &on);
    api.options(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    if (!params.tlsCa.empty()) api.options(mysql, MYSQL_OPT_SSL_CA, params.tlsCa.c_str());
  }

  // Connects afresh when the last statement lost the connection, outside a transaction.
  static bool EnsureOpen(DbConnection& connection) {
    if (!connection.lost_) return true;
    if (connection.inTransaction_) return false;
    DbConnection fresh = Open(connection.params_);
    connection.connectErrorNumber_ = fresh.connectErrorNumber_;
    if (!fresh) return false;
    connection.mysql_ = std::move(fresh.mysql_);
    connection.lost_ = false;
    Resume(connection);
    return !connection.lost_;
  }

  // Notes how the last call on the connection ended and answers `succeeded`.
  static bool Record(DbConnection& connection, bool succeeded) {
    const unsigned number = succeeded ? 0 : Api().errorNumber(connection.Native());
    connection.lastErrorNumber_ = number;
    connection.failedWithoutNumber_ = !succeeded && number == 0;
    connection.lastError_ = Classify(number, succeeded);
    if (connection.lastError_ == DbError::kConnectionLost) connection.lost_ = true;
    if (connection.lastError_ == DbError::kLockConflict) ++connection.lockConflicts_;
    return succeeded;
  }

  // A call refused before anything was sent.
  static bool Refuse(DbConnection& connection, DbError error) {
    connection.lastErrorNumber_ = 0;
    connection.failedWithoutNumber_ = false;
    connection.lastError_ = error;
    return false;
  }

  static bool FailedWithoutNumber(const DbConnection& connection) { return connection.failedWithoutNumber_; }
  static bool Insecure(const DbConnection& connection) {
    return connection.connectErrorNumber_ == CR_SSL_CONNECTION_ERROR;
  }
  static unsigned ConnectErrorNumber(const DbConnection& connection) { return connection.connectErrorNumber_; }
  static void SetInTransaction(DbConnection& connection, bool open) { connection.inTransaction_ = open; }
  static void SetResume(DbConnection& connection, std::function<bool(DbConnection&)> resume) {
    connection.resume_ = std::move(resume);
  }
  // Runs the resume, never from inside itself.
  static bool Resume(DbConnection& connection) {
    if (!connection.resume_ || connection.resuming_) return false;
    connection.resuming_ = true;
    const bool resumed = connection.resume_(connection);
    connection.resuming_ = false;
    return resumed;
  }

 private:
  static DbError Classify(unsigned number, bool succeeded) {
    if (succeeded) return DbError::kNone;
    switch (number) {
      case 1213:  // ER_LOCK_DEADLOCK
      case 1205:  // ER_LOCK_WAIT_TIMEOUT
        return DbError::kLockConflict;
      case CR_SERVER_GONE_ERROR:
      case CR_SERVER_LOST:
      case CR_SERVER_LOST_EXTENDED:
      case CR_CONNECTION_ERROR:
      case CR_CONN_HOST_ERROR:
      case CR_ERR_NET_READ:
      case CR_ERR_NET_WRITE:
      case CR_SSL_CONNECTION_ERROR:  // over TLS, a read or write that timed out or broke reports this
        return DbError::kConnectionLost;
      default:
        // A failure without a number left the statement unanswered all the same.
        return number == 0 ? DbError::kConnectionLost : DbError::kRefused;
    }
  }
};

DbConnection DbConnect(std::string_view host, std::string_view user, std::string_view password,
                       std::string_view database, unsigned port) {
  DbParams params;
  params.host = host;
  params.user = user;
  params.password = password;
  params.database = database;
  params.port = port;
  return DbConnect(params);
}

DbConnection DbConnect(const DbParams& params) { return DbConnectionAccess::Open(params); }

bool DbExecute(DbConnection& connection, std::string_view statement) {
  if (!connection) return false;
  if (!DbConnectionAccess::EnsureOpen(connection)) {
    return DbConnectionAccess::Refuse(connection, DbError::kConnectionLost);
  }
  // The statement ends at its first NUL, as a C text would.
  statement = statement.substr(0, statement.find('\0'));
  return DbConnectionAccess::Record(connection,
                                    Api().realQuery(connection.Native(), statement.data(), statement.size()) == 0);
}

DbResult DbStoreResult(DbConnection& connection) {
  if (!connection) return {};
  MYSQL_RES* result = Api().storeResult(connection.Native());
  // No result is also the answer to a statement that has none; only an error number says that reading failed.
  if (result == nullptr && Api().errorNumber(connection.Native()) != 0) DbConnectionAccess::Record(connection, false);
  return DbResult(result);
}

std::uint64_t DbAffectedRows(const DbConnection& connection) {
  if (!connection) return 0;
  const my_ulonglong rows = Api().affectedRows(connection.Native());
  return rows == static_cast<my_ulonglong>(-1) ? 0 : rows;
}

bool DbBegin(DbConnection& connection) {
  if (!connection) return false;
  if (connection.InTransaction()) return DbConnectionAccess::Refuse(connection, DbError::kRefused);
  if (!DbExecute(connection, "start transaction")) return false;
  DbConnectionAccess::SetInTransaction(connection, true);
  return true;
}

bool DbCommit(DbConnection& connection) {
  if (!connection || !connection.InTransaction()) return false;
  const bool kept = DbExecute(connection, "commit");
  DbConnectionAccess::SetInTransaction(connection, false);
  return kept;
}

bool DbUnreachable(const DbConnection& connection) {
  return !connection || connection.LastError() == DbError::kConnectionLost;
}

bool DbInsecure(const DbConnection& connection) { return DbConnectionAccess::Insecure(connection); }

unsigned DbConnectErrorNumber(const DbConnection& connection) {
  return DbConnectionAccess::ConnectErrorNumber(connection);
}

bool DbAnswerLost(const DbConnection& connection) {
  if (DbConnectionAccess::FailedWithoutNumber(connection)) return true;
  switch (connection.LastErrorNumber()) {
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case CR_SSL_CONNECTION_ERROR:  // the same, over TLS: an answer that timed out or a connection that broke
      return true;
    default:
      return false;
  }
}

bool DbRollback(DbConnection& connection) {
  if (!connection || !connection.InTransaction()) return false;
  // On a lost connection nothing can be sent; the server rolls back a transaction whose connection went.
  const bool sent = DbExecute(connection, "rollback");
  DbConnectionAccess::SetInTransaction(connection, false);
  return sent;
}

DbResult DbSelectForUpdate(DbConnection& connection, std::string_view statement) {
  if (!connection || !connection.InTransaction()) return {};
  return DbSelect(connection, JoinText(statement, " for update"));
}

void DbSetResume(DbConnection& connection, std::function<bool(DbConnection&)> resume) {
  DbConnectionAccess::SetResume(connection, std::move(resume));
}

bool DbResume(DbConnection& connection) { return connection && DbConnectionAccess::Resume(connection); }

DbResult DbCall(DbConnection& connection, std::string_view statement) {
  DbResult first = DbSelect(connection, statement);
  if (!connection || connection.LastError() != DbError::kNone) return {};
  const MariaDbApi& api = Api();
  // The further results (a routine's own status) are read to free the connection, and dropped. An error while they
  // are read (the connection lost, a conflict a cluster reports at the statement's end) does not take the answer
  // that came: a routine answers after its commit, and a call made again would move the coins twice.
  while (api.moreResults(connection.Native())) {
    if (api.nextResult(connection.Native()) > 0) {
      DbConnectionAccess::Record(connection, false);
      break;
    }
    DbStoreResult(connection);
    if (connection.LastError() != DbError::kNone) break;
  }
  return first;
}

DbResult DbSelect(DbConnection& connection, std::string_view statement) {
  if (!DbExecute(connection, statement)) return {};
  return DbStoreResult(connection);
}

bool DbReadField(const DbResult& result, std::string_view field, std::string& variable) {
  return ReadText(result, result.Column(field), variable);
}

bool DbReadField(const DbResult& result, int index, std::string& variable) { return ReadText(result, index, variable); }

bool DbReadField(const DbResult& result, std::string_view field, std::int64_t& variable) {
  std::string text;
  if (!DbReadField(result, field, text)) return false;
  variable = TextToNumber(text);
  return true;
}

bool DbNextRow(DbResult& result) { return result.Next(); }

std::string DbInsertStatement(std::string_view table, std::string_view assignments) {
  return JoinText("insert into ", table, " set ", assignments);
}

bool DbInsert(DbConnection& connection, std::string_view table, std::string_view assignments) {
  return connection && DbExecute(connection, DbInsertStatement(table, assignments));
}

std::string DbUpdateStatement(std::string_view table, std::string_view assignments, std::string_view condition) {
  std::string statement = JoinText("update ", table, " set ", assignments);
  if (!condition.empty()) statement += JoinText(" where ", condition);
  return statement;
}

bool DbUpdate(DbConnection& connection, std::string_view table, std::string_view assignments,
              std::string_view condition) {
  return connection && DbExecute(connection, DbUpdateStatement(table, assignments, condition));
}

std::optional<std::uint64_t> DbUpdateMatched(DbConnection& connection, std::string_view table,
                                             std::string_view assignments, std::string_view condition) {
  if (!DbUpdate(connection, table, assignments, condition)) return std::nullopt;
  return DbAffectedRows(connection);
}

std::string DbQuote(const DbConnection& connection, std::string_view value) {
  std::string escaped;
  if (connection) {
    escaped.resize(value.size() * 2 + 1);
    const unsigned long length =
        Api().realEscapeString(connection.Native(), escaped.data(), value.data(), value.size());
    escaped.resize(length);
  } else {
    escaped = EscapeWithoutConnection(value);
  }
  return JoinText("'", escaped, "'");
}

std::string DbField(const DbConnection& connection, std::string_view name, std::string_view value) {
  return JoinText(name, "=", DbQuote(connection, value));
}

std::string DbCallStatement(const DbConnection& connection, std::string_view routine,
                            std::span<const std::string_view> arguments) {
  std::string statement = JoinText("call ", routine, "(");
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) statement += ",";
    statement += DbQuote(connection, arguments[i]);
  }
  statement += ")";
  return statement;
}

}  // namespace qingli
