// Reading every field of a category-shaped table through the database layer, at 1,000 and 10,000 rows, against
// a direct mysql_fetch_row loop over the same result. Needs the private server (scripts/db-server start);
// the table is the administration account's.
//
// Prints two ratios: layer time per row at 10,000 rows over that at 1,000 (the reads stay linear: target at most
// 1.3), and layer time over the direct loop at 10,000 rows (target at most 2).

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Database.h"
#include "tests/support/DbAdministration.h"

namespace qingli {
namespace {

constexpr int kMaxRows = 10000;
const char* const kTable = "bench_category";

std::vector<std::string> FieldNames() { return {"ID", Gbk("标题"), Gbk("更新时间"), Gbk("说明"), Gbk("地址")}; }

bool FillTable(DbConnection& connection) {
  if (!DbExecute(connection, JoinText("drop table if exists ", kTable))) return false;
  const std::vector<std::string> f = FieldNames();
  if (!DbExecute(connection, JoinText("create table ", kTable, " (", f[0], " varchar(64), ", f[1], " varchar(128), ",
                                      f[2], " datetime, ", f[3], " text, ", f[4],
                                      " varchar(1024)) engine=InnoDB "
                                      "character set gbk"))) {
    return false;
  }
  for (int first = 0; first < kMaxRows; first += 1000) {
    std::string values;
    for (int i = first; i < first + 1000; ++i) {
      if (!values.empty()) values += ',';
      values += JoinText("('member", NumberToText(i % 37), "','", Gbk("好用的源码合集 第"), NumberToText(i), Gbk("期"),
                         "',from_unixtime(", NumberToText(1700000000 + i * 60), "),'",
                         Gbk("一段说明文字，介绍这个资源能做什么、怎么用。"), "','https://qingli.example/r/",
                         NumberToText(i), "')");
    }
    if (!DbExecute(connection, JoinText("insert into ", kTable, " values ", values))) return false;
  }
  return true;
}

struct Fixture {
  DbConnection connection = DbConnect(testing::AdminDbParams());
  bool ready = connection && FillTable(connection);
  std::map<int, DbResult> results;  // one stored result per row count

  DbResult& Result(int rows) {
    DbResult& result = results[rows];
    if (!result) {
      result = DbSelect(connection, JoinText("SELECT * from ", kTable, " ORDER BY ", Gbk("更新时间"), " DESC limit ",
                                             NumberToText(rows)));
    }
    return result;
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void ThroughTheLayer(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  DbResult& result = TheFixture().Result(rows);
  const std::vector<std::string> names = FieldNames();
  std::vector<std::string> fields(names.size());
  for (auto _ : state) {
    result.Rewind();
    for (int r = 0; r < rows; ++r) {
      for (std::size_t f = 0; f < names.size(); ++f) DbReadField(result, names[f], fields[f]);
      DbNextRow(result);
      benchmark::DoNotOptimize(fields.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void DirectFetchRow(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  MYSQL_RES* native = TheFixture().Result(rows).Native();
  const unsigned count = mysql_num_fields(native);
  std::vector<std::string> fields(count);
  for (auto _ : state) {
    mysql_data_seek(native, 0);
    while (MYSQL_ROW row = mysql_fetch_row(native)) {
      // The same texts the layer gives: each field up to its first NUL, a NULL field empty.
      for (unsigned f = 0; f < count; ++f) fields[f].assign(row[f] ? row[f] : "");
      benchmark::DoNotOptimize(fields.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

BENCHMARK(ThroughTheLayer)->Arg(1000)->Arg(kMaxRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(DirectFetchRow)->Arg(1000)->Arg(kMaxRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qingli

int main(int argc, char** argv) {
  using qingli::TheFixture;
  benchmark::Initialize(&argc, argv);
  if (!TheFixture().ready) {
    std::fprintf(stderr, "db_read_bench: cannot reach or fill the database; run scripts/db-server start\n");
    return 1;
  }
  qingli::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  DbExecute(TheFixture().connection, "drop table if exists bench_category");

  auto perRow = [&](const std::string& name, int rows) {
    return reporter.NanosecondsPerIteration(name + "/" + std::to_string(rows)) / rows;
  };
  const double layerSmall = perRow("ThroughTheLayer", 1000);
  const double layerLarge = perRow("ThroughTheLayer", qingli::kMaxRows);
  const double directLarge = perRow("DirectFetchRow", qingli::kMaxRows);
  if (layerSmall <= 0 || directLarge <= 0) return 0;  // a filter left some out
  const double linearity = layerLarge / layerSmall;
  const double overhead = layerLarge / directLarge;
  std::printf("\nper row through the layer: %.0f ns at 1,000 rows, %.0f ns at 10,000 rows; direct: %.0f ns\n",
              layerSmall, layerLarge, directLarge);
  std::printf("10,000 / 1,000 rows per row: %.2f (target <= 1.30) %s\n", linearity, linearity <= 1.3 ? "ok" : "ABOVE");
  std::printf("layer / direct fetch loop:   %.2f (target <= 2.00) %s\n", overhead, overhead <= 2.0 ? "ok" : "ABOVE");
  return 0;
}
