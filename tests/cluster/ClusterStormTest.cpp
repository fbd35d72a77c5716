// The coin load test on the Galera cluster (scripts/db-cluster): the same storm as the load test, its eight clients
// spread over the three nodes, against the single private server in the same run; then a node killed in the middle
// of a storm and started again. The server's state agrees with every outcome the clients were told, on every node.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "tests/cluster/ClusterNodes.h"
#include "tests/load/CoinStorm.h"

namespace qingli::load {
namespace {

using namespace std::chrono_literals;
using qingli::testing::ClusterAdminParams;
using qingli::testing::ClusterClientParams;
using qingli::testing::kClusterNodes;

class ClusterStormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int node = 1; node <= kClusterNodes; ++node) {
      if (!DbConnect(ClusterAdminParams(node))) {
        GTEST_FAIL() << "node " << node << " cannot be reached; start the cluster with scripts/db-cluster start";
      }
    }
  }

  static StormPlan ClusterPlan() {
    StormPlan plan;
    for (int node = 1; node <= kClusterNodes; ++node) plan.servers.push_back(ClusterClientParams(node));
    plan.admin = ClusterAdminParams(1);
    return plan;
  }

  // Every node holds the same members' table (each read waits until the node has applied what came before it).
  static void ExpectNodesAgree() {
    std::string first;
    for (int node = 1; node <= kClusterNodes; ++node) {
      DbConnection admin = DbConnect(ClusterAdminParams(node));
      DbExecute(admin, "set session wsrep_sync_wait=1");
      std::string sum;
      ASSERT_TRUE(DbReadField(DbSelect(admin, "checksum table 青砾登录验证"), 1, sum)) << "node " << node;
      if (node == 1) first = sum;
      EXPECT_EQ(sum, first) << "node " << node << "'s members differ from node 1's";
    }
  }
};

void ExpectConsistent(const StormReport& report, const char* where) {
  ASSERT_EQ(report.setupError, "") << where;
  for (const std::string& violation : report.violations) ADD_FAILURE() << where << ": " << violation;
  EXPECT_GT(report.transfersDone, 0) << where;
  EXPECT_GT(report.openingsDone, 0) << where;
}

void Print(const char* where, const StormReport& report) {
  const int all = report.transfersDone + report.openingsDone + report.refused + report.failed + report.unknown;
  std::printf(
      "%-14s %5d movements in %5.1f s: %6.0f/s, %4d done, %4d refused, %4d failed, %d unknown, %llu lock "
      "conflicts\n",
      where, all, report.seconds, all / report.seconds, report.transfersDone + report.openingsDone, report.refused,
      report.failed, report.unknown, static_cast<unsigned long long>(report.lockConflicts));
}

TEST_F(ClusterStormTest, StormOverThreeNodesKeepsTheInvariantsOfTheSingleServer) {
  StormPlan single;
  single.operations = 4000;
  single.startCoins = 60;
  StormPlan cluster = ClusterPlan();
  cluster.operations = single.operations;
  cluster.startCoins = single.startCoins;

  const StormReport one = RunCoinStorm(single);
  ExpectConsistent(one, "single server");
  const StormReport three = RunCoinStorm(cluster);
  ExpectConsistent(three, "cluster");
  // No node goes away here, but on a loaded machine a commit can wait on the other nodes past the read time-out:
  // that movement is told unknown, and ExpectConsistent has checked the balances against either of its outcomes
  // (more than a few would be more than it can check, and a violation of its own).
  ExpectNodesAgree();

  Print("single server", one);
  Print("cluster", three);
  std::printf("cluster / single server: throughput %.2f; lock conflicts (each a retry) %llu against %llu\n",
              three.seconds > 0 ? one.seconds / three.seconds : 0.0,
              static_cast<unsigned long long>(three.lockConflicts), static_cast<unsigned long long>(one.lockConflicts));
}

TEST_F(ClusterStormTest, NodeKilledDuringTheStormFailsOnlyItsClientsAndRejoins) {
  constexpr int kKilled = 2;
  StormPlan plan = ClusterPlan();
  // Long enough that the clients of the other nodes still run when the killed node is back (about 10 s).
  plan.operations = 12000;
  plan.startCoins = 200;
  plan.pauseAfterFailure = 100ms;
  std::chrono::steady_clock::time_point killedAt;
  std::chrono::steady_clock::time_point restartedAt;
  std::chrono::steady_clock::time_point rejoinedAt;
  bool killed = false;
  int started = -1;
  plan.duringStorm = [&] {
    std::this_thread::sleep_for(1s);
    const std::optional<int> pid = qingli::testing::ClusterNodePid(kKilled);
    if (!pid) return;
    killedAt = std::chrono::steady_clock::now();
    killed = kill(*pid, SIGKILL) == 0;
    std::this_thread::sleep_for(1s);
    restartedAt = std::chrono::steady_clock::now();
    started = qingli::testing::RunClusterScript("start");
    rejoinedAt = std::chrono::steady_clock::now();
  };

  const StormReport report = RunCoinStorm(plan);
  ASSERT_TRUE(killed) << "node " << kKilled << " was not killed";
  ASSERT_EQ(started, 0) << "node " << kKilled << " did not rejoin";
  ExpectConsistent(report, "cluster with a node killed");
  Print("node killed", report);

  const auto doneBetween = [](const StormReport::Client& client, auto from, auto to) {
    int count = 0;
    for (const auto at : client.doneAt) count += at > from && at < to ? 1 : 0;
    return count;
  };
  const auto end = std::chrono::steady_clock::time_point::max();
  int othersDuringOutage = 0;
  for (std::size_t c = 0; c < report.clients.size(); ++c) {
    const StormReport::Client& client = report.clients[c];
    const int node = static_cast<int>(c % kClusterNodes) + 1;
    std::printf("client %zu on node %d: %d done, %d failed, %d unknown\n", c, node, client.done, client.failed,
                client.unknown);
    if (node == kKilled) {
      EXPECT_GT(client.failed + client.unknown, 0) << "client " << c << " on the killed node saw no failure";
      // Down from the kill to the restart; the node may serve a little before the script has seen it synced.
      EXPECT_EQ(doneBetween(client, killedAt + 100ms, restartedAt), 0)
          << "client " << c << " was told of a movement done while its node was down";
      EXPECT_GT(doneBetween(client, rejoinedAt, end), 0) << "client " << c << " did not go on after the rejoin";
    } else {
      // A commit on another node can wait out the time the nodes give a silent member, or the joiner's state transfer
      // from its donor, past the read time-out: it is then reported unknown, as it should be, and the storm's check
      // accounts for it either way. What matters here is that those clients go on.
      othersDuringOutage += doneBetween(client, killedAt, rejoinedAt);
    }
  }
  EXPECT_GT(othersDuringOutage, 0) << "the clients of the other nodes made no movement while the node was down";
  ExpectNodesAgree();
}

}  // namespace
}  // namespace qingli::load
