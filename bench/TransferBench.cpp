// A coin transfer through the sealed server's routine against the same transfer made of the client's own statements
// (those of a community not yet sealed), in one run on one server: both move a coin between the same two members.
// Needs the private server of the sealed profile (scripts/db-server start); the statements run on the
// administration account, which may send them there.
//
// Prints the routine's time over the statements' (target at most 1.5).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "app/CoinTransfer.h"
#include "app/MemberRecord.h"
#include "app/Membership.h"
#include "bench/RatioReporter.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Database.h"
#include "tests/support/DbAdministration.h"

namespace qingli {
namespace {

const std::string kSender = "bench_sender";
const std::string kRecipient = "bench_recipient";

void RemoveMembers(DbConnection& admin) {
  for (const std::string& account : {kSender, kRecipient}) {
    DbExecute(admin, JoinText("delete from ", AccountTable(), " where ", DbField(admin, Gbk("账号"), account)));
  }
}

struct Fixture {
  DbConnection admin = DbConnect(testing::AdminDbParams());
  DbConnection client = DbConnect(CompiledDbParams());
  bool ready = Prepare();

  bool Prepare() {
    if (!admin || !client || DetectProfile(client) != ServerProfile::kSealed) return false;
    RemoveMembers(admin);
    for (const std::string& account : {kSender, kRecipient}) {
      if (!DbInsert(admin, AccountTable(),
                    JoinText(DbField(admin, Gbk("账号"), account), ",", DbField(admin, Gbk("密码"), "secret1"),
                             Gbk(",青砾币='1000000000'")))) {
        return false;
      }
    }
    return CheckLogin(client, ServerProfile::kSealed, kSender, "secret1") == LoginOutcome::kLoggedIn;
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void ThroughTheRoutine(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    if (TransferCoins(f.client, ServerProfile::kSealed, kSender, kRecipient, "1") != TransferOutcome::kDone) {
      state.SkipWithError("the routine's transfer failed");
      break;
    }
  }
}

void TodaysStatements(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    if (TransferCoins(f.admin, ServerProfile::kCompatible, kSender, kRecipient, "1") != TransferOutcome::kDone) {
      state.SkipWithError("the statements' transfer failed");
      break;
    }
  }
}

BENCHMARK(ThroughTheRoutine)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(TodaysStatements)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace qingli

int main(int argc, char** argv) {
  using qingli::TheFixture;
  benchmark::Initialize(&argc, argv);
  if (!TheFixture().ready) {
    std::fprintf(stderr, "transfer_bench: needs the sealed private server; run scripts/db-server start\n");
    return 1;
  }
  qingli::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  qingli::RemoveMembers(TheFixture().admin);

  const double routine = reporter.NanosecondsPerIteration("ThroughTheRoutine");
  const double statements = reporter.NanosecondsPerIteration("TodaysStatements");
  if (routine <= 0 || statements <= 0) return 0;  // a filter left one out
  const double ratio = routine / statements;
  std::printf("\na transfer: %.0f us through the routine, %.0f us as the client's statements\n", routine / 1000,
              statements / 1000);
  std::printf("routine / statements: %.2f (target <= 1.50) %s\n", ratio, ratio <= 1.5 ? "ok" : "ABOVE");
  return 0;
}
