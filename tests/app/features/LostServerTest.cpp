// The server lost during a session, through the members' features without windows: while it is paused (as a
// stalled server or a dropped network path looks to the client) every feature answers with its failure within its
// time-outs and writes nothing; a movement caught by the pause half-way is absent afterwards; once the server
// answers again (also after it dropped the client's connection, as a restart does) the features work.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/CategoryFetch.h"
#include "app/CoinTransfer.h"
#include "app/Membership.h"
#include "app/ResourceOpening.h"
#include "app/ResourceSubmission.h"
#include "tests/app/MemberFixture.h"
#include "tests/support/DbServerProcess.h"

namespace qingli {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned kTimeoutSeconds = 2;
// What a loaded machine may add to the time-outs before a feature answers.
constexpr milliseconds kSlack{2000};

const std::string kMember = "t18_member";
const std::string kOther = "t18_other";
const std::string kNewcomer = "t18_newcomer";

DbParams ShortTimeouts() {
  DbParams params = CompiledDbParams();
  params.connectTimeoutSeconds = kTimeoutSeconds;
  params.readTimeoutSeconds = kTimeoutSeconds;
  params.writeTimeoutSeconds = kTimeoutSeconds;
  return params;
}

// One feature as the client calls it: true when it answered with its failure (a failure outcome with a message
// for the member), false when it claimed success.
struct Feature {
  const char* name;
  int timeouts;  // how many time-outs it may wait through: a statement's read, then a reconnect's
  std::function<bool(DbConnection&, bool& opened)> answersFailure;
};

Proposal AProposal() { return {Gbk("断线投稿"), Gbk("服务器不在时的投稿"), "https://t18.example/p", Gbk("编程源码")}; }

const Feature kFeatures[] = {
    {"personal page", 1, [](DbConnection& c, bool&) { return !ReadMember(c, kMember).has_value(); }},
    {"login", 1,
     [](DbConnection& c, bool&) {
       return CheckLogin(c, ServerProfile::kCompatible, kMember, "secret1") == LoginOutcome::kServerFailed;
     }},
    {"registration", 2,
     [](DbConnection& c, bool&) {
       return Register(c, ServerProfile::kCompatible, kNewcomer, "secret1") == RegistrationOutcome::kFailed;
     }},
    {"category list", 1, [](DbConnection& c, bool&) { return !FetchCategory(c, Gbk("编程源码")).has_value(); }},
    {"paid opening", 1,
     [](DbConnection& c, bool& opened) {
       const ResourceCells row = {kOther, "t", "d", "2026-12-12", "https://t18.example/r"};
       const auto outcome =
           OpenResource(c, ServerProfile::kCompatible, row, kMember, [&](const std::string&) { return opened = true; });
       return outcome == OpeningOutcome::kServerFailed && !OpeningMessage(outcome).empty();
     }},
    {"transfer", 1,
     [](DbConnection& c, bool&) {
       return TransferCoins(c, ServerProfile::kCompatible, kMember, kOther, "3") == TransferOutcome::kUnreachable;
     }},
    {"submission", 1,
     [](DbConnection& c, bool&) {
       return SubmitResource(c, ServerProfile::kCompatible, kMember, AProposal()) == SubmissionOutcome::kUnreachable;
     }},
};

class LostServerTest : public testing::MemberFixture {
 protected:
  void SetUp() override {
    MemberFixture::SetUp();
    server = std::make_unique<testing::DbServerProcess>(admin);
    ASSERT_TRUE(server->Found()) << "the test pauses the private server, which must run on this machine";
    AddMember(kMember, 10);
    AddMember(kOther, 5);
    Forget(kNewcomer);
    client = DbConnect(ShortTimeouts());
    ASSERT_TRUE(client);
  }
  void TearDown() override {
    server->Resume();
    MemberFixture::TearDown();
  }

  // Everything the features could have written, as one text to compare before and after.
  std::string State() {
    return JoinText(
        Coins(kMember), "|", Coins(kOther), "|", Notice(kMember), "|", Notice(kOther), "|", Field(kNewcomer, "账号"),
        "|", testing::QueryOne(admin, JoinText("select count(*) from ", Gbk("投稿审核"), " where ID='", kMember, "'")),
        "|", Field(kMember, "正在审核的资源"));
  }

  DbConnection client;
  std::unique_ptr<testing::DbServerProcess> server;
};

TEST_F(LostServerTest, WhileTheServerIsPausedEveryFeatureFailsWithinItsTimeoutsAndWritesNothing) {
  const std::string before = State();
  ASSERT_TRUE(server->Pause());
  for (const Feature& feature : kFeatures) {
    bool opened = false;
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(feature.answersFailure(client, opened)) << feature.name;
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    EXPECT_LE(took, milliseconds(feature.timeouts * kTimeoutSeconds * 1000) + kSlack)
        << feature.name << " took " << took.count() << " ms";
    EXPECT_FALSE(opened) << feature.name << " opened the address";
  }
  server->Resume();
  EXPECT_EQ(State(), before) << "a feature wrote something while the server was away";
}

TEST_F(LostServerTest, AfterThePauseAndAfterADroppedConnectionTheFeaturesWorkAgain) {
  ASSERT_TRUE(server->Pause());
  bool opened = false;
  EXPECT_TRUE(kFeatures[5].answersFailure(client, opened));
  server->Resume();
  EXPECT_EQ(TransferCoins(client, ServerProfile::kCompatible, kMember, kOther, "3"), TransferOutcome::kDone)
      << "the next use reconnects";

  // A restarted server has dropped every connection: the first statement learns it, the next one reconnects.
  const std::string id = testing::QueryOne(client, "select connection_id()");
  ASSERT_TRUE(DbExecute(admin, "kill connection " + id));
  const bool firstFailed = !ReadMember(client, kMember).has_value();
  EXPECT_EQ(CheckLogin(client, ServerProfile::kCompatible, kMember, "secret1"), LoginOutcome::kLoggedIn)
      << "first use failed: " << firstFailed;
  const ResourceCells row = {kOther, "t", "d", "2026-12-12", "https://t18.example/r"};
  EXPECT_EQ(OpenResource(client, ServerProfile::kCompatible, row, kMember, [](const std::string&) { return true; }),
            OpeningOutcome::kOpenedPaid);
  EXPECT_EQ(SubmitResource(client, ServerProfile::kCompatible, kMember, AProposal()), SubmissionOutcome::kSubmitted);
  EXPECT_EQ(Coins(kMember), "5");
  EXPECT_EQ(Coins(kOther), "9");
  EXPECT_EQ(Notice(kMember), PendingSubmissionNotice());
}

// The pause catches each movement half-way: the transaction holds the first row's lock and waits for the second,
// which another session holds. The movement must fail within its time-outs and leave no part of itself behind.
TEST_F(LostServerTest, AMovementCaughtHalfWayByThePauseIsAbsentAfterwards) {
  const std::pair<const char*, std::function<bool(DbConnection&)>> movements[] = {
      {"transfer",
       [](DbConnection& c) {
         return TransferCoins(c, ServerProfile::kCompatible, kMember, kOther, "3") == TransferOutcome::kUnreachable;
       }},
      {"paid opening",
       [](DbConnection& c) {
         const ResourceCells row = {kOther, "t", "d", "2026-12-12", "https://t18.example/r"};
         return OpenResource(c, ServerProfile::kCompatible, row, kMember, [](const std::string&) { return true; }) ==
                OpeningOutcome::kServerFailed;
       }},
  };
  for (const auto& [name, failsCleanly] : movements) {
    const std::string before = State();
    DbConnection holder = testing::ConnectOrFail();
    ASSERT_TRUE(DbBegin(holder));
    // kMember sorts before kOther, so the movement locks kMember's row and then waits here.
    ASSERT_TRUE(DbSelectForUpdate(
        holder, JoinText("select * from ", AccountTable(), " where ", DbField(holder, Gbk("账号"), kOther))));
    bool failed = false;
    const Clock::time_point start = Clock::now();
    std::thread movement([&] { failed = failsCleanly(client); });
    std::this_thread::sleep_for(milliseconds(400));
    ASSERT_TRUE(server->Pause());
    movement.join();
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    server->Resume();
    DbRollback(holder);

    EXPECT_TRUE(failed) << name;
    EXPECT_LE(took, milliseconds(2 * kTimeoutSeconds * 1000) + kSlack) << name << " took " << took.count() << " ms";
    EXPECT_EQ(State(), before) << name << " left part of itself behind";
  }
}

}  // namespace
}  // namespace qingli
