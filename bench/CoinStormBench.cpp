// The long coin storm: eight clients, twenty members, 10,000 random transfers and paid openings at once against
// the private server, through the client's own functions. Prints the throughput, the lock conflicts that made a
// movement run again, and whether the server's state agrees with every reported outcome (ok / WRONG).
// With --cluster, the same storm runs again with the clients spread over the three nodes of the Galera cluster
// (scripts/db-cluster), and the cluster's throughput and lock conflicts are printed against the single server's.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/cluster/ClusterNodes.h"
#include "tests/load/CoinStorm.h"

namespace {

// Prints the report; false when the storm could not run or the state is wrong.
bool Print(const char* where, const qingli::load::StormPlan& plan, const qingli::load::StormReport& report) {
  if (!report.setupError.empty()) {
    std::fprintf(stderr, "coin-storm: %s%s%s\n", where, *where ? ": " : "", report.setupError.c_str());
    return false;
  }
  const int done = report.transfersDone + report.openingsDone;
  const int all = done + report.refused + report.failed + report.unknown;
  std::printf("coin-storm%s%s%s: %d clients, %d members, %d movements in %.2f s\n", *where ? " (" : "", where,
              *where ? ")" : "", plan.clients, plan.members, all, report.seconds);
  std::printf("  throughput:     %.0f movements/s (%.0f done/s)\n", all / report.seconds, done / report.seconds);
  std::printf("  done:           %d transfers, %d paid openings\n", report.transfersDone, report.openingsDone);
  std::printf("  refused:        %d (the balance did not cover them)\n", report.refused);
  std::printf("  failed:         %d (rolled back)\n", report.failed);
  std::printf("  unknown:        %d (the commit's answer was lost)\n", report.unknown);
  std::printf("  lock conflicts: %llu (each one a retry, or a give-up after the last attempt)\n",
              static_cast<unsigned long long>(report.lockConflicts));
  for (const std::string& violation : report.violations) std::printf("  WRONG: %s\n", violation.c_str());
  std::printf("  state:          %s\n", report.violations.empty() ? "ok" : "WRONG");
  return report.violations.empty();
}

}  // namespace

int main(int argc, char** argv) {
  qingli::load::StormPlan plan;
  // Coins enough for most of the storm: throughput of movements made rather than refused.
  plan.startCoins = 500;
  bool cluster = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cluster") == 0) {
      cluster = true;
    } else {
      plan.operations = std::atoi(argv[i]);
    }
  }
  if (plan.operations < plan.clients) plan.operations = plan.clients;
  const qingli::load::StormReport single = qingli::load::RunCoinStorm(plan);
  if (!Print(cluster ? "single server" : "", plan, single)) return single.setupError.empty() ? 1 : 2;
  if (!cluster) return 0;

  qingli::load::StormPlan spread = plan;
  for (int node = 1; node <= qingli::testing::kClusterNodes; ++node) {
    spread.servers.push_back(qingli::testing::ClusterClientParams(node));
  }
  spread.admin = qingli::testing::ClusterAdminParams(1);
  const qingli::load::StormReport three = qingli::load::RunCoinStorm(spread);
  if (!Print("cluster of three nodes", spread, three)) return three.setupError.empty() ? 1 : 2;
  std::printf("cluster against single server: throughput %.2f, lock conflicts %llu against %llu\n",
              single.seconds / three.seconds, static_cast<unsigned long long>(three.lockConflicts),
              static_cast<unsigned long long>(single.lockConflicts));
  return 0;
}
