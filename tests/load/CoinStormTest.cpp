// The coin load test: eight clients on connections of their own move coins among twenty members at once, and the
// server's state afterwards agrees with every outcome the functions reported. The long storm is bench/coin-storm.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/load/CoinStorm.h"

namespace qingli::load {
namespace {

TEST(CoinStormTest, ConcurrentTransfersAndOpeningsLoseNoCoinAndLeaveNothingHalfDone) {
  StormPlan plan;
  plan.operations = 4000;
  // Coins for about half the storm: the rest meets the edge of the balances.
  plan.startCoins = 60;
  const StormReport report = RunCoinStorm(plan);
  ASSERT_EQ(report.setupError, "");

  for (const std::string& violation : report.violations) ADD_FAILURE() << violation;
  EXPECT_GT(report.transfersDone, 0);
  EXPECT_GT(report.openingsDone, 0);
  EXPECT_GT(report.refused, 0) << "no movement met the edge of a balance";
  RecordProperty("transfers_done", report.transfersDone);
  RecordProperty("openings_done", report.openingsDone);
  RecordProperty("refused", report.refused);
  RecordProperty("failed", report.failed);
  RecordProperty("unknown", report.unknown);
  RecordProperty("lock_conflicts", static_cast<int>(report.lockConflicts));
  std::printf("%d transfers and %d openings done, %d refused, %d failed, %d unknown, %llu lock conflicts, in %.1f s\n",
              report.transfersDone, report.openingsDone, report.refused, report.failed, report.unknown,
              static_cast<unsigned long long>(report.lockConflicts), report.seconds);
}

// Commits cut in flight, by turns kept and not kept by the server: each is reported unknown, and the balances
// agree with the movements reported done plus some choice of the unknown ones.
TEST(CoinStormTest, CommitsCutInFlightAreReportedUnknownAndTheRestAddsUp) {
  StormPlan plan;
  plan.operations = 800;
  plan.startCoins = 60;
  plan.cutEveryCommit = 100;
  const StormReport report = RunCoinStorm(plan);
  ASSERT_EQ(report.setupError, "");
  for (const std::string& violation : report.violations) ADD_FAILURE() << violation;
  EXPECT_GT(report.unknown, 0);
  EXPECT_GT(report.transfersDone + report.openingsDone, 0);
  std::printf("%d done, %d refused, %d failed, %d unknown\n", report.transfersDone + report.openingsDone,
              report.refused, report.failed, report.unknown);
}

}  // namespace
}  // namespace qingli::load
