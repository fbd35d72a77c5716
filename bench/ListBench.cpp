// The multi-column list, configured as the client's resource list (465 x 255, five columns):
// - filling: AddRow and four SetCellText per row, as the client loads a category, then one present: the time per
//   row at 10,000 over that at 1,000 (target at most 1.2), and against Qt's own item views filling the same rows
//   into a QStandardItemModel shown by a QTableView (target at most 0.5 of Qt's time);
// - scrolling: one wheel notch on 100,000 rows over one on 100 rows (target at most 1.2);
// - memory: resident bytes per row at 100,000 rows, against twice the bytes of the row's texts plus 128 (no
//   per-row bitmaps).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTableView>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "assets/Assets.h"
#include "bench/RatioReporter.h"
#include "common/Gbk.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/list/List.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Platform.h"

namespace qingli {
namespace {

using namespace ui;

constexpr int kColumnWidths[] = {100, 130, 70, 350, 0};
constexpr int kMemoryRows = 100000;
constexpr double kRowConstant = 128;

// The five cells of a row, as a category load gives them (GBK).
struct RowTexts {
  std::string cells[5];
  std::size_t Bytes() const {
    std::size_t bytes = 0;
    for (const std::string& cell : cells) bytes += cell.size();
    return bytes;
  }
};

RowTexts TextsOf(int i) {
  static const std::string kinds[] = {Gbk("编程源码"), Gbk("软件工具"), Gbk("推广信息")};
  return {{kinds[i % 3] + " " + std::to_string(i), Gbk(i % 2 ? "青砾" : "小明"), std::to_string(i % 20),
           Gbk("第 ") + std::to_string(i) + Gbk(" 条资源的简介，双击打开它的地址"),
           "https://example.org/resource/" + std::to_string(i)}};
}

const std::vector<RowTexts>& Texts(int count) {
  static std::vector<RowTexts> texts;
  while (static_cast<int>(texts.size()) < count) texts.push_back(TextsOf(static_cast<int>(texts.size()) + 1));
  return texts;
}

struct Window {
  Hwnd window = CreateFrameworkWindow({.x = 0, .y = 0, .width = 494, .height = 320});
  ExHostWindow host;
  Window() {
    HostOptions options;
    options.backgroundImage = assets::BackgroundWhite();
    options.styleFlags = HostStyle::kIcon | HostStyle::kTitle | HostStyle::kClose | HostStyle::kMinimize;
    options.layeredAlpha = 250;
    host.Create(window, options);
    platform::ShowWindow(window, platform::SW_SHOW);
  }
  ~Window() { platform::DestroyWindow(window); }
};

void MakeList(List& list, Hwnd window) {
  list.Create(window, 14, 45, 465, 255, {.fontName = Gbk("微软雅黑")});
  list.Alpha(230);
  for (const int width : kColumnWidths) list.AddColumn(0, "column", width);
}

void Fill(List& list, int rows) {
  const std::vector<RowTexts>& texts = Texts(rows);
  for (int i = 0; i < rows; ++i) {
    const RowTexts& row = texts[static_cast<std::size_t>(i)];
    const int index = list.AddRow({.text = row.cells[0], .textColor = 0xFE333333u});
    for (int column = 2; column <= 5; ++column) list.SetCellText(index, column, row.cells[column - 1]);
  }
}

void ListFill(benchmark::State& state) {
  Window window;
  const int rows = static_cast<int>(state.range(0));
  Texts(rows);
  for (auto _ : state) {
    List list;
    MakeList(list, window.window);
    Fill(list, rows);
    platform::ProcessPendingMessages();  // the scroll bars' update
    list.Refresh();
    state.PauseTiming();
    list.Destroy();
    platform::ProcessPendingMessages();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void QtFill(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  std::vector<std::vector<QString>> texts;
  for (const RowTexts& row : Texts(rows)) {
    std::vector<QString> cells;
    for (const std::string& cell : row.cells) cells.push_back(QString::fromStdU16String(ToWide(cell)));
    texts.push_back(std::move(cells));
  }
  for (auto _ : state) {
    QStandardItemModel model(0, 5);
    model.setHorizontalHeaderLabels({"column", "column", "column", "column", "column"});
    QTableView view;
    view.setModel(&model);
    for (int column = 0; column < 5; ++column) {
      if (kColumnWidths[column] == 0) {
        view.setColumnHidden(column, true);
      } else {
        view.setColumnWidth(column, kColumnWidths[column]);
      }
    }
    view.resize(465, 255);
    view.show();
    for (const std::vector<QString>& row : texts) {
      QList<QStandardItem*> items;
      for (const QString& cell : row) items.append(new QStandardItem(cell));
      model.appendRow(items);
    }
    QApplication::processEvents();
    view.viewport()->repaint();
    state.PauseTiming();
    view.hide();
    view.setModel(nullptr);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void ListWheel(benchmark::State& state) {
  Window window;
  List list;
  MakeList(list, window.window);
  Fill(list, static_cast<int>(state.range(0)));
  platform::ProcessPendingMessages();
  window.host.SetFocus(list.Handle(), false);
  // One notch down first, then up and down in turn: every notch moves the rows.
  int notch = -120;
  for (auto _ : state) {
    platform::SendMessage(window.window, platform::WM_MOUSEWHEEL, static_cast<platform::WParam>(notch << 16), 0);
    notch = -notch;
  }
  if (list.ScrollY() != 0 && list.ScrollY() != -3 * list.RowHeight()) state.SkipWithError("the wheel did not scroll");
  list.Destroy();
}

BENCHMARK(ListFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(QtFill)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ListWheel)->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);

long ResidentBytes() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Resident bytes the rows of a 100,000-row list take, per row, and the bytes of their texts per row.
std::pair<double, double> MemoryPerRow() {
  Window window;
  const std::vector<RowTexts>& texts = Texts(kMemoryRows);
  double textBytes = 0;
  for (const RowTexts& row : texts) textBytes += static_cast<double>(row.Bytes());
  List list;
  MakeList(list, window.window);
  platform::ProcessPendingMessages();
  malloc_trim(0);
  const long before = ResidentBytes();
  Fill(list, kMemoryRows);
  platform::ProcessPendingMessages();
  list.Refresh();
  const long after = ResidentBytes();
  list.Destroy();
  return {static_cast<double>(after - before) / kMemoryRows, textBytes / kMemoryRows};
}

}  // namespace
}  // namespace qingli

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qingli::platform::Platform platform(argc, argv);
  qingli::ui::Framework framework;
  // Measured first, before the benchmarks' allocations are in the heap.
  const auto [rowBytes, textBytes] = qingli::MemoryPerRow();
  benchmark::Initialize(&argc, argv);
  qingli::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double small = reporter.NanosecondsPerIteration("ListFill/1000") / 1000;
  const double large = reporter.NanosecondsPerIteration("ListFill/10000") / 10000;
  const double qt = reporter.NanosecondsPerIteration("QtFill/10000") / 10000;
  const double wheelSmall = reporter.NanosecondsPerIteration("ListWheel/100");
  const double wheelLarge = reporter.NanosecondsPerIteration("ListWheel/100000");
  const double limit = 2 * textBytes + qingli::kRowConstant;
  std::printf("\nmemory at 100,000 rows: %.0f resident bytes per row; texts %.0f bytes per row\n", rowBytes, textBytes);
  std::printf("bytes per row / (2 x texts + 128):  %.2f (target <= 1.00) %s\n", rowBytes / limit,
              rowBytes <= limit ? "ok" : "ABOVE");
  if (small <= 0 || large <= 0 || qt <= 0 || wheelSmall <= 0 || wheelLarge <= 0) return 0;  // a filter left some out
  std::printf("fill per row: %.2f us at 1,000, %.2f us at 10,000; Qt %.2f us at 10,000\n", small / 1000, large / 1000,
              qt / 1000);
  std::printf("fill 10,000 / 1,000 per row:        %.2f (target <= 1.20) %s\n", large / small,
              large / small <= 1.2 ? "ok" : "ABOVE");
  std::printf("fill list / Qt's item views:        %.2f (target <= 0.50) %s\n", large / qt,
              large / qt <= 0.5 ? "ok" : "ABOVE");
  std::printf("wheel notch 100,000 / 100 rows:     %.2f (target <= 1.20) %s\n", wheelLarge / wheelSmall,
              wheelLarge / wheelSmall <= 1.2 ? "ok" : "ABOVE");
  return 0;
}
