// The client's account may do what the client's statements need and nothing else (db/least-privilege.sql, applied by
// scripts/db-server): whoever reads its password out of the program can neither destroy nor rewrite the community.
// That every statement of the client succeeds under it is shown by the tests that run them (SchemaTest's list of
// every statement, the members' features, the start-up, the real client on a display).
#include <errmsg.h>
#include <gtest/gtest.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Database.h"
#include "tests/support/DbTestSupport.h"

namespace qingli {
namespace {

using testing::QueryOne;

constexpr const char* kApplyHint = "the private server predates db/least-privilege.sql? scripts/db-server reset";

struct Refusal {
  const char* what;
  const char* statement;  // UTF-8
  unsigned error;         // the server's refusal
};

// Each would change the community if it were allowed; they run in a transaction that is rolled back all the same.
const Refusal kRowRefusals[] = {
    {"a DELETE of a member", "delete from 青砾登录验证 where 账号='qingli'", ER_TABLEACCESS_DENIED_ERROR},
    {"a REPLACE (a delete and an insert)", "replace into 青砾登录验证 set 账号='qingli',密码='x'",
     ER_TABLEACCESS_DENIED_ERROR},
    {"an UPDATE of 密码", "update 青砾登录验证 set 密码='stolen' where 账号='qingli'", ER_COLUMNACCESS_DENIED_ERROR},
    {"an UPDATE of 账号", "update 青砾登录验证 set 账号='other' where 账号='qingli'", ER_COLUMNACCESS_DENIED_ERROR},
    {"a banned member lifting his ban", "update 青砾登录验证 set 帐号状态='正常' where 账号='badguy88'",
     ER_COLUMNACCESS_DENIED_ERROR},
    {"an UPDATE of 投稿量", "update 青砾登录验证 set 投稿量='99' where 账号='xiaoming'", ER_COLUMNACCESS_DENIED_ERROR},
    {"a new download address for every client", "update 青砾盒子设置 set 下载地址='http://evil.example/'",
     ER_TABLEACCESS_DENIED_ERROR},
    {"a settings row", "insert into 青砾盒子设置 set 语句='1'", ER_TABLEACCESS_DENIED_ERROR},
    {"a resource's address rewritten", "update 编程源码 set 地址='http://evil.example/'", ER_TABLEACCESS_DENIED_ERROR},
    {"a resource published", "insert into 编程源码 set 标题='x',更新时间=now()", ER_TABLEACCESS_DENIED_ERROR},
    {"a DELETE of the submissions", "delete from 投稿审核", ER_TABLEACCESS_DENIED_ERROR},
    {"the submissions read", "select * from 投稿审核", ER_TABLEACCESS_DENIED_ERROR},
    {"a submission's number chosen", "insert into 投稿审核 set 编号='1',ID='x'", ER_COLUMNACCESS_DENIED_ERROR},
    {"the review notices read", "select * from 审核回执", ER_TABLEACCESS_DENIED_ERROR},
    {"the visitors' addresses read", "select * from 柯澜IP数据库", ER_TABLEACCESS_DENIED_ERROR},
    {"the site's address rewritten", "update 柯澜账号数据 set IP='6.6.6.6'", ER_COLUMNACCESS_DENIED_ERROR},
    {"the statistics switched off", "update 统计状态 set 状态='停用'", ER_TABLEACCESS_DENIED_ERROR},
    {"a read of another database", "select * from mysql.user", ER_TABLEACCESS_DENIED_ERROR},
    {"the server's accounts read", "select * from mysql.global_priv", ER_TABLEACCESS_DENIED_ERROR},
};

// Statements that change or expose the server itself, which no transaction would undo: they run only once the row
// refusals have shown that the account is the restricted one.
const Refusal kServerRefusals[] = {
    {"a DROP", "drop table 编程源码", ER_TABLEACCESS_DENIED_ERROR},
    {"the member table locked against every client", "lock tables 青砾登录验证 write", ER_DBACCESS_DENIED_ERROR},
    {"a TRUNCATE", "truncate table 柯澜IP数据库", ER_TABLEACCESS_DENIED_ERROR},
    {"an ALTER", "alter table 青砾登录验证 add column stolen int", ER_TABLEACCESS_DENIED_ERROR},
    {"a CREATE TABLE", "create table stolen (a int)", ER_TABLEACCESS_DENIED_ERROR},
    {"a CREATE TEMPORARY TABLE", "create temporary table stolen (a int)", ER_DBACCESS_DENIED_ERROR},
    {"a CREATE DATABASE", "create database stolen", ER_DBACCESS_DENIED_ERROR},
    {"a trigger", "create trigger stolen before update on 青砾登录验证 for each row set @a=1",
     ER_TABLEACCESS_DENIED_ERROR},
    {"a GRANT", "grant select on 投稿审核 to current_user()", ER_TABLEACCESS_DENIED_ERROR},
    {"a CREATE USER", "create user stolen", ER_SPECIFIC_ACCESS_DENIED_ERROR},
    {"a file written (FILE)", "select 1 into outfile '/tmp/qingli-stolen'", ER_SPECIFIC_ACCESS_DENIED_ERROR},
    {"the server's insides (PROCESS)", "show engine innodb status", ER_SPECIFIC_ACCESS_DENIED_ERROR},
    {"a global setting", "set global max_connections=1", ER_SPECIFIC_ACCESS_DENIED_ERROR},
};

struct CloseRaw {
  void operator()(MYSQL* mysql) const { mysql_close(mysql); }
};
using RawConnection = std::unique_ptr<MYSQL, CloseRaw>;

// Opens one more connection of the client's account into `held`; the client library's or the server's error
// number when it is refused, else 0.
unsigned ConnectClient(std::vector<RawConnection>& held) {
  const DbParams p = CompiledDbParams();
  RawConnection connection(mysql_init(nullptr));
  if (!connection) return CR_OUT_OF_MEMORY;
  const my_bool on = 1;
  mysql_optionsv(connection.get(), MYSQL_OPT_SSL_ENFORCE, &on);
  mysql_optionsv(connection.get(), MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
  mysql_optionsv(connection.get(), MYSQL_OPT_SSL_CA, p.tlsCa.c_str());
  if (mysql_real_connect(connection.get(), p.host.c_str(), p.user.c_str(), p.password.c_str(), p.database.c_str(),
                         p.port, nullptr, 0) == nullptr) {
    return mysql_errno(connection.get());
  }
  held.push_back(std::move(connection));
  return 0;
}

class ClientPrivilegesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    admin = testing::ConnectOrFail();
    ASSERT_TRUE(admin);
    client = testing::ClientConnectOrFail();
    ASSERT_TRUE(client);
  }

  // Runs `r` as the client and expects its refusal; true when it was refused as expected.
  bool Refused(const Refusal& r) {
    const bool ran = DbExecute(client, Gbk(r.statement));
    DbStoreResult(client);
    EXPECT_FALSE(ran) << r.what << ": " << r.statement << " was allowed; " << kApplyHint;
    EXPECT_EQ(client.LastError(), DbError::kRefused) << r.what;
    EXPECT_EQ(client.LastErrorNumber(), r.error) << r.what << ": " << r.statement;
    return !ran && client.LastErrorNumber() == r.error;
  }

  DbConnection admin;
  DbConnection client;
};

TEST_F(ClientPrivilegesTest, RefusesEveryChangeAndReadTheClientNeverMakes) {
  // What the refusals would have changed, had they been allowed.
  const auto community = [&] {
    return QueryOne(admin,
                    Gbk("select concat((select group_concat(账号,密码,青砾币,投稿量,帐号状态 order by 账号) "
                        "from 青砾登录验证), (select count(*) from 编程源码), (select 下载地址 from 青砾盒子设置 "
                        "where 语句='0'))"));
  };
  const std::string before = community();

  ASSERT_TRUE(DbExecute(client, "start transaction"));
  bool allRefused = true;
  for (const Refusal& r : kRowRefusals) allRefused = Refused(r) && allRefused;
  DbExecute(client, "rollback");
  ASSERT_TRUE(allRefused) << "the server's own refusals were not tried; " << kApplyHint;

  for (const Refusal& r : kServerRefusals) Refused(r);
  EXPECT_EQ(community(), before);
}

TEST_F(ClientPrivilegesTest, NeitherReadsServerFilesNorSeesOrEndsOtherSessions) {
  // The server can read a file that every user may, the client's account cannot have it read (FILE).
  ASSERT_EQ(QueryOne(admin, "select load_file('/etc/passwd') is not null"), "1");
  EXPECT_EQ(QueryOne(client, "select load_file('/etc/passwd') is null"), "1");

  // PROCESS: the administrator's session is invisible to the client's account, and cannot be ended by it.
  const std::string adminSession = QueryOne(admin, "select connection_id()");
  EXPECT_EQ(QueryOne(client, JoinText("select count(*) from information_schema.processlist where id=", adminSession)),
            "0");
  EXPECT_FALSE(DbExecute(client, JoinText("kill ", adminSession)));
  EXPECT_EQ(client.LastErrorNumber(), static_cast<unsigned>(ER_KILL_DENIED_ERROR));
  EXPECT_EQ(QueryOne(admin, "select 1"), "1");
}

TEST(ClientConnectionCap, TheClientsAccountIsRefusedPastItsCapAndTheAdministratorIsNot) {
  DbConnection admin = testing::ConnectOrFail();
  DbConnection client = testing::ClientConnectOrFail();
  ASSERT_TRUE(admin && client);
  // The account entry the client's connections count against, as user@host.
  const std::string entry = QueryOne(client, "select current_user()");
  const std::size_t at = entry.rfind('@');
  ASSERT_NE(at, std::string::npos) << entry;
  const std::int64_t cap = TextToNumber(QueryOne(
      admin, JoinText("select max_user_connections from mysql.user where ", DbField(admin, "user", entry.substr(0, at)),
                      " and ", DbField(admin, "host", entry.substr(at + 1)))));
  ASSERT_GT(cap, 0) << entry << " has no cap; " << kApplyHint;
  EXPECT_LT(cap, TextToNumber(QueryOne(admin, "select @@max_connections")))
      << "the cap leaves the server's other accounts room";

  const DbParams adminParams = testing::AdminDbParams();  // found through a client connection, so before the cap
  std::vector<RawConnection> held;
  unsigned refusal = 0;
  while (refusal == 0 && static_cast<std::int64_t>(held.size()) <= cap) refusal = ConnectClient(held);
  EXPECT_EQ(refusal, static_cast<unsigned>(ER_USER_LIMIT_REACHED)) << "after " << held.size() << " more connections";
  EXPECT_LT(static_cast<std::int64_t>(held.size()), cap) << "the test's own connection counts too";
  EXPECT_TRUE(DbConnect(adminParams)) << "the administrator still connects";

  held.clear();
  // The server notices the closes a moment later.
  bool again = false;
  for (int i = 0; i < 100 && !again; ++i) {
    again = static_cast<bool>(DbConnect(CompiledDbParams()));
    if (!again) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(again) << "the client connects again once the others are gone";
}

TEST(AdministrationAccount, IsReachedThroughTheServersSocketOnly) {
  const DbParams admin = testing::AdminDbParams();
  ASSERT_FALSE(admin.socket.empty()) << "the private server runs on this machine";
  EXPECT_TRUE(DbConnect(admin));

  DbParams overTcp = CompiledDbParams();
  overTcp.user = admin.user;
  for (const char* password : {"", "root", "804937kqm"}) {
    overTcp.password = password;
    EXPECT_FALSE(DbConnect(overTcp)) << admin.user << " over TCP with the password '" << password << "'";
  }
  overTcp.user = "root";
  overTcp.password.clear();
  EXPECT_FALSE(DbConnect(overTcp)) << "root over TCP";
}

}  // namespace
}  // namespace qingli
