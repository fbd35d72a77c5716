// The edit:
// - one wheel notch (repaint of the visible lines) in a multi-line edit of 100 and of 10,000 lines: the time at
//   10,000 over the time at 100 (only the lines the box shows are drawn: target at most 1.5);
// - typing one character at the end of such an edit: every change measures the text again, so this grows with
//   the lines; printed for reference.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/RatioReporter.h"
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

struct EditWindow {
  Hwnd window = CreateFrameworkWindow({.x = 0, .y = 0, .width = 400, .height = 330});
  ExHostWindow host;
  Edit edit;
  explicit EditWindow(int lines) {
    HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    options.styleFlags = HostStyle::kNone;
    host.Create(window, options);
    std::string text;
    for (int i = 1; i <= lines; ++i) text += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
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
};

void WheelNotch(benchmark::State& state) {
  EditWindow edit(static_cast<int>(state.range(0)));
  edit.Wheel(-10);
  int direction = 1;
  for (auto _ : state) {
    edit.Wheel(direction);
    direction = -direction;
  }
}

void TypeCharacter(benchmark::State& state) {
  EditWindow edit(static_cast<int>(state.range(0)));
  edit.edit.Text(edit.edit.Text(), true);
  for (auto _ : state) {
    platform::SendMessage(edit.window, platform::WM_CHAR, 'x', 1);
    state.PauseTiming();
    platform::SendMessage(edit.window, platform::WM_KEYDOWN, platform::VK_BACK, 1);
    state.ResumeTiming();
  }
}

BENCHMARK(WheelNotch)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypeCharacter)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qingli

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qingli::platform::Platform platform(argc, argv);
  qingli::ui::Framework framework;
  benchmark::Initialize(&argc, argv);
  qingli::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double wheelSmall = reporter.NanosecondsPerIteration("WheelNotch/100");
  const double wheelLarge = reporter.NanosecondsPerIteration("WheelNotch/10000");
  const double typeSmall = reporter.NanosecondsPerIteration("TypeCharacter/100");
  const double typeLarge = reporter.NanosecondsPerIteration("TypeCharacter/10000");
  if (wheelSmall <= 0 || typeSmall <= 0) return 0;  // a filter left some out
  std::printf("\nwheel notch 10,000 / 100 lines:    %.2f (target <= 1.50) %s\n", wheelLarge / wheelSmall,
              wheelLarge / wheelSmall <= 1.5 ? "ok" : "ABOVE");
  std::printf("typed character 10,000 / 100 lines: %.1f (the whole text is measured again; for reference)\n",
              typeLarge / typeSmall);
  return 0;
}
