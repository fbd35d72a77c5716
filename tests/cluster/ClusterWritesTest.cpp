// The writes other than the coin movements on the Galera cluster, where a write that another node made first to the
// same row makes the server refuse a commit (a deadlock, 1213): registration, submission and the page-view count,
// each run from two or more nodes at the same moment. What the clients were told agrees with what every node holds.
// On a sealed cluster the writes are the routines', each one transaction that the client calls again when its commit
// was refused; the tests log the members in first and forget the per-address limits before each batch.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <functional>
#include <thread>
#include <vector>

#include "app/MemberRecord.h"
#include "app/Membership.h"
#include "app/ResourceSubmission.h"
#include "app/Routines.h"
#include "app/UsageReport.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "tests/cluster/ClusterNodes.h"

namespace qingli {
namespace {

using qingli::testing::ClusterAdminParams;
using qingli::testing::ClusterClientParams;
using qingli::testing::kClusterNodes;

constexpr const char* kSite = "Kelan99990019";

std::string Count(DbConnection& admin, std::string_view statement) {
  std::string value;
  DbReadField(DbSelect(admin, statement), 0, value);
  return value;
}

class ClusterWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int node = 1; node <= kClusterNodes; ++node) {
      clients.push_back(DbConnect(ClusterClientParams(node)));
      ASSERT_TRUE(clients.back()) << "node " << node << " cannot be reached; start it with scripts/db-cluster start";
    }
    admin = DbConnect(ClusterAdminParams(1));
    ASSERT_TRUE(admin);
    profile = DetectProfile(clients.front());
    // Reads through the administrator wait until node 1 has applied what the other nodes committed before them.
    ASSERT_TRUE(DbExecute(admin, "set session wsrep_sync_wait=1"));
    Clear();
  }
  void TearDown() override { Clear(); }

  void Clear() {
    DbExecute(admin, JoinText("delete from ", AccountTable(), " where ", Gbk("账号"), " like 'clu19\\_%'"));
    DbExecute(admin, JoinText("delete from ", Gbk("审核回执"), " where ID like 'clu19\\_%'"));
    DbExecute(admin, JoinText("delete from ", Gbk("投稿审核"), " where ID like 'clu19\\_%'"));
    DbExecute(admin, JoinText("delete from ", Gbk("柯澜账号数据"), " where SID='", kSite, "'"));
    DbExecute(admin, JoinText("delete from ", Gbk("统计状态"), " where SID='", kSite, "'"));
    ForgetAddressLimits();
  }
  // The sealed cluster counts registrations and page views per address; every client here comes from one.
  void ForgetAddressLimits() {
    if (profile == ServerProfile::kSealed) DbExecute(admin, JoinText("delete from ", Gbk("青砾访问记录")));
  }

  // Runs `write(client, who, round)` on each of the given nodes' clients at the same moment, `rounds` times, the
  // rounds numbered from `first`.
  void AtOnce(const std::vector<int>& nodes, int rounds, const std::function<void(DbConnection&, int, int)>& write,
              int first = 0) {
    std::vector<DbConnection> connections;
    for (const int node : nodes) connections.push_back(DbConnect(ClusterClientParams(node)));
    std::barrier start(static_cast<std::ptrdiff_t>(nodes.size()));
    {
      std::vector<std::jthread> threads;
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        threads.emplace_back([&, i] {
          for (int round = 0; round < rounds; ++round) {
            start.arrive_and_wait();
            write(connections[i], static_cast<int>(i), first + round);
          }
        });
      }
    }
    for (const DbConnection& connection : connections) conflicts += connection.LockConflicts();
  }

  // AtOnce in batches of `rounds` until a commit was refused (the race these tests are about; nearly always in the
  // first batch, though two nodes can miss each other for a whole batch), at most kBatches; answers the rounds run.
  static constexpr int kBatches = 10;
  int AtOnceUntilARace(const std::vector<int>& nodes, int rounds,
                       const std::function<void(DbConnection&, int, int)>& write) {
    int ran = 0;
    do {
      ForgetAddressLimits();
      AtOnce(nodes, rounds, write, ran);
      ran += rounds;
    } while (conflicts == 0 && ran < kBatches * rounds);
    return ran;
  }

  std::vector<DbConnection> clients;
  DbConnection admin;
  ServerProfile profile = ServerProfile::kCompatible;
  std::uint64_t conflicts = 0;
};

TEST_F(ClusterWritesTest, ACommitRefusedBecauseAnotherNodeWroteTheRowFirstIsReportedAsRefused) {
  ASSERT_TRUE(DbInsert(admin, AccountTable(), JoinText(DbField(admin, Gbk("账号"), "clu19_row"), Gbk(",青砾币='5'"))));
  // The administrator's connections: on a sealed cluster the client's account cannot write the row itself.
  DbConnection first = DbConnect(ClusterAdminParams(1));
  DbConnection second = DbConnect(ClusterAdminParams(2));
  DbExecute(second, "set session wsrep_sync_wait=1");
  ASSERT_TRUE(ReadMember(second, "clu19_row").value_or(MemberRow{}).found);

  ASSERT_TRUE(DbBegin(first));
  ASSERT_TRUE(SetCoins(first, "clu19_row", 6));
  // Node 2 commits the same row first; node 1's open transaction loses when that write reaches it.
  ASSERT_TRUE(SetCoins(second, "clu19_row", 7));
  EXPECT_FALSE(DbCommit(first));
  EXPECT_EQ(first.LastError(), DbError::kLockConflict) << first.LastErrorNumber();
  EXPECT_EQ(Count(admin,
                  JoinText("select ", Gbk("青砾币"), " from ", AccountTable(), " where ", Gbk("账号"), "='clu19_row'")),
            "7");
}

TEST_F(ClusterWritesTest, TwoNodesRegisteringOneNameAtOnceGiveItToOneAndTellTheOtherItIsTaken) {
  // A sealed cluster registers 5 members per address and hour: batches of 4 names.
  const int rounds = profile == ServerProfile::kSealed ? 4 : 20;
  std::vector<std::vector<RegistrationOutcome>> outcomes(kBatches * rounds, std::vector<RegistrationOutcome>(2));
  const int ran = AtOnceUntilARace({1, 2}, rounds, [&](DbConnection& client, int who, int round) {
    outcomes[round][who] = Register(client, profile, JoinText("clu19_", NumberToText(round)), "secret1");
  });
  for (int round = 0; round < ran; ++round) {
    const std::string name = JoinText("clu19_", NumberToText(round));
    SCOPED_TRACE(name);
    const int registered = (outcomes[round][0] == RegistrationOutcome::kRegistered ? 1 : 0) +
                           (outcomes[round][1] == RegistrationOutcome::kRegistered ? 1 : 0);
    EXPECT_EQ(registered, 1);
    EXPECT_TRUE(outcomes[round][0] == RegistrationOutcome::kTaken || outcomes[round][1] == RegistrationOutcome::kTaken);
    EXPECT_EQ(Count(admin, JoinText("select count(*) from ", AccountTable(), " where ", Gbk("账号"), "='", name, "'")),
              "1");
    EXPECT_EQ(Count(admin, JoinText("select count(*) from ", Gbk("审核回执"), " where ID='", name, "'")), "1");
  }
  EXPECT_GT(conflicts, 0u) << "no registration met a refused commit; the race did not happen";
}

TEST_F(ClusterWritesTest, SubmissionsFromTwoNodesAtOnceAreStoredExactlyWhenReportedSubmitted) {
  // A member for each round: only a submission's first update of a member changes the row (later ones write the
  // values it already holds), and only a change of the same row makes another node refuse a commit.
  constexpr int kRounds = 20;
  const auto member = [](int round) { return JoinText("clu19_s", NumberToText(round)); };
  std::string members;
  for (int round = 0; round < kBatches * kRounds; ++round) {
    members += JoinText(members.empty() ? "" : ",", "('", member(round), "','secret1','5')");
  }
  ASSERT_TRUE(DbExecute(admin, JoinText("insert into ", AccountTable(), " (", Gbk("账号"), ",", Gbk("密码"), ",",
                                        Gbk("青砾币"), ") values ", members)));
  std::vector<std::atomic<int>> submitted(kBatches * kRounds);
  const int ran = AtOnceUntilARace({1, 2}, kRounds, [&](DbConnection& client, int who, int round) {
    const Proposal proposal = {JoinText(Gbk("集群投稿"), NumberToText(who), "-", NumberToText(round)),
                               Gbk("两个节点同时投稿"), "https://c19.example/p", Gbk("编程源码")};
    if (profile == ServerProfile::kSealed &&
        CheckLogin(client, profile, member(round), "secret1") != LoginOutcome::kLoggedIn)
      return;
    if (SubmitResource(client, profile, member(round), proposal) == SubmissionOutcome::kSubmitted) ++submitted[round];
  });
  int total = 0;
  for (int round = 0; round < ran; ++round) {
    SCOPED_TRACE(member(round));
    const int stored = submitted[round].load();
    total += stored;
    EXPECT_EQ(Count(admin, JoinText("select count(*) from ", Gbk("投稿审核"), " where ID='", member(round), "'")),
              NumberToText(stored));
    const std::optional<MemberRow> row = ReadMember(admin, member(round));
    ASSERT_TRUE(row && row->found);
    if (stored > 0) {
      EXPECT_EQ(row->notice, PendingSubmissionNotice());
    }
  }
  EXPECT_GT(total, 0);
  EXPECT_GT(conflicts, 0u) << "no submission met a refused commit; the race did not happen";
}

TEST_F(ClusterWritesTest, PageViewsCountedOnThreeNodesAtOnceAreAllKept) {
  ASSERT_TRUE(DbExecute(admin, JoinText("insert into ", Gbk("柯澜账号数据"), " set SID='", kSite, "',PV='100'")));
  ASSERT_TRUE(
      DbExecute(admin, JoinText("insert into ", Gbk("统计状态"), " set SID='", kSite, "',", Gbk("状态='正常'"))));
  constexpr int kRounds = 15;
  std::atomic<int> counted = 0;
  AtOnceUntilARace({1, 2, 3, 1}, kRounds, [&](DbConnection& client, int, int) {
    if (CountPageView(client, profile, kSite)) ++counted;
  });
  EXPECT_GT(counted.load(), 0);
  EXPECT_EQ(Count(admin, JoinText("select PV from ", Gbk("柯澜账号数据"), " where SID='", kSite, "'")),
            NumberToText(100 + counted.load()));
  EXPECT_GT(conflicts, 0u) << "no count met a refused commit; the race did not happen";
}

}  // namespace
}  // namespace qingli
