// What TLS costs a connection: the client's connect (TLS, the server's certificate verified against the CA) against
// the same connect in clear text, to the same private server, which the administrator lets take clear text for the
// run (require_secure_transport off, and on again at the end). Each connect ends with its close.
//
// Prints both times and their ratio. Needs the private server (scripts/db-server start).

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <cstdio>

#include "bench/RatioReporter.h"
#include "db/Database.h"
#include "tests/support/DbAdministration.h"

namespace qingli {
namespace {

void OverTls(benchmark::State& state) {
  const DbParams params = CompiledDbParams();
  for (auto _ : state) {
    if (!DbConnect(params)) {
      state.SkipWithError("the client's connect failed");
      break;
    }
  }
}

void InClearText(benchmark::State& state) {
  const DbParams params = CompiledDbParams();
  for (auto _ : state) {
    MYSQL* mysql = mysql_init(nullptr);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "gbk");
    const bool connected = mysql_real_connect(mysql, params.host.c_str(), params.user.c_str(), params.password.c_str(),
                                              params.database.c_str(), params.port, nullptr,
                                              CLIENT_FOUND_ROWS | CLIENT_MULTI_RESULTS) != nullptr;
    mysql_close(mysql);
    if (!connected) {
      state.SkipWithError("the clear-text connect failed");
      break;
    }
  }
}

BENCHMARK(OverTls)->Unit(benchmark::kMicrosecond);
BENCHMARK(InClearText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qingli

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  qingli::DbConnection admin = qingli::DbConnect(qingli::testing::AdminDbParams());
  if (!admin || !qingli::DbExecute(admin, "set global require_secure_transport=off")) {
    std::fprintf(stderr, "connect_bench: needs the private server; run scripts/db-server start\n");
    return 1;
  }
  qingli::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  qingli::DbExecute(admin, "set global require_secure_transport=on");

  const double tls = reporter.NanosecondsPerIteration("OverTls");
  const double clear = reporter.NanosecondsPerIteration("InClearText");
  if (tls <= 0 || clear <= 0) return 0;  // a filter left one out
  std::printf("\na connect: %.0f us over TLS, %.0f us in clear text: %.2f times, %.0f us more\n", tls / 1000,
              clear / 1000, tls / clear, (tls - clear) / 1000);
  return 0;
}
