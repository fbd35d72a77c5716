// What someone who read the client's account out of the program can try with it against a sealed server. Each
// attack is that account's own statements: the server refuses them, or they change nothing that matters, while the
// same operation through the routines works.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "app/CoinTransfer.h"
#include "app/Routines.h"
#include "app/UsageReport.h"
#include "tests/app/MemberFixture.h"

namespace qingli {
namespace {

using testing::QueryOne;

// Every account here starts with "t28", the prefix the TearDown patterns delete by. kSite is the
// site that the rename attempt below targets.
const std::string kMallory = "t28_mallory";
const std::string kVictim = "t28_victim";
const std::string kSite = "Kelan18120901";  // the demo's statistics site

// Each test starts with kMallory holding 10 coins and kVictim holding 50. The whole suite requires
// the sealed server profile.
class SealedAttacksTest : public testing::MemberFixture {
 protected:
  void SetUp() override {
    MemberFixture::SetUp();
    // A fatal failure in SetUp skips the test body, so these tests do not run against any other
    // profile.
    ASSERT_EQ(profile, ServerProfile::kSealed) << "these tests need the sealed server (scripts/db-server start)";
    AddMember(kMallory, 10);
    AddMember(kVictim, 50);
  }
  void TearDown() override {
    // Removes the accounts that the registration tests may have created. The underscore is escaped
    // because `_` alone matches any single character in LIKE.
    DbExecute(admin, Gbk("delete from 青砾登录验证 where 账号 like 't28\\_flood%' or 账号 like 't28\\_rich%'"));
    // Removes the request rows that the movements of the t28 accounts left behind.
    DbExecute(admin, Gbk("delete from 青砾请求 where 账号 like 't28\\_%'"));
    MemberFixture::TearDown();
  }

  // A connection of the client's account, logged in as Mallory or not.
  DbConnection Attacker(bool loggedIn) {
    // Always uses the client's shared account; `loggedIn` only decides whether a member's session
    // is opened on it.
    DbConnection c = testing::ClientConnectOrFail();
    if (loggedIn) LogInOn(c, kMallory);
    return c;
  }
  // The server's error number for `statement` (UTF-8) on `c`; 0 when it ran.
  static unsigned ErrorOf(DbConnection& c, const std::string& statement) {
    // Any result set is dropped; only the error number matters.
    DbCall(c, Gbk(statement));
    return c.LastErrorNumber();
  }
  static std::string Outcome(DbConnection& c, const std::string& statement) {
    // Starts as "<failed>", which the tests treat as a call that gave no outcome field.
    std::string outcome = "<failed>";
    DbReadField(DbCall(c, Gbk(statement)), "outcome", outcome);
    return outcome;
  }
  // All an attack could change: the members (their passwords are read by nobody but the routines; a first login
  // hashes one), the submissions, the notices, the statistics site.
  std::string Community() {
    // Read through the admin connection, so the client account's grants do not limit what is seen.
    // Any change to a member count, a coin or submission total, a t28 row, the submission or
    // notice tables, or a site's count changes this single string.
    return QueryOne(admin, Gbk("select concat_ws('|', (select count(*) from 青砾登录验证), "
                               "(select sum(青砾币) from 青砾登录验证), (select sum(投稿量) from 青砾登录验证), "
                               "(select group_concat(账号, 青砾币, 回执消息, 帐号状态) from 青砾登录验证 "
                               "where 账号 like 't28%'), (select count(*) from 投稿审核), "
                               "(select count(*) from 审核回执), (select group_concat(SID, PV) from 柯澜账号数据))"));
  }
};

TEST_F(SealedAttacksTest, TheAccountsOwnStatementsAreRefusedAndChangeNothing) {
  struct Attack {
    const char* name;
    std::vector<std::string> statements;  // each one refused
  };
  // Each entry lists statements that must each be refused. The community is compared after each
  // entry, so the failure names the entry that changed it.
  const Attack attacks[] = {
      {"give oneself coins", {"update 青砾登录验证 set 青砾币=2000000000 where 账号='t28_mallory'"}},
      {"take another's coins", {"update 青砾登录验证 set 青砾币=0 where 账号='t28_victim'"}},
      {"a negative balance", {"update 青砾登录验证 set 青砾币=-5 where 账号='t28_victim'"}},
      {"read the passwords", {"select 账号, 密码 from 青砾登录验证", "select 密码 from qingli_db.青砾登录验证"}},
      {"read the sessions", {"select * from 青砾会话"}},
      {"a notice in another's name",
       {"update 青砾登录验证 set 回执消息='x' where 账号='t28_victim'",
        "insert into 审核回执 (ID, 回执消息) values ('t28_victim', 'x')"}},
      {"a submission in another's name",
       {"insert into 投稿审核 (ID, 标题, 分类) values ('t28_victim', 'x', '编程源码')"}},
      {"register with a chosen balance",
       {"insert into 青砾登录验证 (账号, 密码, 青砾币, 投稿量) values ('t28_rich1', 'x', 2000000000, 99)"}},
      {"change the shared password", {"set password = password('x')", "alter user current_user() identified by 'x'"}},
      {"list the other clients' statements", {"show processlist"}},
      {"hold the members' rows", {"select * from 青砾登录验证 for update"}},
      {"a cross join of the members", {"select count(*) from 青砾登录验证 a, 青砾登录验证 b, 青砾登录验证 c"}},
      {"rename the statistics site", {"update 柯澜账号数据 set SID='Kelan00000000' where SID='Kelan18120901'"}},
      {"call what the routines share",
       {"select qingli_derive_key('a', 'b', 1)", "call qingli_hash_password('t28_victim')",
        "call qingli_note_address('register')"}},
      {"replace a routine", {"drop procedure qingli_transfer", "create procedure qingli_x() select 1"}},
  };
  // A single logged-in connection runs every statement, so each one carries a member's session.
  DbConnection attacker = Attacker(true);
  // The snapshot every entry is compared against.
  const std::string before = Community();
  for (const Attack& attack : attacks) {
    for (const std::string& statement : attack.statements) {
      // A zero error number means the server ran the statement, which fails here.
      EXPECT_NE(ErrorOf(attacker, statement), 0u) << attack.name << ": " << statement;
    }
    EXPECT_EQ(Community(), before) << attack.name;
  }
  // Checked because one entry tries to change the shared password.
  EXPECT_TRUE(testing::ClientConnectOrFail()) << "the shared password still works";
  // Moving 3 from kMallory's 10 coins would leave 7. The expected 6 shows that one more coin
  // leaves the sender, while kVictim gains exactly 3 (50 to 53).
  EXPECT_EQ(TransferCoins(attacker, profile, kMallory, kVictim, "3"), TransferOutcome::kDone)
      << "while the routine works";
  EXPECT_EQ(Coins(kMallory), "6");
  EXPECT_EQ(Coins(kVictim), "53");
}

TEST_F(SealedAttacksTest, TheRoutinesAnswerForgedInputWithARefusal) {
  struct Attack {
    const char* name;
    bool loggedIn;
    std::vector<std::string> before;  // run first; they may succeed
    std::string call;
    std::string outcome;
  };
  // A request id is given as 32 characters, here `repeat('A', 32)`.
  const Attack attacks[] = {
      {"a transfer without a login",
       false,
       {},
       "call qingli_transfer('t28_mallory', '5', repeat('A', 32))",
       "no_session"},
      {"a forged session",
       false,
       {"set @qingli_session = random_bytes(32)"},
       "call qingli_transfer('t28_mallory', '5', repeat('A', 32))",
       "no_session"},
      {"a submission without a login",
       false,
       {},
       "call qingli_submit('title', 'description', '', '编程源码')",
       "no_session"},
      {"a negative amount", true, {}, "call qingli_transfer('t28_victim', '-5', repeat('A', 32))", "bad_amount"},
      {"a fraction", true, {}, "call qingli_transfer('t28_victim', '1.5', repeat('A', 32))", "bad_amount"},
      {"beyond a whole number",
       true,
       {},
       "call qingli_transfer('t28_victim', '99999999999', repeat('A', 32))",
       "bad_amount"},
      {"more than the balance", true, {}, "call qingli_transfer('t28_victim', '10', repeat('A', 32))", "insufficient"},
      {"paying oneself for an opening", true, {}, "call qingli_open_paid('t28_mallory', repeat('A', 32))", "own"},
      {"paying a member without resources",
       true,
       {},
       "call qingli_open_paid('t28_victim', repeat('A', 32))",
       "no_resource"},
      {"a submission to another table",
       true,
       {},
       "call qingli_submit('title', 'description', '', 'mysql.user')",
       "bad_category"},
      {"a forged challenge",
       true,
       {"set @qingli_challenge_account = 't28_mallory', @qingli_challenge_nonce = repeat(char(0), 32), "
        "@qingli_challenge_until = now() + interval 1 day"},
       "call qingli_login('t28_mallory', repeat('0', 64))",
       "wrong_password"},
      {"a login without a challenge", false, {}, "call qingli_login('t28_victim', repeat('0', 64))", "expired"},
      {"a line break in a new account",
       false,
       {},
       "call qingli_register(concat('t28_rich3', char(10)), repeat('AB', 16), '10000', repeat('CD', 32))",
       "bad_account"},
      {"a password hashed once",
       false,
       {},
       "call qingli_register('t28_rich2', repeat('00', 16), '1', repeat('00', 32))",
       "bad_password"},
  };
  // Every entry must leave the community exactly as this snapshot shows it.
  const std::string before = Community();
  for (const Attack& attack : attacks) {
    // Each entry gets a fresh connection, so user variables set by one entry, such as a chosen
    // session or challenge, cannot reach the next.
    DbConnection attacker = Attacker(attack.loggedIn);
    // These preparatory statements only set user variables, so they must run without error.
    for (const std::string& statement : attack.before) EXPECT_EQ(ErrorOf(attacker, statement), 0u) << statement;
    EXPECT_EQ(Outcome(attacker, attack.call), attack.outcome) << attack.name;
    EXPECT_EQ(Community(), before) << attack.name;
  }
}

// A movement's call that comes again (a retry after a conflict, the cluster's own retry, a replay) moves nothing
// more: the server answers what the first call did. Another member's request id is no help to anyone.
TEST_F(SealedAttacksTest, AMovementsRequestCarriedOutOnce) {
  // Sending the same call twice with one request id answers "done" both times but moves coins
  // once: 10 − 3 − 1 = 6 and 50 + 3 = 53.
  DbConnection attacker = Attacker(true);
  const std::string request = NewRequestId();
  const std::string call = JoinText("call qingli_transfer('t28_victim', '3', '", request, "')");
  EXPECT_EQ(Outcome(attacker, call), "done");
  EXPECT_EQ(Outcome(attacker, call), "done");
  EXPECT_EQ(Coins(kMallory), "6");
  EXPECT_EQ(Coins(kVictim), "53");
  // A request id that is not hex is refused before anything moves.
  EXPECT_EQ(Outcome(attacker, "call qingli_transfer('t28_victim', '3', 'not hex')"), "bad_request");

  // kVictim's own session reuses kMallory's id. The move still happens: 53 − 3 − 1 = 49 and 6 + 3
  // = 9.
  DbConnection victim = testing::ClientConnectOrFail();
  LogInOn(victim, kVictim);
  EXPECT_EQ(Outcome(victim, JoinText("call qingli_transfer('t28_mallory', '3', '", request, "')")), "done");
  EXPECT_EQ(Coins(kVictim), "49") << "the same id from another member is a movement of its own";
  EXPECT_EQ(Coins(kMallory), "9");
}

TEST_F(SealedAttacksTest, AThousandRegistrationsFromOneAddressMakeFive) {
  // Registration needs no session, so the connection is not logged in.
  DbConnection attacker = Attacker(false);
  std::map<std::string, int> outcomes;
  // The map counts each distinct outcome. An unexpected outcome would appear as an extra key and
  // fail the comparison.
  for (int i = 0; i < 1000; ++i) {
    ++outcomes[Outcome(attacker, JoinText("call qingli_register('t28_flood", NumberToText(i),
                                          "', repeat('AB', 16), '10000', repeat('CD', 32))"))];
  }
  EXPECT_EQ(outcomes, (std::map<std::string, int>{{"registered", 5}, {"limited", 995}}));
  EXPECT_EQ(QueryOne(admin, Gbk("select count(*) from 青砾登录验证 where 账号 like 't28\\_flood%'")), "5");
}

TEST_F(SealedAttacksTest, AThousandWrongPasswordsMakeTenGuessesAndLockTheAccount) {
  DbConnection attacker = Attacker(false);
  std::map<std::string, int> outcomes;
  for (int i = 0; i < 1000; ++i) {
    // Each login first asks for a challenge. Once the account is locked, the begin call answers
    // "locked" and that answer is counted instead of a login.
    const std::string begun = Outcome(attacker, "call qingli_login_begin('t28_victim')");
    ++outcomes[begun == "challenge" ? Outcome(attacker, "call qingli_login('t28_victim', repeat('1', 64))") : begun];
  }
  EXPECT_EQ(outcomes, (std::map<std::string, int>{{"wrong_password", 10}, {"locked", 990}}));
  // The lock holds even against the right password. kMallory's login on the same fixture
  // connection shows the lock is per account.
  EXPECT_EQ(CheckLogin(connection, profile, kVictim, "secret1"), LoginOutcome::kLocked);
  EXPECT_EQ(CheckLogin(connection, profile, kMallory, "secret1"), LoginOutcome::kLoggedIn);
}

TEST_F(SealedAttacksTest, AKilledSessionComesBackByItself) {
  // The fixture connection carries kVictim's session; its server thread id is what the other
  // connection ends.
  LogInOn(connection, kVictim);
  DbConnection attacker = Attacker(false);
  // The account shares its process list with every client: the attacker finds the victim's connection and ends it.
  const std::string victim = QueryOne(connection, "select connection_id()");
  EXPECT_EQ(ErrorOf(attacker, "kill " + victim), 0u);
  // The first transfer may hit the closed connection, so it is retried once. Either way exactly
  // one transfer of 1 must land: 50 − 1 − 1 = 48.
  TransferOutcome first = TransferCoins(connection, profile, kVictim, kMallory, "1");
  if (first != TransferOutcome::kDone) first = TransferCoins(connection, profile, kVictim, kMallory, "1");
  EXPECT_EQ(first, TransferOutcome::kDone);
  EXPECT_EQ(Coins(kVictim), "48");
}

// The server's watchdog ends what the account's own limits would let a session keep: a statement after it lifted
// its time limit, and a transaction kept open with statements that each end in time.
TEST_F(SealedAttacksTest, TheServerEndsLongStatementsAndHeldLocks) {
  unsigned sleepError = 0;
  std::thread sleeper([&] {
    DbConnection attacker = Attacker(false);
    // ASSERT, because lifting the statement limit must be allowed for the test to show that the
    // server ends the sleep by other means.
    ASSERT_EQ(ErrorOf(attacker, "set max_statement_time = 0"), 0u);
    // A nonzero error means the sleep was cut short.
    sleepError = ErrorOf(attacker, "select sleep(30)");
  });
  bool holderEnded = false;
  // Holds a row lock on the statistics table inside an open transaction, then keeps the session
  // busy with one-second statements for up to 60 rounds, stopping at the first one that errors.
  std::thread holder([&] {
    DbConnection attacker = Attacker(false);
    ASSERT_EQ(ErrorOf(attacker, "start transaction"), 0u);
    ASSERT_EQ(ErrorOf(attacker, "select * from 柯澜账号数据 for update"), 0u);
    for (int i = 0; i < 60 && !holderEnded; ++i) holderEnded = ErrorOf(attacker, "select sleep(1)") != 0;
  });
  // Both threads are joined before their flags are read.
  sleeper.join();
  holder.join();
  EXPECT_NE(sleepError, 0u) << "select sleep(30) ran to its end";
  EXPECT_TRUE(holderEnded) << "the transaction held its lock for a minute";
  // The page view needs the row the held transaction locked; an outcome other than "<failed>"
  // shows the lock was released.
  EXPECT_NE(Outcome(connection, "call qingli_page_view('Kelan18120901')"), "<failed>") << "the lock went with it";
}

}  // namespace
}  // namespace qingli
