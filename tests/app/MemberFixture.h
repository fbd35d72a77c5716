// Scratch members in the account table for the coin and login tests, removed again after each test, and a way to
// count the statements a connection sent.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MemberRecord.h"
#include "app/Membership.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "tests/support/DbTestSupport.h"

namespace qingli::testing {

class MemberFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    admin = ConnectOrFail();
    ASSERT_TRUE(admin);
    connection = ClientConnectOrFail();
    ASSERT_TRUE(connection);
    profile = DetectProfile(connection);
    if (profile == ServerProfile::kSealed) ForgetAddressLimits();
  }
  void TearDown() override {
    for (const std::string& account : accounts_) {
      DbExecute(admin, JoinText("delete from ", AccountTable(), " where ", DbField(admin, Gbk("账号"), account)));
      DbExecute(admin, JoinText("delete from ", Gbk("审核回执"), " where ", DbField(admin, "ID", account)));
      DbExecute(admin, JoinText("delete from ", Gbk("投稿审核"), " where ", DbField(admin, "ID", account)));
    }
  }

  // A member (GBK account) with `coins`, the password "secret1" and a notice of his own.
  void AddMember(const std::string& account, int coins, const std::string& state = Gbk("正常")) {
    Forget(account);
    ASSERT_TRUE(DbInsert(
        admin, AccountTable(),
        JoinText(DbField(admin, Gbk("账号"), account), ",", DbField(admin, Gbk("密码"), "secret1"), ",",
                 DbField(admin, Gbk("青砾币"), NumberToText(coins)), ",", DbField(admin, Gbk("帐号状态"), state), ",",
                 DbField(admin, Gbk("回执消息"), Gbk("旧消息")))));
  }
  // On a sealed server: the member's session on `on`, as his login makes it (the fixtures' password); on a
  // compatible one the client names the member in its statements and nothing is needed.
  void LogInOn(DbConnection& on, const std::string& account) {
    if (profile == ServerProfile::kSealed) {
      ASSERT_EQ(CheckLogin(on, profile, account, "secret1"), LoginOutcome::kLoggedIn) << account;
    }
  }
  // The sealed server counts registrations, failed logins and page views per address; the tests all come from one.
  void ForgetAddressLimits() {
    for (const char* table : kAddressLimitTables) DbExecute(admin, JoinText("delete from ", Gbk(table)));
  }
  static constexpr const char* kAddressLimitTables[] = {"青砾访问记录", "青砾登录失败"};

  // An account the test may create; removed before and after the test.
  void Forget(const std::string& account) {
    accounts_.push_back(account);
    DbExecute(admin, JoinText("delete from ", AccountTable(), " where ", DbField(admin, Gbk("账号"), account)));
  }

  // A field of the member's row as text (GBK), "<none>" without the row.
  std::string Field(const std::string& account, const char* field) {
    return QueryOne(admin, JoinText("select ", Gbk(field), " from ", AccountTable(), " where ",
                                    DbField(admin, Gbk("账号"), account)));
  }
  std::string Coins(const std::string& account) { return Field(account, "青砾币"); }
  std::string Notice(const std::string& account) { return Field(account, "回执消息"); }

  // Statements `connection` has sent so far (the count includes the question itself).
  long Questions() {
    return std::stol(QueryOne(connection,
                              "select variable_value from information_schema.session_status where "
                              "variable_name='QUESTIONS'"));
  }

  DbConnection admin;                                  // the administration account, for the fixtures
  DbConnection connection;                             // the client's account, for the code under test
  ServerProfile profile = ServerProfile::kCompatible;  // of the server the tests run against

 private:
  std::vector<std::string> accounts_;
};

}  // namespace qingli::testing
