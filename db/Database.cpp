#include "db/Database.h"

#include <mysql.h>

#include <algorithm>
#include <mutex>

#include "common/Text.h"

namespace qingli {
namespace {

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
      case '\0': escaped += "\\0"; break;
      case '\n': escaped += "\\n"; break;
      case '\r': escaped += "\\r"; break;
      case '\x1a': escaped += "\\Z"; break;
      case '\\': escaped += "\\\\"; break;
      case '\'': escaped += "\\'"; break;
      case '"': escaped += "\\\""; break;
      default: escaped += value[i];
    }
  }
  return escaped;
}

}  // namespace

void DbConnection::Close::operator()(st_mysql* mysql) const { mysql_close(mysql); }

void DbResult::Free::operator()(st_mysql_res* result) const { mysql_free_result(result); }

DbResult::DbResult(st_mysql_res* result) : result_(result) {
  if (result == nullptr) return;
  const MYSQL_FIELD* fields = mysql_fetch_fields(result);
  for (unsigned i = 0; i < mysql_num_fields(result); ++i) {
    const std::string_view name(fields[i].name, fields[i].name_length);
    namesUnique_ = namesUnique_ && std::find(names_.begin(), names_.end(), name) == names_.end();
    names_.push_back(name);
  }
  rows_.reserve(mysql_num_rows(result));
  while (MYSQL_ROW row = mysql_fetch_row(result)) rows_.push_back(row);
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

DbConnection DbConnect(std::string_view host, std::string_view user, std::string_view password,
                       std::string_view database, unsigned port) {
  // mysql_init starts the client library on first use, which is not safe to do from two threads at once.
  static std::mutex connectLock;
  const std::lock_guard lock(connectLock);

  MYSQL* mysql = mysql_init(nullptr);
  if (mysql == nullptr) return {};
  DbConnection connection(mysql);
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "gbk");
  const unsigned connectTimeoutSeconds = 10;
  mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeoutSeconds);

  const std::string hostText(host), userText(user), passwordText(password), databaseText(database);
  if (mysql_real_connect(mysql, OrNull(hostText), OrNull(userText), OrNull(passwordText), OrNull(databaseText),
                         port, nullptr, 0) == nullptr) {
    return {};
  }
  return connection;
}

DbConnection DbConnect(const DbParams& params) {
  return DbConnect(params.host, params.user, params.password, params.database, params.port);
}

bool DbExecute(DbConnection& connection, std::string_view statement) {
  if (!connection) return false;
  // The statement ends at its first NUL, as a C text would.
  statement = statement.substr(0, statement.find('\0'));
  return mysql_real_query(connection.Native(), statement.data(), statement.size()) == 0;
}

DbResult DbStoreResult(DbConnection& connection) {
  if (!connection) return {};
  return DbResult(mysql_store_result(connection.Native()));
}

DbResult DbSelect(DbConnection& connection, std::string_view statement) {
  if (!DbExecute(connection, statement)) return {};
  return DbStoreResult(connection);
}

bool DbReadField(const DbResult& result, std::string_view field, std::string& variable) {
  return ReadText(result, result.Column(field), variable);
}

bool DbReadField(const DbResult& result, int index, std::string& variable) {
  return ReadText(result, index, variable);
}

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

std::string DbQuote(const DbConnection& connection, std::string_view value) {
  std::string escaped;
  if (connection) {
    escaped.resize(value.size() * 2 + 1);
    const unsigned long length =
        mysql_real_escape_string(connection.Native(), escaped.data(), value.data(), value.size());
    escaped.resize(length);
  } else {
    escaped = EscapeWithoutConnection(value);
  }
  return JoinText("'", escaped, "'");
}

std::string DbField(const DbConnection& connection, std::string_view name, std::string_view value) {
  return JoinText(name, "=", DbQuote(connection, value));
}

}  // namespace qingli
