// The members' features against the sealed server, through its routines: the login's proof and its session, made
// again after the connection is, and what the client reports for each answer of the routines.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/CoinTransfer.h"
#include "app/PasswordProof.h"
#include "app/ResourceOpening.h"
#include "app/ResourceSubmission.h"
#include "app/Routines.h"
#include "app/UsageReport.h"
#include "tests/app/MemberFixture.h"

namespace qingli {
namespace {

using testing::QueryOne;

// kAddress is the address every test row carries and the one the opener records.
const std::string kAlice = "t28_alice";
const std::string kBob = "t28_bob";
const std::string kSite = "Kelan28000001";
const std::string kAddress = "https://qingli.example/t28";

// Each test starts with kAlice holding 10 coins and kBob holding 5, both with the plain password
// "secret1".
class SealedMembersTest : public testing::MemberFixture {
 protected:
  void SetUp() override {
    MemberFixture::SetUp();
    ASSERT_EQ(profile, ServerProfile::kSealed) << "these tests need the sealed server (scripts/db-server start)";
    AddMember(kAlice, 10);
    AddMember(kBob, 5);
  }
  void TearDown() override {
    // Removes the resource row that GiveBobAResource inserts, and the site and status rows that
    // the page-view test inserts.
    DbExecute(admin, JoinText("delete from ", Gbk("编程源码"), " where ", DbField(admin, "ID", kBob)));
    DbExecute(admin, JoinText("delete from ", Gbk("柯澜账号数据"), " where SID='", kSite, "'"));
    DbExecute(admin, JoinText("delete from ", Gbk("统计状态"), " where SID='", kSite, "'"));
    MemberFixture::TearDown();
  }
  // A row in 编程源码 under kBob makes him a publisher with a resource, which the paid-opening cases
  // depend on.
  void GiveBobAResource() {
    ASSERT_TRUE(DbExecute(admin, JoinText("insert into ", Gbk("编程源码"), Gbk(" (ID, 标题, 更新时间) values "), "('",
                                          kBob, "', 't', '2026-01-01')")));
  }
  // The publisher is the first cell and kAddress the last; the opening tests use only these two.
  static ResourceCells Row(const std::string& publisher) { return {publisher, "title", "2026-01-01", "", kAddress}; }
  // Records each address the opening code asks to open and answers `works`, so a test can check
  // that an opening was attempted and can simulate a desktop that fails.
  AddressOpener Opener(bool works = true) {
    return [this, works](const std::string& address) {
      opened.push_back(address);
      return works;
    };
  }
  // A changed thread id shows the client reconnected.
  std::string ServerThreadOf(DbConnection& c) { return QueryOne(c, "select connection_id()"); }

  std::vector<std::string> opened;
};

TEST_F(SealedMembersTest, ALoginAnswersAsTheCompatibleOneAndHashesAPlainPasswordOnFirstUse) {
  EXPECT_EQ(Field(kAlice, "密码"), "secret1") << "the fixture's member, added in plain text";
  struct Case {
    const char* name;
    std::string account;
    std::string password;
    LoginOutcome expected;
  };
  // A third member whose account status is 封禁.
  AddMember("t28_banned", 3, Gbk("封禁"));
  const Case cases[] = {
      {"the right password", kAlice, "secret1", LoginOutcome::kLoggedIn},
      {"a wrong one", kAlice, "Secret1", LoginOutcome::kWrongPassword},
      {"no such account", "t28_nobody", "secret1", LoginOutcome::kNoSuchAccount},
      {"banned, after the password", "t28_banned", "secret1", LoginOutcome::kBanned},
      {"too short, no call", "t28_a", "secret1", LoginOutcome::kTooShort},
  };
  // The cases run in order on one connection. The first successful login is the one that replaces
  // kAlice's plain password.
  for (const Case& c : cases) EXPECT_EQ(CheckLogin(connection, profile, c.account, c.password), c.expected) << c.name;
  const std::string stored = Field(kAlice, "密码");
  // `rfind` with position 0 tests whether the stored value starts with "$q1$10000$".
  EXPECT_EQ(stored.rfind("$q1$10000$", 0), 0u) << stored;
  EXPECT_EQ(stored.find("secret1"), std::string::npos);
}

TEST_F(SealedMembersTest, TenWrongPasswordsLockTheAccountEvenForTheRightOne) {
  // Ten wrong passwords are each reported as wrong; the eleventh attempt is answered with kLocked,
  // and so is the right password after it.
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(CheckLogin(connection, profile, kAlice, "wrong-" + std::to_string(i)), LoginOutcome::kWrongPassword);
  }
  EXPECT_EQ(CheckLogin(connection, profile, kAlice, "wrong-10"), LoginOutcome::kLocked);
  EXPECT_EQ(CheckLogin(connection, profile, kAlice, "secret1"), LoginOutcome::kLocked);
  EXPECT_EQ(CheckLogin(connection, profile, kBob, "secret1"), LoginOutcome::kLoggedIn) << "another account is not";
}

TEST_F(SealedMembersTest, ARegistrationStoresASaltedHashAndTheNewMemberLogsIn) {
  const std::string account = "t28_newbie";
  // Removes any row left under this account, so the first registration can succeed.
  Forget(account);
  EXPECT_EQ(Register(connection, profile, account, "secret9"), RegistrationOutcome::kRegistered);
  // A new member starts with 2 coins and a welcome notice.
  EXPECT_EQ(Coins(account), "2");
  EXPECT_EQ(GbkToUtf8(Notice(account)), "欢迎加入青砾资源社区");
  const std::string stored = Field(account, "密码");
  EXPECT_EQ(stored.rfind("$q1$10000$", 0), 0u) << stored;
  // Registering the same account again answers kTaken and leaves the first password in place, as
  // the login below shows.
  EXPECT_EQ(Register(connection, profile, account, "secret9"), RegistrationOutcome::kTaken);
  EXPECT_EQ(CheckLogin(connection, profile, account, "secret9"), LoginOutcome::kLoggedIn);
  EXPECT_EQ(CheckLogin(connection, profile, account, "secret1"), LoginOutcome::kWrongPassword);

  const std::string again = "t28_newbie2";
  Forget(again);
  ASSERT_EQ(Register(connection, profile, again, "secret9"), RegistrationOutcome::kRegistered);
  // The first 42 characters cover the shared 10-character prefix and what follows it. Two
  // registrations of the same password must differ there.
  EXPECT_NE(Field(again, "密码").substr(0, 42), stored.substr(0, 42)) << "each password has a salt of its own";
}

TEST_F(SealedMembersTest, ASixthRegistrationFromOneAddressWithinAnHourIsRefused) {
  std::vector<RegistrationOutcome> outcomes;
  for (int i = 0; i < 6; ++i) {
    const std::string account = "t28_many" + std::to_string(i);
    Forget(account);
    outcomes.push_back(Register(connection, profile, account, "secret9"));
  }
  const std::vector<RegistrationOutcome> expected(5, RegistrationOutcome::kRegistered);
  EXPECT_EQ(std::vector(outcomes.begin(), outcomes.begin() + 5), expected);
  EXPECT_EQ(outcomes.back(), RegistrationOutcome::kLimited);
  EXPECT_EQ(Field("t28_many5", "青砾币"), "<none>");
}

TEST_F(SealedMembersTest, ATransferAnswersEachCaseAsTheFormShowsIt) {
  // Without a session the routine refuses, and the client reports kFailed.
  EXPECT_EQ(TransferCoins(connection, profile, kAlice, kBob, "3"), TransferOutcome::kFailed) << "nobody logged in";
  LogInOn(connection, kAlice);
  struct Case {
    const char* name;
    std::string recipient;
    std::string amount;
    TransferOutcome expected;
  };
  // Only the last case moves coins. A transfer of 10 from kAlice's 10 is refused because the extra
  // coin taken per transfer would not be covered. The final balances follow from 10 − 3 − 1 = 6
  // and 5 + 3 = 8.
  const Case cases[] = {
      {"not a number, no call", kBob, "3a", TransferOutcome::kBadAmount},
      {"the whole balance leaves no fee", kBob, "10", TransferOutcome::kInsufficient},
      {"to himself", kAlice, "3", TransferOutcome::kToSelf},
      {"nobody", "t28_nobody", "3", TransferOutcome::kNoRecipient},
      {"three", kBob, "3", TransferOutcome::kDone},
  };
  for (const Case& c : cases) {
    // The sender passed is "ignored"; the coins still leave kAlice, the session's member.
    EXPECT_EQ(TransferCoins(connection, profile, "ignored", c.recipient, c.amount), c.expected) << c.name;
  }
  EXPECT_EQ(Coins(kAlice), "6");
  EXPECT_EQ(Coins(kBob), "8");
  EXPECT_EQ(GbkToUtf8(Notice(kBob)), "用户：t28_alice向您汇款3青砾币");
  EXPECT_EQ(GbkToUtf8(Notice(kAlice)), "您刚刚向用户： t28_bob 汇款 3 个青砾币");
}

// A Galera node that replayed a routine's commit after a conflict ends the call with neither its outcome nor an
// error. A movement is asked again with its request id, which the server has kept if the first call went in; any
// other call takes the silence as a failure (a registration made again would answer that the account exists).
TEST_F(SealedMembersTest, AMovementLeftUnansweredIsAskedAgainWithItsRequest) {
  // A scratch table and procedure: the first call with a request id records it and answers
  // nothing; any later call with that id answers "done".
  ASSERT_TRUE(DbExecute(admin, "create or replace table t28_requests (request varchar(32) primary key)"));
  ASSERT_TRUE(DbExecute(admin, R"(create or replace procedure t28_silent_once(request varchar(32))
    begin
      if exists (select 1 from t28_requests where t28_requests.request = request) then
        select 'done' as outcome;
      else
        insert into t28_requests values (request);
      end if;
    end)"));

  // The arguments are empty because CallMovement supplies the request id itself. A count of 1
  // shows the second call reused the first one's id.
  const RoutineAnswer movement = CallMovement(admin, "t28_silent_once", {});
  EXPECT_EQ(movement.outcome, "done");
  EXPECT_EQ(QueryOne(admin, "select count(*) from t28_requests"), "1") << "both calls carried the same request";
  // A plain routine call is made once: its silence gives an empty outcome without answerLost, and
  // the row count rises to 2.
  const RoutineAnswer plain = CallRoutine(admin, "t28_silent_once", {NewRequestId()});
  EXPECT_EQ(plain.outcome, "");
  EXPECT_FALSE(plain.answerLost);
  EXPECT_EQ(QueryOne(admin, "select count(*) from t28_requests"), "2") << "called once";

  // Silent to the end: the first call may have carried it out, so the member is told that nobody knows.
  ASSERT_TRUE(DbExecute(admin, "create or replace procedure t28_silent(request varchar(32)) begin end"));
  // A procedure that never answers leaves the movement with an empty outcome and answerLost set.
  const RoutineAnswer silent = CallMovement(admin, "t28_silent", {});
  EXPECT_EQ(silent.outcome, "");
  EXPECT_TRUE(silent.answerLost);

  // Plain cleanup. The `create or replace` statements above let a later run start over even if
  // these drops were skipped.
  DbExecute(admin, "drop procedure t28_silent");
  DbExecute(admin, "drop procedure t28_silent_once");
  DbExecute(admin, "drop table t28_requests");
}

TEST_F(SealedMembersTest, AConnectionMadeAfreshLogsTheMemberInAgainByItself) {
  LogInOn(connection, kAlice);
  // The session's thread id is read before the admin connection kills it.
  const std::string before = ServerThreadOf(connection);
  ASSERT_TRUE(DbExecute(admin, JoinText("kill ", before)));
  // The first statement finds the connection gone; the next one connects afresh and logs in before it runs.
  // Sent on the connection the server closed, a call may fail outright or lose its answer.
  TransferOutcome first = TransferCoins(connection, profile, kAlice, kBob, "1");
  // A single retry is allowed, and only after kUnreachable or kUnknown.
  if (first != TransferOutcome::kDone) {
    EXPECT_TRUE(first == TransferOutcome::kUnreachable || first == TransferOutcome::kUnknown)
        << static_cast<int>(first);
    first = TransferCoins(connection, profile, kAlice, kBob, "1");
  }
  EXPECT_EQ(first, TransferOutcome::kDone);
  EXPECT_NE(ServerThreadOf(connection), before);
  // Exactly one transfer of 1 landed: 10 − 1 − 1 = 8.
  EXPECT_EQ(Coins(kAlice), "8");

  // A session the server ended on its own (expired) is opened again by the same means.
  ASSERT_TRUE(DbExecute(admin, Gbk("update 青砾会话 set 到期=now() - interval 1 second")));
  // The next transfer must reopen the session by itself: 8 − 1 − 1 = 6.
  EXPECT_EQ(TransferCoins(connection, profile, kAlice, kBob, "1"), TransferOutcome::kDone);
  EXPECT_EQ(Coins(kAlice), "6");
}

TEST_F(SealedMembersTest, APaidOpeningOpensFirstAndPaysAfterwards) {
  GiveBobAResource();
  LogInOn(connection, kAlice);
  struct Case {
    const char* name;
    std::string publisher;
    bool openerWorks;
    OpeningOutcome expected;
    std::vector<std::string> opened;
    const char* aliceAfter;
  };
  // The cases share kAlice's balance and run in order. Community-published rows and her own are
  // free. A failing opener costs nothing even though it was asked. A paid opening takes 1 (10 to
  // 9). A publisher with no resource row is opened but not charged.
  const Case cases[] = {
      {"the community's", "qingli", true, OpeningOutcome::kOpenedFree, {kAddress}, "10"},
      {"his own", kAlice, true, OpeningOutcome::kOpenedFree, {kAddress}, "10"},
      {"a desktop that cannot open it", kBob, false, OpeningOutcome::kOpenerFailed, {kAddress}, "10"},
      {"paid", kBob, true, OpeningOutcome::kOpenedPaid, {kAddress}, "9"},
      {"a publisher without a resource", "t28_nobody", true, OpeningOutcome::kOpenedUncharged, {kAddress}, "9"},
  };
  for (const Case& c : cases) {
    opened.clear();
    EXPECT_EQ(OpenResource(connection, profile, Row(c.publisher), kAlice, Opener(c.openerWorks)), c.expected) << c.name;
    EXPECT_EQ(opened, c.opened) << c.name;
    EXPECT_EQ(Coins(kAlice), c.aliceAfter) << c.name;
  }
  // kBob received the whole coin: 5 + 1 = 6.
  EXPECT_EQ(Coins(kBob), "6");
  EXPECT_EQ(GbkToUtf8(Notice(kAlice)), "您刚刚打开了： t28_bob 上传的资源已从账户扣除1个青砾币");

  // With a balance of 0, the opening is refused before the opener is asked, so `opened` stays
  // empty.
  ASSERT_TRUE(DbUpdate(admin, AccountTable(), Gbk("青砾币='0'"), DbField(admin, Gbk("账号"), kAlice)));
  opened.clear();
  EXPECT_EQ(OpenResource(connection, profile, Row(kBob), kAlice, Opener()), OpeningOutcome::kInsufficientCoins);
  EXPECT_TRUE(opened.empty());
}

TEST_F(SealedMembersTest, ASubmissionIsFiledForTheSessionsMemberWithItsMarkAndNotice) {
  // The category is stored as GBK, the form the routine compares it in.
  const Proposal proposal{"t28 title", "t28 description", "https://qingli.example/t28/s", Gbk("软件辅助")};
  EXPECT_EQ(SubmitResource(connection, profile, kAlice, proposal), SubmissionOutcome::kFailed) << "nobody logged in";
  LogInOn(connection, kAlice);
  // kBob is passed as the member, but the routine files under the session's member.
  EXPECT_EQ(SubmitResource(connection, profile, kBob, proposal), SubmissionOutcome::kSubmitted);
  EXPECT_EQ(QueryOne(admin, JoinText("select count(*) from ", Gbk("投稿审核"), " where ID='", kAlice, "' and ",
                                     Gbk("分类='软件辅助'"))),
            "1")
      << "filed in the session's name, not the one the client passed";
  EXPECT_EQ(QueryOne(admin, JoinText("select count(*) from ", Gbk("投稿审核"), " where ID='", kBob, "'")), "0");
  // kAlice's count of submissions under review rises to 1.
  EXPECT_EQ(Field(kAlice, "正在审核的资源"), "1");
  EXPECT_EQ(GbkToUtf8(Notice(kAlice)), "你有一条投稿正在审核中，请耐心等待！");

  Proposal unknown = proposal;
  // A category that is not one of the resource categories is refused.
  unknown.category = "mysql.user";
  EXPECT_EQ(SubmitResource(connection, profile, kAlice, unknown), SubmissionOutcome::kFailed);
}

TEST_F(SealedMembersTest, ThePersonalPageReadsTheSessionsMemberWithoutHisPassword) {
  // Without a session no row is returned.
  EXPECT_FALSE(ReadOwnRow(connection, profile, kAlice).has_value()) << "nobody logged in";
  LogInOn(connection, kAlice);
  // kBob is asked for, yet the row is kAlice's, and its password field is empty.
  const std::optional<MemberRow> row = ReadOwnRow(connection, profile, kBob);
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->account, kAlice);
  EXPECT_EQ(row->coins, "10");
  EXPECT_EQ(row->submissions, "0");
  EXPECT_EQ(GbkToUtf8(row->notice), "旧消息");
  EXPECT_TRUE(row->password.empty());
}

TEST_F(SealedMembersTest, APageViewCountsOncePerAddressAndDay) {
  // Seeds the site with 41 views and a status row, both of which the page view needs.
  ASSERT_TRUE(DbExecute(
      admin, JoinText("insert into ", Gbk("柯澜账号数据"), " (SID, PV, IP) values ('", kSite, "', 41, '1.2.3.4')")));
  ASSERT_TRUE(
      DbExecute(admin, JoinText("insert into ", Gbk("统计状态"), " values ('", kSite, "', ", Gbk("'正常'"), ")")));
  // The first view from this address today counts and the second does not, so the count moves
  // once, from 41 to 42.
  EXPECT_TRUE(CountPageView(connection, profile, kSite));
  EXPECT_FALSE(CountPageView(connection, profile, kSite)) << "the second view of the day from this address";
  EXPECT_EQ(QueryOne(admin, JoinText("select PV from ", Gbk("柯澜账号数据"), " where SID='", kSite, "'")), "42");
}

// The operator's migration, run again on a sealed community: a password added in plain text since is hashed, the
// hashes there are stay as they are, and every member logs in with the same password as before.
TEST_F(SealedMembersTest, TheSealRunsAgainAndHashesOnlyWhatIsStillPlain) {
  // kAlice's login hashes her password before the seal runs; kBob's stays plain.
  LogInOn(connection, kAlice);
  const std::string alicesHash = Field(kAlice, "密码");
  ASSERT_EQ(Field(kBob, "密码"), "secret1");
  // Connection settings for the command line, distinct from the fixture's admin connection of the
  // same name.
  const DbParams admin = testing::AdminDbParams();
  // Runs db/seal.sql from the source directory through the command-line client over the admin
  // socket, discarding its output. The system call returns 0 only when that pipeline succeeds.
  const std::string command =
      JoinText("cd '", QINGLI_SOURCE_DIR, "' && mariadb --no-defaults --socket='", admin.socket, "' -u '", admin.user,
               "' --default-character-set=utf8mb4 '", admin.database, "' < db/seal.sql > /dev/null");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  // kAlice's existing hash is left as it was; kBob's plain password is now hashed.
  EXPECT_EQ(Field(kAlice, "密码"), alicesHash);
  EXPECT_EQ(Field(kBob, "密码").rfind("$q1$10000$", 0), 0u) << Field(kBob, "密码");
  // A fresh connection confirms the server still reports the sealed profile and that both members
  // log in with their old passwords.
  DbConnection fresh = testing::ClientConnectOrFail();
  EXPECT_EQ(DetectProfile(fresh), ServerProfile::kSealed);
  EXPECT_EQ(CheckLogin(fresh, profile, kBob, "secret1"), LoginOutcome::kLoggedIn);
  EXPECT_EQ(CheckLogin(fresh, profile, kAlice, "secret1"), LoginOutcome::kLoggedIn);
}

}  // namespace
}  // namespace qingli
