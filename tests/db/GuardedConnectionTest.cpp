#include "db/GuardedConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/Text.h"
#include "tests/support/DbTestSupport.h"

namespace qingli {
namespace {

// Two threads that share one connection, each running statements and reading their results as the UI thread and
// the first category load do. Without the guard their statements and results interleave ("commands out of sync").
TEST(GuardedConnection, SerialisesAStatementAndTheReadingOfItsResult) {
  GuardedConnection shared;
  shared.Reset(testing::ConnectOrFail());

  std::atomic<int> wrong = 0;
  const auto work = [&](int base) {
    for (int i = 0; i < 300; ++i) {
      const std::string expected = NumberToText(base + i);
      const GuardedConnection::Hold connection = shared.Take();
      DbResult result = DbSelect(*connection, "select " + expected + " union all select " + expected);
      std::string value;
      if (!DbReadField(result, 0, value) || value != expected || !DbNextRow(result)) ++wrong;
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t) threads.emplace_back(work, t * 1000);
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

TEST(GuardedConnection, ResetClosesThePreviousConnection) {
  GuardedConnection shared;
  EXPECT_FALSE(*shared.Take());
  shared.Reset(testing::ConnectOrFail());
  EXPECT_TRUE(*shared.Take());
  shared.Reset();
  EXPECT_FALSE(*shared.Take());
}

}  // namespace
}  // namespace qingli
