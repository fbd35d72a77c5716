// The long coin storm: eight clients, twenty members, 10,000 random transfers and paid openings at once against
// the private server, through the client's own functions. Prints the throughput, the lock conflicts that made a
// movement run again, and whether the server's state agrees with every reported outcome (ok / WRONG).
#include <cstdio>
#include <cstdlib>

#include "tests/load/CoinStorm.h"

int main(int argc, char** argv) {
  qingli::load::StormPlan plan;
  // Coins enough for most of the storm: throughput of movements made rather than refused.
  plan.startCoins = 500;
  if (argc > 1) plan.operations = std::atoi(argv[1]);
  if (plan.operations < plan.clients) plan.operations = plan.clients;
  const qingli::load::StormReport report = qingli::load::RunCoinStorm(plan);
  if (!report.setupError.empty()) {
    std::fprintf(stderr, "coin-storm: %s\n", report.setupError.c_str());
    return 2;
  }
  const int done = report.transfersDone + report.openingsDone;
  const int all = done + report.refused + report.failed + report.unknown;
  std::printf("coin-storm: %d clients, %d members, %d movements in %.2f s\n", plan.clients, plan.members, all,
              report.seconds);
  std::printf("  throughput:     %.0f movements/s (%.0f done/s)\n", all / report.seconds, done / report.seconds);
  std::printf("  done:           %d transfers, %d paid openings\n", report.transfersDone, report.openingsDone);
  std::printf("  refused:        %d (the balance did not cover them)\n", report.refused);
  std::printf("  failed:         %d (rolled back)\n", report.failed);
  std::printf("  unknown:        %d (the commit's answer was lost)\n", report.unknown);
  std::printf("  lock conflicts: %llu (each one a retry, or a give-up after the last attempt)\n",
              static_cast<unsigned long long>(report.lockConflicts));
  for (const std::string& violation : report.violations) std::printf("  WRONG: %s\n", violation.c_str());
  std::printf("  state:          %s\n", report.violations.empty() ? "ok" : "WRONG");
  return report.violations.empty() ? 0 : 1;
}
