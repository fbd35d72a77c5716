#include "db/Database.h"

#include <mysql.h>

#include <mutex>

#include "common/Text.h"

namespace qingli {
namespace {

// An empty text counts as not given.
const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// Where the field lies in the row under the cursor. Reading puts the cursor back where it was.
bool ReadCell(const DbResult& result, unsigned column, std::string_view& cell, bool& isNull) {
  MYSQL_RES* native = result.Native();
  const MYSQL_ROW_OFFSET cursor = mysql_row_tell(native);
  MYSQL_ROW row = mysql_fetch_row(native);
  if (row == nullptr) {
    const my_ulonglong rows = mysql_num_rows(native);
    if (rows == 0) {
      mysql_row_seek(native, cursor);
      return false;
    }
    mysql_data_seek(native, rows - 1);
    row = mysql_fetch_row(native);
  }
  if (row == nullptr) {
    mysql_row_seek(native, cursor);
    return false;
  }
  const unsigned long* lengths = mysql_fetch_lengths(native);
  isNull = row[column] == nullptr;
  cell = isNull ? std::string_view() : std::string_view(row[column], lengths[column]);
  mysql_row_seek(native, cursor);
  return true;
}

// Column of `field` (compared byte for byte), or -1.
int FindColumn(const DbResult& result, std::string_view field) {
  MYSQL_RES* native = result.Native();
  const unsigned count = mysql_num_fields(native);
  const MYSQL_FIELD* fields = mysql_fetch_fields(native);
  for (unsigned i = 0; i < count; ++i) {
    if (std::string_view(fields[i].name, fields[i].name_length) == field) return static_cast<int>(i);
  }
  return -1;
}

bool ReadText(const DbResult& result, int column, std::string& variable) {
  if (!result || column < 0 || static_cast<unsigned>(column) >= mysql_num_fields(result.Native())) return false;
  std::string_view cell;
  bool isNull = false;
  if (!ReadCell(result, static_cast<unsigned>(column), cell, isNull)) return false;
  // A text variable holds the bytes up to the first NUL.
  variable.assign(cell.substr(0, cell.find('\0')));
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
  return result && ReadText(result, FindColumn(result, field), variable);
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

bool DbNextRow(DbResult& result) { return result && mysql_fetch_row(result.Native()) != nullptr; }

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
