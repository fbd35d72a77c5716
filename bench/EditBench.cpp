// The multi-line edit (360 x 290, both bars) against Qt's QPlainTextEdit of the same size and font, in one run:
// - one wheel notch (repaint of the visible lines) at 100 and at 10,000 lines: the time at 10,000 over the time at
//   100 (only the lines the box shows are drawn: target at most 1.5);
// - typing one character at the end of the text, drawn: at 10,000 lines over at 100 (only the changed line is
//   measured and drawn again: target at most 1.2), and at 10,000 lines over QPlainTextEdit's (at most 1.0);
// - setting 1 MiB of GBK text (Chinese lines), drawn, over QPlainTextEdit::setPlainText of the same text (at most
//   1.0);
// - the caret moved by Page Down (or Up) at 10,000 lines, drawn, over QPlainTextEdit's (at most 1.0);
// - memory: resident bytes per line of a 100,000-line edit, and of the same text in a QPlainTextEdit.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "bench/RatioReporter.h"
#include "common/Gbk.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/edit/Edit.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"
#include "ui/platform/Platform.h"

namespace qingli {
namespace {

using namespace ui;

constexpr int kMemoryLines = 100000;
// Page Down this many times, then Page Up as many, and again: every press moves the caret a page.
constexpr int kPagesEachWay = 20;

// "line 1" ... "line N", one a line.
std::string NumberedLines(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
  return text;
}

// About 1 MiB of GBK text: Chinese lines of some 60 bytes.
const std::string& MebibyteOfGbk() {
  static const std::string text = [] {
    const std::string line = Gbk("青砾资源社区的成员在这里分享源码、软件和教程，这是第 ");
    std::string all;
    for (int i = 1; all.size() < 1024 * 1024; ++i) all += line + std::to_string(i) + Gbk(" 行。") + "\r\n";
    return all;
  }();
  return text;
}

// The same text for Qt: UTF-16 with "\n" between lines.
QString ForQt(const std::string& gbk) {
  QString text = QString::fromStdU16String(ToWide(gbk));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

struct EditWindow {
  Hwnd window = CreateFrameworkWindow({.x = 0, .y = 0, .width = 400, .height = 330});
  ExHostWindow host;
  Edit edit;
  explicit EditWindow(const std::string& text) {
    HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    options.styleFlags = HostStyle::kNone;
    host.Create(window, options);
    edit.Create(window, 20, 20, 360, 290, text, {.multiLine = true});
    host.SetFocus(edit.Handle(), false);
    platform::ProcessPendingMessages();
  }
  ~EditWindow() {
    edit.Destroy();
    platform::DestroyWindow(window);
  }
  void Wheel(int notches) {
    platform::SendMessage(window, platform::WM_MOUSEWHEEL,
                          static_cast<platform::WParam>(static_cast<std::uint32_t>(notches * 120) << 16),
                          platform::MakeLParam(200, 150));
  }
  void Key(int key) { platform::SendMessage(window, platform::WM_KEYDOWN, key, 1); }
};

// QPlainTextEdit in a plain window of the same size, at the same place, with the edit's font.
struct PeerWindow {
  QWidget window;
  QPlainTextEdit* edit = new QPlainTextEdit(&window);
  explicit PeerWindow(const QString& text) {
    window.resize(400, 330);
    edit->setGeometry(20, 20, 360, 290);
    edit->setFont(Framework::RequestedFont(std::nullopt, std::nullopt, std::nullopt));
    edit->setPlainText(text);
    window.show();
    edit->setFocus();
    QApplication::processEvents();
  }
  // A key as the keyboard gives it, then the repaint it asked for.
  void Key(Qt::Key key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QApplication::processEvents();
  }
};

void WheelNotch(benchmark::State& state) {
  EditWindow edit(NumberedLines(static_cast<int>(state.range(0))));
  edit.Wheel(-10);
  int direction = 1;
  for (auto _ : state) {
    edit.Wheel(direction);
    direction = -direction;
  }
}

void TypeCharacter(benchmark::State& state) {
  EditWindow edit(NumberedLines(static_cast<int>(state.range(0))));
  edit.edit.Text(edit.edit.Text(), true);
  for (auto _ : state) {
    platform::SendMessage(edit.window, platform::WM_CHAR, 'x', 1);
    state.PauseTiming();
    edit.Key(platform::VK_BACK);
    state.ResumeTiming();
  }
  if (edit.edit.Text() != NumberedLines(static_cast<int>(state.range(0)))) state.SkipWithError("the text changed");
}

void QtTypeCharacter(benchmark::State& state) {
  PeerWindow peer(ForQt(NumberedLines(static_cast<int>(state.range(0)))));
  peer.edit->moveCursor(QTextCursor::End);
  QApplication::processEvents();
  for (auto _ : state) {
    peer.Key(Qt::Key_X, QStringLiteral("x"));
    state.PauseTiming();
    peer.Key(Qt::Key_Backspace);
    state.ResumeTiming();
  }
}

void SetMebibyte(benchmark::State& state) {
  EditWindow edit("");
  const std::string& text = MebibyteOfGbk();
  for (auto _ : state) {
    edit.edit.Text(text);
    state.PauseTiming();
    edit.edit.Text(std::string());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void QtSetMebibyte(benchmark::State& state) {
  PeerWindow peer{QString()};
  const QString text = ForQt(MebibyteOfGbk());
  for (auto _ : state) {
    peer.edit->setPlainText(text);
    QApplication::processEvents();
    state.PauseTiming();
    peer.edit->clear();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(MebibyteOfGbk().size()));
}

void PageDown(benchmark::State& state) {
  EditWindow edit(NumberedLines(static_cast<int>(state.range(0))));
  int presses = 0;
  int pages = 0;  // down from the top
  for (auto _ : state) {
    const bool down = presses++ / kPagesEachWay % 2 == 0;
    edit.Key(down ? platform::VK_NEXT : platform::VK_PRIOR);
    pages += down ? 1 : -1;
  }
  const int page = static_cast<int>(edit.edit.TextBox().height()) / edit.edit.Model().LineHeight();
  if (edit.edit.CaretLine() != 1 + pages * page) {
    static std::string error;
    error = "the caret is on line " + std::to_string(edit.edit.CaretLine()) + ", not " +
            std::to_string(1 + pages * page) + " after " + std::to_string(presses) + " presses";
    state.SkipWithError(error.c_str());
  }
}

void QtPageDown(benchmark::State& state) {
  PeerWindow peer(ForQt(NumberedLines(static_cast<int>(state.range(0)))));
  int presses = 0;
  for (auto _ : state) peer.Key(presses++ / kPagesEachWay % 2 == 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
}

// Three times each: the ratios take the fastest of the three (RatioReporter), as the machine may be busy.
BENCHMARK(WheelNotch)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(TypeCharacter)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(QtTypeCharacter)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(SetMebibyte)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(QtSetMebibyte)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(PageDown)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(QtPageDown)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(3);

long ResidentBytes() {
  long pages = 0;
  long resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

// Resident bytes per line that making the editor with the text (and showing it) takes.
double BytesPerLine(const std::function<void()>& make) {
  malloc_trim(0);
  const long before = ResidentBytes();
  make();
  return static_cast<double>(ResidentBytes() - before) / kMemoryLines;
}

}  // namespace
}  // namespace qingli

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qingli::platform::Platform platform(argc, argv);
  qingli::ui::Framework framework;
  // Measured first, before the benchmarks' allocations are in the heap; the windows stay until the end.
  const std::string lines = qingli::NumberedLines(qingli::kMemoryLines);
  const QString peerLines = qingli::ForQt(lines);
  std::unique_ptr<qingli::EditWindow> edit;
  std::unique_ptr<qingli::PeerWindow> peer;
  const double editBytes = qingli::BytesPerLine([&] { edit = std::make_unique<qingli::EditWindow>(lines); });
  const double peerBytes = qingli::BytesPerLine([&] { peer = std::make_unique<qingli::PeerWindow>(peerLines); });
  edit.reset();
  peer.reset();

  benchmark::Initialize(&argc, argv);
  qingli::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nmemory at 100,000 lines: %.0f resident bytes per line; QPlainTextEdit %.0f (%.1f bytes of text)\n",
              editBytes, peerBytes, static_cast<double>(lines.size()) / qingli::kMemoryLines);
  const auto time = [&](const char* name) { return reporter.NanosecondsPerIteration(name); };
  const auto ratio = [](const char* what, double value, double target) {
    std::printf("%-44s %.2f (target <= %.2f) %s\n", what, value, target, value <= target ? "ok" : "ABOVE");
  };
  const double wheelSmall = time("WheelNotch/100");
  const double wheelLarge = time("WheelNotch/10000");
  const double typeSmall = time("TypeCharacter/100");
  const double typeLarge = time("TypeCharacter/10000");
  const double typeQt = time("QtTypeCharacter/10000");
  const double set = time("SetMebibyte");
  const double setQt = time("QtSetMebibyte");
  const double page = time("PageDown/10000");
  const double pageQt = time("QtPageDown/10000");
  if (wheelSmall <= 0 || typeSmall <= 0 || typeQt <= 0 || set <= 0 || setQt <= 0 || page <= 0 || pageQt <= 0) {
    return 0;  // a filter left some out
  }
  std::printf("typed character: %.1f us at 100 lines, %.1f us at 10,000; QPlainTextEdit %.1f us\n", typeSmall / 1000,
              typeLarge / 1000, typeQt / 1000);
  std::printf("1 MiB set: %.1f ms; QPlainTextEdit %.1f ms. Page Down: %.1f us; QPlainTextEdit %.1f us\n", set / 1e6,
              setQt / 1e6, page / 1000, pageQt / 1000);
  ratio("wheel notch 10,000 / 100 lines:", wheelLarge / wheelSmall, 1.5);
  ratio("typed character 10,000 / 100 lines:", typeLarge / typeSmall, 1.2);
  ratio("typed character / QPlainTextEdit's:", typeLarge / typeQt, 1.0);
  ratio("1 MiB of GBK set / QPlainTextEdit's:", set / setQt, 1.0);
  ratio("Page Down at 10,000 lines / QPlainTextEdit's:", page / pageQt, 1.0);
  return 0;
}
