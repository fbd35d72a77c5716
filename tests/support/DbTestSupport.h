// Helpers for tests that run against the private MariaDB server (scripts/db-server start).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "common/Text.h"
#include "db/Database.h"
#include "tests/support/DbAdministration.h"

namespace qingli::testing {

// A connection of the administration account (DbAdministration.h) to the compiled-in database, for a test's
// fixtures and checks, or a failed assertion that says how to get one.
inline DbConnection ConnectOrFail() {
  DbConnection connection = DbConnect(AdminDbParams());
  EXPECT_TRUE(connection) << "cannot reach the database's administration account through the private server's "
                             "socket; start the private server with scripts/db-server start";
  return connection;
}

// A connection of the client's own, compiled-in account, which may run the client's statements and nothing more:
// for the code under test.
inline DbConnection ClientConnectOrFail() {
  DbConnection connection = DbConnect(CompiledDbParams());
  EXPECT_TRUE(connection) << "cannot reach the database; start the private server with scripts/db-server start";
  return connection;
}

// The first field of the first row of `statement`, or "<none>".
inline std::string QueryOne(DbConnection& connection, std::string_view statement) {
  std::string value = "<none>";
  DbReadField(DbSelect(connection, statement), 0, value);
  return value;
}

// What the mariadb command-line client prints for `sql` when it speaks UTF-8 (tab-separated, no headers), run as
// the administration account.
inline std::string MariadbClientUtf8(const std::string& sql) {
  const DbParams params = AdminDbParams();
  std::string command = "mariadb --no-defaults --default-character-set=utf8mb4 -N -B -h '" + params.host + "' -u '" +
                        params.user + "' '" + params.database + "'";
  if (!params.socket.empty()) command += " --socket='" + params.socket + "'";
  if (params.port != 0) command += " -P " + std::to_string(params.port);
  command += " -e \"" + sql + "\" 2>&1";
  struct Close {
    void operator()(FILE* pipe) const { pclose(pipe); }
  };
  const std::unique_ptr<FILE, Close> pipe(popen(command.c_str(), "r"));
  std::string output;
  if (!pipe) return output;
  std::array<char, 4096> buffer{};
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), n);
  return output;
}

// A fixture with a table of its own, made afresh for each test and dropped afterwards; `connection` is the
// administration account's, as the client's account can neither make nor read such a table.
class ScratchTableTest : public ::testing::Test {
 protected:
  // create table `name` (`columns`) `options`, then one insert of `rows` (a values list).
  void MakeTable(std::string name, std::string_view columns, std::string_view rows,
                 std::string_view options = "engine=InnoDB") {
    connection = ConnectOrFail();
    ASSERT_TRUE(connection);
    table_ = std::move(name);
    ASSERT_TRUE(DbExecute(connection, JoinText("drop table if exists ", table_)));
    ASSERT_TRUE(DbExecute(connection, JoinText("create table ", table_, " (", columns, ") ", options)));
    ASSERT_TRUE(DbExecute(connection, JoinText("insert into ", table_, " values ", rows)));
  }
  void TearDown() override {
    if (!table_.empty()) DbExecute(connection, JoinText("drop table if exists ", table_));
  }

  DbConnection connection;

 private:
  std::string table_;
};

}  // namespace qingli::testing
