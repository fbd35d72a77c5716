// The list page with a category of 10,000 resources (needs the private server: scripts/db-server start):
//  - from the category button's click to the list presented (the select, every row into the list, the drawing),
//    against the raw fetch of the same select with the MySQL C API (mysql_real_query, mysql_store_result and every
//    field of every row read); target at most 2 times the raw fetch;
//  - the UI thread while the first load runs on its own thread: the longest gap between two ticks of a 1 ms timer;
//  - the resident memory before and after the 10,000 rows are shown, and its growth over 1,000 category switches
//    (the 10,000 rows and the demo's 软件辅助 in turn), in bytes per switch.

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/Allocator.h"
#include "app/AppState.h"
#include "app/ListPage.h"
#include "app/StartPage.h"
#include "bench/RatioReporter.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Database.h"
#include "tests/support/DbAdministration.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Platform.h"

namespace qingli {
namespace {

constexpr int kRows = 10000;
const char* const kTable = "bench_list_page";

bool FillTable(DbConnection& connection) {
  if (!DbExecute(connection, JoinText("drop table if exists ", kTable))) return false;
  if (!DbExecute(connection, JoinText("create table ", kTable, " like ", Gbk("编程源码")))) return false;
  for (int first = 0; first < kRows; first += 1000) {
    std::string values;
    for (int i = first; i < first + 1000; ++i) {
      if (!values.empty()) values += ',';
      values += JoinText("('member", NumberToText(i % 37), "','", Gbk("好用的源码合集 第"), NumberToText(i), Gbk("期"),
                         "',date_format(from_unixtime(", NumberToText(1700000000 + i * 86400), "),'%Y-%m-%d'),'",
                         Gbk("一段说明文字，介绍这个资源能做什么、怎么用。"), "','https://qingli.example/r/",
                         NumberToText(i), "')");
    }
    if (!DbExecute(connection,
                   JoinText("insert into ", kTable, Gbk(" (ID, 标题, 更新时间, 说明, 地址) values "), values))) {
      return false;
    }
  }
  return true;
}

// The client's main window with its list page, on the offscreen platform.
struct Client {
  Client() {
    state.mainWindow = ui::CreateFrameworkWindow({.x = 50, .y = 50, .width = 494, .height = 441});
    ui::HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    state.host.Create(state.mainWindow, options);
    platform::ShowWindow(state.mainWindow, platform::SW_SHOW);
    state.mainConnection.Reset(DbConnect(testing::AdminDbParams()));
    page.CreateList();
    ComposeStartPage(state);
    state.Button(2).AddEventHandler(
        ui::EXM_CLICK, ui::EventHandler([this](ui::ElementHandle, std::uint32_t, platform::WParam, platform::LParam) {
          page.LoadCategory(kTable);
          page.Wait();
          shown = static_cast<std::size_t>(state.list.RowCount());
        }));
  }
  ~Client() { state.Release(); }

  AppState state;
  ListPage page{state, [this](bool show) { ShowListPage(state, show); }, [](const std::string&) { return true; },
                [](const std::string&) {}};
  std::size_t shown = 0;
};

std::unique_ptr<Client>& ClientSlot() {
  static std::unique_ptr<Client> client;
  return client;
}
Client& TheClient() {
  if (!ClientSlot()) ClientSlot() = std::make_unique<Client>();
  return *ClientSlot();
}

void ClickToPresented(benchmark::State& state) {
  Client& client = TheClient();
  for (auto _ : state) {
    client.state.Button(2).SendEvent(ui::EXM_CLICK, 0, 0);
    platform::ProcessPendingMessages();  // the composition and presentation that follow
  }
  if (client.shown != kRows) state.SkipWithError("the list did not show every row");
}

void RawFetch(benchmark::State& state) {
  DbConnection connection = DbConnect(testing::AdminDbParams());
  const std::string statement = CategoryStatement(kTable);
  std::vector<std::string> fields;
  for (auto _ : state) {
    if (mysql_real_query(connection.Native(), statement.data(), statement.size()) != 0) {
      state.SkipWithError("the select failed");
      break;
    }
    MYSQL_RES* result = mysql_store_result(connection.Native());
    const unsigned count = mysql_num_fields(result);
    fields.resize(count);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
      for (unsigned f = 0; f < count; ++f) fields[f].assign(row[f] ? row[f] : "");
      benchmark::DoNotOptimize(fields.data());
    }
    mysql_free_result(result);
  }
}

// The fetch alone, as the list page runs it: where the time between the raw fetch and the presented list goes.
void CategoryFetchOnly(benchmark::State& state) {
  DbConnection connection = DbConnect(testing::AdminDbParams());
  for (auto _ : state) {
    const auto rows = FetchCategory(connection, kTable);
    if (!rows || rows->size() != kRows) state.SkipWithError("the fetch failed");
    benchmark::DoNotOptimize(rows->data());
  }
}

BENCHMARK(ClickToPresented)->Unit(benchmark::kMillisecond);
BENCHMARK(CategoryFetchOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(RawFetch)->Unit(benchmark::kMillisecond);

// The longest time the UI thread went without handling its timer while the first load ran, in milliseconds; and
// how long the load took.
std::pair<double, double> LongestGapDuringFirstLoad() {
  Client& client = TheClient();
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  double longest = 0;
  platform::SetTimer(client.state.mainWindow, 77, 1, [&](platform::Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) {
    const Clock::time_point now = Clock::now();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  });
  platform::ProcessPendingMessages();
  const Clock::time_point start = Clock::now();
  last = start;
  longest = 0;
  client.page.StartFirstLoad(kTable);
  client.page.Wait();
  const double load = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  platform::KillTimer(client.state.mainWindow, 77);
  return {longest, load};
}

// This process's resident memory in bytes (VmRSS), 0 when it cannot be read.
std::size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      std::size_t kib = 0;
      status >> kib;
      return kib * 1024;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

struct MemoryFigures {
  std::size_t beforeLoad = 0;
  std::size_t afterLoad = 0;
  double bytesPerSwitch = 0;
};

MemoryFigures MeasureMemory() {
  constexpr int kSwitches = 1000;
  constexpr int kWarmUp = 20;  // the allocator's pools reach their working size
  Client& client = TheClient();
  const std::string small = "软件辅助";
  const auto load = [&](int i) {
    client.page.LoadCategory(i % 2 == 0 ? std::string_view(kTable) : std::string_view(small));
    client.page.Wait();
    platform::ProcessPendingMessages();
  };
  MemoryFigures figures;
  load(1);
  figures.beforeLoad = ResidentBytes();
  load(0);
  figures.afterLoad = ResidentBytes();
  for (int i = 0; i < kWarmUp; ++i) load(i);
  const std::size_t start = ResidentBytes();
  for (int i = 0; i < kSwitches; ++i) load(i);
  figures.bytesPerSwitch = (static_cast<double>(ResidentBytes()) - static_cast<double>(start)) / kSwitches;
  return figures;
}

}  // namespace
}  // namespace qingli

int main(int argc, char** argv) {
  qingli::ReuseFreedMemory();  // as the client does
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qingli::platform::Platform platform(argc, argv);
  qingli::ui::Framework framework;
  {
    qingli::DbConnection connection = qingli::DbConnect(qingli::testing::AdminDbParams());
    if (!connection || !qingli::FillTable(connection)) {
      std::fprintf(stderr, "list_page_bench: cannot reach or fill the database; run scripts/db-server start\n");
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  qingli::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto [gap, load] = qingli::LongestGapDuringFirstLoad();
  const qingli::MemoryFigures memory = qingli::MeasureMemory();

  const double page = reporter.NanosecondsPerIteration("ClickToPresented");
  const double raw = reporter.NanosecondsPerIteration("RawFetch");
  if (page > 0 && raw > 0) {
    const double ratio = page / raw;
    std::printf("\n10,000 resources: click to list presented %.1f ms, raw fetch %.1f ms\n", page / 1e6, raw / 1e6);
    std::printf("list page / raw fetch: %.2f (target <= 2.00) %s\n", ratio, ratio <= 2.0 ? "ok" : "ABOVE");
  }
  std::printf("first load on its own thread: %.1f ms; longest gap between the UI thread's 1 ms ticks: %.1f ms\n", load,
              gap);
  std::printf("resident memory: %.1f MiB with the demo's 软件辅助 shown, %.1f MiB with the 10,000 rows\n",
              static_cast<double>(memory.beforeLoad) / (1 << 20), static_cast<double>(memory.afterLoad) / (1 << 20));
  std::printf("growth over 1,000 category switches: %.0f bytes per switch (target: none, < 1024) %s\n",
              memory.bytesPerSwitch, memory.bytesPerSwitch < 1024 ? "ok" : "ABOVE");
  qingli::DbConnection connection = qingli::DbConnect(qingli::testing::AdminDbParams());
  qingli::DbExecute(connection, "drop table if exists bench_list_page");
  qingli::ClientSlot().reset();  // before the framework goes
  return 0;
}
