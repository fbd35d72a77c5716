// The database access layer: the operations over the MariaDB/MySQL C client library, and the transactions that
// coin movements need.
//
// A connection or a result that is "none" (a failed connect, no result) is an empty object; every operation on
// it returns false or an empty object and sends nothing. Results are buffered on the client; a fresh result's
// cursor stands on its first row. Connections close and results are released when their objects go.
//
// A connection has read, write and connect time-outs (DbParams). A statement that times out or finds the
// connection lost fails like any other; the next statement on that connection connects afresh first, except
// inside a transaction, which has then lost its work: its statements fail until DbRollback ends it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/DbConfig.h"

struct st_mysql;
struct st_mysql_res;

namespace qingli {

// Why the last statement on a connection failed.
enum class DbError {
  kNone,
  kRefused,         // the server refused the statement (syntax, unknown table, a duplicate key ...)
  kLockConflict,    // a deadlock (1213) or a lock-wait time-out (1205): the transaction may be run again
  kConnectionLost,  // a time-out or a dropped connection; the next statement outside a transaction reconnects
};

class DbConnection {
 public:
  DbConnection() = default;

  explicit operator bool() const { return mysql_ != nullptr; }
  st_mysql* Native() const { return mysql_.get(); }

  bool InTransaction() const { return inTransaction_; }
  DbError LastError() const { return lastError_; }
  // The server's or the client library's error number of the last failed statement; 0 after a success.
  unsigned LastErrorNumber() const { return lastErrorNumber_; }
  // How many statements on this connection lost a lock conflict (each one makes a retried transaction run again,
  // or give up after its last attempt): what a load test reports.
  std::uint64_t LockConflicts() const { return lockConflicts_; }

 private:
  struct Close {
    void operator()(st_mysql* mysql) const;
  };
  // The layer's functions in Database.cpp.
  friend class DbConnectionAccess;

  std::unique_ptr<st_mysql, Close> mysql_;
  DbParams params_;
  std::function<bool(DbConnection&)> resume_;
  bool resuming_ = false;
  bool lost_ = false;
  bool inTransaction_ = false;
  bool failedWithoutNumber_ = false;  // the last statement was sent and failed without an error number
  DbError lastError_ = DbError::kNone;
  unsigned lastErrorNumber_ = 0;
  std::uint64_t lockConflicts_ = 0;
  unsigned connectErrorNumber_ = 0;
};

// A buffered result with its row cursor. The rows are indexed when the result is stored, so reading a field and
// moving the cursor take the same time at any row, also past the end.
class DbResult {
 public:
  DbResult() = default;

  explicit operator bool() const { return result_ != nullptr; }
  // For reading the rows without the layer; the layer's cursor does not follow such reads.
  st_mysql_res* Native() const { return result_.get(); }

  // The field at `column` of the row under the cursor (of the last row once the cursor has passed the end), up to
  // its first NUL. False when there is no row or no such column.
  bool ReadCell(int column, std::string_view& cell) const;
  // Column whose name equals `name` byte for byte, or -1.
  int Column(std::string_view name) const;
  // Moves past the row under the cursor; false at the end.
  bool Next();
  // Back to the first row.
  void Rewind() { cursor_ = 0; }
  // How many rows the result holds.
  std::size_t RowCount() const { return rows_.size(); }

 private:
  struct Free {
    void operator()(st_mysql_res* result) const;
  };
  explicit DbResult(st_mysql_res* result);
  friend DbResult DbStoreResult(DbConnection&);

  std::unique_ptr<st_mysql_res, Free> result_;
  std::vector<std::string_view> names_;
  bool namesUnique_ = true;
  // Callers read fields in the order they come, so a search by name starts after the last column found.
  mutable std::size_t nameHint_ = 0;
  std::vector<char**> rows_;
  std::size_t cursor_ = 0;
};

// Opens a connection (character set gbk, so GBK texts travel unchanged) with the time-outs of `params`, over TLS
// with the server's certificate verified (except through a socket that `params` names). An empty text is passed as
// "not given"; port 0 is the library's default. An update's affected rows count the rows it matched. The client
// library's start is serialised by a process-wide lock; connects run side by side. Empty on failure (DbInsecure
// says whether TLS was the cause).
DbConnection DbConnect(std::string_view host, std::string_view user, std::string_view password,
                       std::string_view database, unsigned port = 0);
DbConnection DbConnect(const DbParams& params);

// The client library's or the server's error number of the connect that failed (2003: nobody listens; 1045: the
// account or its password was refused ...); 0 for a connection that was made. Kept apart from LastErrorNumber,
// which speaks of statements only.
unsigned DbConnectErrorNumber(const DbConnection& connection);

// What a connection does right after the layer connected it afresh (the state the server kept for the old session
// went with it): for example, log the member in again. It runs before the statement that needed the new connection;
// its own statements do not run it again, and its failure does not stop that statement. Empty: nothing.
void DbSetResume(DbConnection& connection, std::function<bool(DbConnection&)> resume);
// Runs the connection's resume now (a session the server ended on its own); false without one, or when it failed.
bool DbResume(DbConnection& connection);

// Runs one statement. True when the server accepted it; DbConnection::LastError says why not.
bool DbExecute(DbConnection& connection, std::string_view statement);

// The result of the last statement; empty when there is none (or reading it failed).
DbResult DbStoreResult(DbConnection& connection);

// Rows the last statement changed; for an update, the rows it matched (also those it left as they were).
std::uint64_t DbAffectedRows(const DbConnection& connection);

// A transaction on the connection. DbBegin is refused inside a transaction. DbCommit and DbRollback end the
// transaction whatever their outcome (a transaction whose connection was lost is over on the server too); DbCommit
// answers whether the server confirmed the commit (when the connection was lost during the commit, whether it was
// kept cannot be known, so the work must not simply be run again). While one is open, the holder of a shared connection
// keeps it (one Hold of a GuardedConnection for the whole transaction) and waits for nothing else: no message box, no
// nested loop.
bool DbBegin(DbConnection& connection);
bool DbCommit(DbConnection& connection);
bool DbRollback(DbConnection& connection);

// Whether the last statement reached the server and the connection went before its answer came (the client
// library's CR_SERVER_LOST 2013 or CR_SERVER_GONE_ERROR 2006, the extended lost 2055, over TLS the TLS error 2026
// that a time-out or a broken connection reports there, or a failure the library gives no number for, as after a
// Galera node ended a call without its answer): the server may or may not have carried it out. After a failed
// DbCommit: the outcome of the transaction is unknown. False for a statement the
// server refused, and for one that was never sent (a connection already known to be lost).
bool DbAnswerLost(const DbConnection& connection);

// Whether the last statement failed because the server could not be reached: no connection, a connect or a
// reconnect that failed, a time-out or a dropped connection. False for a statement the server refused.
bool DbUnreachable(const DbConnection& connection);

// Whether the connection's last connect or reconnect failed because no secure connection could be made: the server
// offers no TLS, or its certificate does not verify against the CA (DbParams::tlsCa) or does not name the host. The
// layer never goes on without TLS.
bool DbInsecure(const DbConnection& connection);

// select `statement` " for update": the rows read are locked until the transaction ends. Empty outside a
// transaction, where such a lock would end with the statement.
DbResult DbSelectForUpdate(DbConnection& connection, std::string_view statement);

// Calls a stored procedure (`statement` is the whole "call name(...)"): the result of its first select. The rest of
// its answer (the call's own status, further results) is read and dropped, so that the connection is ready for the
// next statement. Empty when the call or its first result failed; LastError says why. A first result that came
// stands even when the rest of the answer fails (LastError says how): a routine answers after its own commit.
DbResult DbCall(DbConnection& connection, std::string_view statement);

// "call routine('arg',...)": each argument quoted for the connection (DbQuote).
std::string DbCallStatement(const DbConnection& connection, std::string_view routine,
                            std::span<const std::string_view> arguments);

// DbExecute then DbStoreResult: the result of a select, empty when the statement failed.
DbResult DbSelect(DbConnection& connection, std::string_view statement);

// Reads a field of the row under the cursor, by name (exact bytes, case matters) or by 0-based index, without
// moving the cursor. Past the last row, reads see the last row. False, and the variable untouched, when the
// result is empty, has no rows or no such field. A NULL field reads as the empty text (or 0).
bool DbReadField(const DbResult& result, std::string_view field, std::string& variable);
bool DbReadField(const DbResult& result, int index, std::string& variable);
bool DbReadField(const DbResult& result, std::string_view field, std::int64_t& variable);

// Moves the cursor past the row it stands on. False at the end.
bool DbNextRow(DbResult& result);

// Runs DbInsertStatement: "insert into " + table + " set " + assignments.
bool DbInsert(DbConnection& connection, std::string_view table, std::string_view assignments);
std::string DbInsertStatement(std::string_view table, std::string_view assignments);

// Runs DbUpdateStatement: "update " + table + " set " + assignments, then " where " + condition when the condition
// is not empty. True also when no row matched.
bool DbUpdate(DbConnection& connection, std::string_view table, std::string_view assignments,
              std::string_view condition);
// The same update, answering how many rows it matched (0: no row such as the condition names); nothing when the
// statement failed.
std::optional<std::uint64_t> DbUpdateMatched(DbConnection& connection, std::string_view table,
                                             std::string_view assignments, std::string_view condition);
std::string DbUpdateStatement(std::string_view table, std::string_view assignments, std::string_view condition);

// A value as an SQL string literal, escaped for the connection's character set: 'it\'s'.
std::string DbQuote(const DbConnection& connection, std::string_view value);

// name='value' with the value escaped, the unit of assignment lists and conditions.
std::string DbField(const DbConnection& connection, std::string_view name, std::string_view value);

}  // namespace qingli
