// Who may use the operators' routines: the client's account (logged in as a member or not) can neither call them
// nor read or write the audit; an operator's account made by scripts/db-server works over TLS and can do nothing
// else; a wrong password, a server that is not there and a server without the routines each get their message and
// exit status. The routines check what they are given themselves, for callers other than the console.
#include <gtest/gtest.h>
#include <mysqld_error.h>

#include <cstdio>
#include <fstream>

#include "tests/admin/AdminFixture.h"
#include "tests/support/DbTestSupport.h"

namespace qingli {
namespace {

using testing::Printed;
using testing::QueryOne;
using testing::RunAdmin;
using testing::RunAsAdministrator;

// The operator account's name and password are shared by MakeOperator, the TearDown that drops the
// account, OperatorConnection and the console runs.
const std::string kOperator = "t34_operator";
const std::string kOperatorPassword = "t34-secret-pass";

// Every operator's routine with arguments it would accept.
const char* const kOperatorCalls[] = {
    "call qingli_op_review_list()",
    "call qingli_op_review_show('1')",
    "call qingli_op_review_approve('1', '')",
    "call qingli_op_review_reject('1', 'x')",
    "call qingli_op_member_show('t34_victim')",
    "call qingli_op_member_ban('t34_victim', 'x')",
    "call qingli_op_member_unban('badguy88', 'x')",
    "call qingli_op_member_coins('t34_victim', '+1000', 'x')",
    "call qingli_op_announce('x')",
    "call qingli_op_publish_version('9.9', 'x')",
    "call qingli_op_stats()",
    "call qingli_op_visits()",
    "call qingli_op_audit('')",
    "call qingli_op_note('x', 'x', 'x', 'x')",
};

// Extends AdminFixture with the making, dropping and logging in of the operator account, and with
// a one-string digest of the community's data that shows whether a test left it unchanged.
class AccessTest : public testing::AdminFixture {
 protected:
  // The operator's account, as the private server's script makes it.
  void MakeOperator() {
    // The password reaches the script through its environment. The script's output is discarded,
    // so only its exit status is checked.
    const std::string command = JoinText("QINGLI_OPERATOR_PASSWORD='", kOperatorPassword, "' '", QINGLI_SOURCE_DIR,
                                         "/scripts/db-server' operator ", kOperator, " >/dev/null");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void TearDown() override {
    // `if exists` lets tests that never made the operator drop it too. This runs before the
    // fixture's own teardown.
    DbExecute(admin, JoinText("drop user if exists '", kOperator, "'@'%'"));
    AdminFixture::TearDown();
  }
  DbConnection OperatorConnection() {
    // Starts from the compiled-in host, port and CA, so the operator connects over TLS the way the
    // client does, with only the account changed.
    DbParams params = CompiledDbParams();
    params.user = kOperator;
    params.password = kOperatorPassword;
    return DbConnect(params);
  }
  std::string Community() {
    // Joins with '|' each member's account, coins, status and receipt message, the row counts of
    // three tables including the audit, and the settings' announcement and version. Any change to
    // these gives a different string.
    return QueryOne(admin, Gbk("select concat_ws('|', (select group_concat(账号, 青砾币, 帐号状态, 回执消息) from "
                               "青砾登录验证), (select count(*) from 投稿审核), (select count(*) from 编程源码), "
                               "(select count(*) from 青砾操作审计), (select concat(公告, 版本) from 青砾盒子设置))"));
  }
};

TEST_F(AccessTest, TheClientsAccountCanNeitherCallTheOperatorsRoutinesNorTouchTheAudit) {
  // The member starts with 5 coins. Every call is then tried over the not-logged-in connection and
  // over one logged in as that member.
  AddMember("t34_victim", 5);
  DbConnection loggedIn = testing::ClientConnectOrFail();
  LogInOn(loggedIn, "t34_victim");
  const std::string before = Community();
  for (DbConnection* client : {&connection, &loggedIn}) {
    for (const char* call : kOperatorCalls) {
      DbCall(*client, call);
      // The refusal must be the privilege check's error, not an answer from the routine's own
      // argument checks.
      EXPECT_EQ(client->LastErrorNumber(), static_cast<unsigned>(ER_PROCACCESS_DENIED_ERROR)) << call;
    }
    for (const char* statement :
         {"select * from 青砾操作审计", "insert into 青砾操作审计 (操作员, 时间, 操作) values ('x', now(), 'x')",
          "update 青砾操作审计 set 理由='x'", "delete from 青砾操作审计"}) {
      DbExecute(*client, Gbk(statement));
      // The audit table is refused as a whole, for reading and writing alike.
      EXPECT_EQ(client->LastErrorNumber(), static_cast<unsigned>(ER_TABLEACCESS_DENIED_ERROR)) << statement;
    }
  }
  // No refused call has left a trace in the data.
  EXPECT_EQ(Community(), before);
}

TEST_F(AccessTest, AnOperatorsAccountWorksOverTlsAndCanDoNothingElse) {
  MakeOperator();
  AddMember("t34_victim", 5);
  // The console reads the password from a file under the test's temp directory. The file is
  // removed as soon as the run ends, before its outcome is checked.
  const std::string passwordFile = JoinText(::testing::TempDir(), "t34-operator-password");
  std::ofstream(passwordFile) << kOperatorPassword << "\n";
  const testing::AdminRun coins = RunAdmin({"member", "coins", "t34_victim", "+2", "--reason", "补偿", "--user",
                                            kOperator, "--password-file", passwordFile});
  std::remove(passwordFile.c_str());
  ASSERT_EQ(coins.exit, 0) << Printed(coins);
  // 5 coins plus the +2 change gives 7.
  EXPECT_EQ(Coins("t34_victim"), "7");
  EXPECT_EQ(QueryOne(admin, Gbk("select 操作员 from 青砾操作审计 where 对象='t34_victim' order by 编号 desc limit 1")),
            kOperator + "@127.0.0.1");

  DbConnection own = OperatorConnection();
  ASSERT_TRUE(own);
  for (const char* statement : {"select * from 青砾登录验证", "select * from 青砾操作审计",
                                "update 青砾登录验证 set 青砾币=99999 where 账号='t34_victim'",
                                "delete from 青砾操作审计", "update 青砾盒子设置 set 版本='9.9'"}) {
    DbExecute(own, Gbk(statement));
    // Either error is accepted, since the grants may deny a whole table or only some of its
    // columns.
    EXPECT_TRUE(own.LastErrorNumber() == ER_TABLEACCESS_DENIED_ERROR ||
                own.LastErrorNumber() == ER_COLUMNACCESS_DENIED_ERROR)
        << statement << ": " << own.LastErrorNumber();
  }
  // Even with its own connection, the operator cannot call the transfer routine, or the note
  // routine that writes the audit, directly.
  DbCall(own, "call qingli_transfer('t34_victim', '1', '00000000000000000000000000000000')");
  EXPECT_EQ(own.LastErrorNumber(), static_cast<unsigned>(ER_PROCACCESS_DENIED_ERROR));
  DbCall(own, "call qingli_op_note('forged', 't34_victim', '', '')");
  EXPECT_EQ(own.LastErrorNumber(), static_cast<unsigned>(ER_PROCACCESS_DENIED_ERROR));
  // Neither refused call has moved the balance away from 7.
  EXPECT_EQ(Coins("t34_victim"), "7");

  // A wrong password taken from the environment ends with exit status 1 and the JSON outcome
  // account_refused.
  const testing::AdminRun wrong =
      RunAdmin({"stats", "--user", kOperator, "--json"}, {"QINGLI_ADMIN_PASSWORD=not-the-password"});
  EXPECT_EQ(wrong.exit, 1) << Printed(wrong);
  EXPECT_EQ(wrong.Outcome(), "account_refused");
}

TEST_F(AccessTest, AServerThatIsNotThereOrHasNoOperatorsRoutinesIsNamed) {
  // Nothing listens on port 1, so the console exits with 2 and names the server unreachable. A
  // socket path that does not exist gives the same status and a text message.
  const testing::AdminRun nobody = RunAdmin({"stats", "--port", "1", "--json"}, {"QINGLI_ADMIN_PASSWORD=x"});
  EXPECT_EQ(nobody.exit, 2) << Printed(nobody);
  EXPECT_EQ(nobody.Outcome(), "unreachable");
  const testing::AdminRun text = RunAdmin({"review", "list", "--socket", "/nonexistent/mysqld.sock"});
  EXPECT_EQ(text.exit, 2) << Printed(text);
  EXPECT_NE(text.err.find("cannot reach the server"), std::string::npos) << text.err;

  // The compatible server (scripts/test runs one beside the sealed one) has no operators' routines.
  const std::string compatible = JoinText(QINGLI_SOURCE_DIR, "/build/db-server-compatible/mysqld.sock");
  // The compatible server's pid file is taken as the sign that it runs; without the file the rest
  // of the test is skipped.
  if (!std::ifstream(JoinText(QINGLI_SOURCE_DIR, "/build/db-server-compatible/mysqld.pid"))) {
    GTEST_SKIP() << "no compatible server runs (scripts/test starts one)";
  }
  const testing::AdminRun unsealed = RunAdmin({"review", "list", "--socket", compatible});
  // Here the server answers but lacks the routines, so the status is 1 rather than the 2 of an
  // unreachable server.
  EXPECT_EQ(unsealed.exit, 1) << Printed(unsealed);
  EXPECT_NE(unsealed.err.find("no operators' routines"), std::string::npos) << unsealed.err;
}

TEST_F(AccessTest, TheRoutinesRefuseWhatTheConsoleWouldNotSend) {
  AddMember("t34_victim", 5);
  // The forged calls use the id that File returns for a submission made by the member.
  const std::string id = File("t34_victim", Gbk("标题"), Gbk("编程源码"));
  const std::string before = Community();
  struct Forged {
    std::string call;
    std::string outcome;
  };
  // Each call breaks one rule. Worked limits: '-6' on 5 coins would go below zero, so it is
  // 'negative' rather than a format error; '+2147483648' is one past the largest 32-bit signed
  // integer; a 201-character reason and a 513-character announcement are each too long; a leading
  // zero, a missing sign, a newline or blank text is refused as well.
  const Forged forged[] = {
      {"call qingli_op_review_show('01')", "bad_id"},
      {"call qingli_op_review_approve('-1', '')", "bad_id"},
      {"call qingli_op_review_approve('" + id + "', 'mysql.user')", "bad_category"},
      {"call qingli_op_review_reject('" + id + "', '')", "bad_reason"},
      {"call qingli_op_review_reject('" + id + "', '   ')", "bad_reason"},
      {"call qingli_op_review_reject('" + id + "', repeat('x', 201))", "bad_reason"},
      {"call qingli_op_member_ban('t34_victim', 'line\\nbreak')", "bad_reason"},
      {"call qingli_op_member_coins('t34_victim', '5', 'x')", "bad_change"},
      {"call qingli_op_member_coins('t34_victim', '+05', 'x')", "bad_change"},
      {"call qingli_op_member_coins('t34_victim', '+2147483648', 'x')", "bad_change"},
      {"call qingli_op_member_coins('t34_victim', '-6', 'x')", "negative"},
      {"call qingli_op_member_coins('t34_victim', '+1', NULL)", "bad_reason"},
      {"call qingli_op_announce(repeat('x', 513))", "bad_text"},
      {"call qingli_op_announce('two\\nlines')", "bad_text"},
      {"call qingli_op_publish_version('1.6 ', 'x')", "bad_version"},
      {"call qingli_op_publish_version('1', 'x')", "bad_version"},
      {"call qingli_op_publish_version('1.6', '  ')", "bad_notes"},
  };
  for (const Forged& f : forged) {
    // The placeholder stays when the call returns no outcome field, so a missing answer fails the
    // comparison.
    std::string outcome = "<failed>";
    // The calls run as the administrator, so every refusal comes from the routine's own checks and
    // not from the grants.
    DbReadField(DbCall(admin, Gbk(f.call)), "outcome", outcome);
    EXPECT_EQ(outcome, f.outcome) << f.call;
  }
  // An impossible date makes the audit routine signal an error instead of answering with an
  // outcome.
  DbCall(admin, "call qingli_op_audit('2026-02-30')");
  EXPECT_EQ(admin.LastErrorNumber(), static_cast<unsigned>(ER_SIGNAL_EXCEPTION));
  // None of the refused calls changed the members, the counts or the settings.
  EXPECT_EQ(Community(), before);
}

}  // namespace
}  // namespace qingli
