// The schema of db/schema.sql, loaded into the private server, against the statements the client issues.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Database.h"
#include "tests/support/DbTestSupport.h"

namespace qingli {
namespace {

using testing::QueryOne;

// Everything a test writes is rolled back, so the demo data stay as they were. The statements run as the client's
// own account, with only the privileges it has.
class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    connection = testing::ClientConnectOrFail();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(DbExecute(connection, "start transaction"));
  }
  void TearDown() override { DbExecute(connection, "rollback"); }

  DbConnection connection;
};

TEST_F(SchemaTest, AcceptsEveryStatementOfTheClient) {
  const char* const statements[] = {
      "select * from 青砾盒子设置 where 语句='0'",
      "select * from 柯澜账号数据 where SID='Kelan18120901'",
      "select * from 统计状态 where SID='Kelan18120901'",
      "update 柯澜账号数据 set SID='Kelan18120901',PV='42' where SID='Kelan18120901'",
      "insert into 柯澜IP数据库 set SID='Kelan18120901',IP='5.6.7.8',日期='12月9'",
      "insert into 青砾登录验证 set 账号='schema_probe',密码='secret1',青砾币='2',投稿量='0',帐号状态='正常',"
      "回执消息='欢迎加入青砾资源社区'",
      "insert into 审核回执 set ID='schema_probe',回执消息='快去分享资源赚青砾币下载资源吧！'",
      "select * from 青砾登录验证 where 账号='schema_probe'",
      "select * from 青砾登录验证 where 账号='schema_probe' for update",
      "select * from 青砾登录验证 where 账号='qingli' for update",
      "SELECT COUNT(*) FROM 编程源码",
      "SELECT * from 软件辅助 ORDER BY 更新时间 DESC",
      "SELECT * from 活动线报 ORDER BY 更新时间 DESC",
      "update 青砾登录验证 set 青砾币='1' where 账号='schema_probe'",
      "update 青砾登录验证 set 回执消息='用户：qingli向您汇款3青砾币' where ID='schema_probe'",
      "insert into 投稿审核 set ID='schema_probe',标题='标题',说明='一段说明',地址='https://qingli.example/x',"
      "审核状态='审核中',分类='编程源码'",
      "update 青砾登录验证 set 正在审核的资源='1' where ID='schema_probe'",
  };
  for (const char* statement : statements) {
    EXPECT_TRUE(DbExecute(connection, Gbk(statement))) << statement;
    DbStoreResult(connection);
  }
  EXPECT_EQ(GbkToUtf8(QueryOne(connection, Gbk("select concat(青砾币,回执消息,正在审核的资源) from 青砾登录验证 "
                                               "where 账号='schema_probe'"))),
            "1用户：qingli向您汇款3青砾币1")
      << "the updates by ID reach the member's row";
}

TEST_F(SchemaTest, ReadsTheSettingsRowAndTheStatisticsSwitch) {
  DbResult settings = DbSelect(connection, Gbk("select * from 青砾盒子设置 where 语句='0'"));
  std::string version, address;
  EXPECT_TRUE(DbReadField(settings, Gbk("版本"), version));
  EXPECT_TRUE(DbReadField(settings, Gbk("下载地址"), address));
  EXPECT_EQ(version, "1.5");
  EXPECT_FALSE(address.empty());
  EXPECT_EQ(QueryOne(connection, Gbk("select 状态 from 统计状态 where SID='Kelan18120901'")), Gbk("正常"));
}

TEST_F(SchemaTest, AccountNamesAreUniqueByteForByte) {
  const auto registration = [](const std::string& account) {
    return JoinText(Gbk("insert into 青砾登录验证 set 账号='"), account, Gbk("',密码='secret1',青砾币='2'"));
  };
  ASSERT_TRUE(DbExecute(connection, registration("schema_probe")));
  EXPECT_FALSE(DbExecute(connection, registration("schema_probe")));
  // Names that differ in letter case or trailing blanks are other accounts, as the client compares bytes.
  EXPECT_TRUE(DbExecute(connection, registration("Schema_Probe")));
  EXPECT_TRUE(DbExecute(connection, registration("schema_probe ")));

  // Even an account that may write every column cannot write ID.
  DbConnection admin = testing::ConnectOrFail();
  ASSERT_TRUE(DbExecute(admin, "start transaction"));
  EXPECT_FALSE(DbExecute(admin, Gbk("update 青砾登录验证 set ID='other' where 账号='xiaoming'")))
      << "ID follows 账号 and cannot be written";
  EXPECT_EQ(admin.LastErrorNumber(), 1906u) << "refused as a generated column";
  DbExecute(admin, "rollback");
}

// A Galera cluster replicates InnoDB tables and finds a replicated row by its primary key: a table without one is
// replicated badly (every change a scan of the whole table on every node, or not at all).
TEST(SchemaForReplication, EveryTableIsInnoDbWithAPrimaryKey) {
  DbConnection admin = testing::ConnectOrFail();
  const std::string lacking = QueryOne(
      admin, Gbk("select coalesce(group_concat(t.table_name), '') from information_schema.tables t "
                 "where t.table_schema = database() and t.table_name in ('青砾盒子设置', '青砾登录验证', '编程源码', "
                 "'软件辅助', '活动线报', '投稿审核', '审核回执', '柯澜账号数据', '统计状态', '柯澜IP数据库') "
                 "and (t.engine <> 'InnoDB' or not exists (select 1 from information_schema.table_constraints c "
                 "where c.table_schema = t.table_schema and c.table_name = t.table_name "
                 "and c.constraint_type = 'PRIMARY KEY'))"));
  EXPECT_EQ(lacking, "") << "tables that are not InnoDB or have no primary key";
}

TEST(SchemaRace, TwoRegistrationsOfOneNameMakeOneRow) {
  DbConnection admin = testing::ConnectOrFail();
  const std::string cleanup = Gbk("delete from 青砾登录验证 where 账号='race_probe'");
  ASSERT_TRUE(DbExecute(admin, cleanup));
  std::atomic<int> inserted = 0;
  std::vector<std::thread> members;
  for (int i = 0; i < 4; ++i) {
    members.emplace_back([&] {
      DbConnection connection = DbConnect(CompiledDbParams());
      if (DbInsert(connection, Gbk("青砾登录验证"), Gbk("账号='race_probe',密码='secret1',青砾币='2'"))) ++inserted;
    });
  }
  for (std::thread& member : members) member.join();
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(QueryOne(admin, Gbk("select count(*) from 青砾登录验证 where 账号='race_probe'")), "1");
  DbExecute(admin, cleanup);
}

}  // namespace
}  // namespace qingli
