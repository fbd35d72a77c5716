// The host's element tree and composition:
// - creating N elements in one host and destroying them, at 100, 1,000 and 10,000: the time per element at 1,000
//   and at 10,000 over that at 100 (composing a dirty rectangle looks only at the elements near it: target at
//   most 1.1). The elements lie side by side in a square block, none over another, in a window that holds 10,000
//   of them, so that each has the same neighbours and costs the same to draw and compose at every count: only the
//   host's bookkeeping could grow;
// - recomposing the dirty rectangle of one 100 x 30 element against recomposing the whole 494 x 441 window with 40
//   elements (target at most 0.2).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "assets/Assets.h"
#include "bench/RatioReporter.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Platform.h"

namespace qingli {
namespace {

using namespace ui;

// An element that paints itself in one colour.
class Swatch final : public ExElement {
 public:
  ~Swatch() override { Destroy(); }
  LResult HandleMessage(std::uint32_t code, WParam, LParam) override {
    if (code == platform::WM_PAINT) Paint();
    return -1;
  }

 protected:
  void PaintContent(ElementPaintContext& context) override {
    context.painter->fillRect(context.rect, QColor(40, 120, 200, 220));
  }
};

// Elements 10 x 10, 11 pixels apart, in a square block of up to kPerRow a side.
constexpr int kPerRow = 100;

struct Window {
  Hwnd window;
  ExHostWindow host;
  explicit Window(int width = 494, int height = 441)
      : window(CreateFrameworkWindow({.x = 0, .y = 0, .width = width, .height = height})) {
    HostOptions options;
    options.backgroundImage = assets::BackgroundWhite();
    options.styleFlags =
        ui::HostStyle::kIcon | ui::HostStyle::kTitle | ui::HostStyle::kClose | ui::HostStyle::kMinimize;
    options.layeredAlpha = 250;
    host.Create(window, options);
  }
  ~Window() { platform::DestroyWindow(window); }
};

void CreateAndDestroy(benchmark::State& state) {
  Window window(20 + kPerRow * 11, 50 + kPerRow * 11);
  const int count = static_cast<int>(state.range(0));
  const int perRow = static_cast<int>(std::ceil(std::sqrt(count)));
  for (auto _ : state) {
    std::vector<std::unique_ptr<Swatch>> elements;
    elements.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      elements.push_back(std::make_unique<Swatch>());
      elements.back()->Create(window.window, QRectF(10 + (i % perRow) * 11, 40 + (i / perRow) * 11, 10, 10),
                              kKindLabel);
    }
    for (auto& element : elements) element->Destroy();
    platform::ProcessPendingMessages();
  }
  state.SetItemsProcessed(state.iterations() * count);
}

struct Composed {
  Window window;
  std::vector<std::unique_ptr<Swatch>> elements;
  Composed() {
    for (int i = 0; i < 40; ++i) {
      elements.push_back(std::make_unique<Swatch>());
      elements.back()->Create(window.window, QRectF(20 + (i % 4) * 115, 40 + (i / 4) * 38, 100, 30), kKindLabel);
    }
    platform::ProcessPendingMessages();
  }
};

void RecomposeOneElement(benchmark::State& state) {
  Composed composed;
  const QRectF dirty = composed.elements[17]->Bounds();
  for (auto _ : state) composed.window.host.ComposeRect(dirty, false);
}

void RecomposeWholeWindow(benchmark::State& state) {
  Composed composed;
  for (auto _ : state) composed.window.host.ComposeRect(QRectF(0, 0, 494, 441), false);
}

// Three times each: the ratios take the fastest of the three (RatioReporter), as the machine may be busy.
BENCHMARK(CreateAndDestroy)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(RecomposeOneElement)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(RecomposeWholeWindow)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace
}  // namespace qingli

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qingli::platform::Platform platform(argc, argv);
  qingli::ui::Framework framework;
  benchmark::Initialize(&argc, argv);
  qingli::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double small = reporter.NanosecondsPerIteration("CreateAndDestroy/100") / 100;
  const double large = reporter.NanosecondsPerIteration("CreateAndDestroy/1000") / 1000;
  const double largest = reporter.NanosecondsPerIteration("CreateAndDestroy/10000") / 10000;
  const double one = reporter.NanosecondsPerIteration("RecomposeOneElement");
  const double whole = reporter.NanosecondsPerIteration("RecomposeWholeWindow");
  if (small <= 0 || large <= 0 || largest <= 0 || one <= 0 || whole <= 0) return 0;  // a filter left some out
  std::printf("\nper element created and destroyed: %.1f us at 100, %.1f us at 1,000, %.1f us at 10,000\n",
              small / 1000, large / 1000, largest / 1000);
  std::printf("1,000 / 100 per element:        %.2f (target <= 1.10) %s\n", large / small,
              large / small <= 1.1 ? "ok" : "ABOVE");
  std::printf("10,000 / 100 per element:       %.2f (target <= 1.10) %s\n", largest / small,
              largest / small <= 1.1 ? "ok" : "ABOVE");
  std::printf("one element / the whole window: %.3f (target <= 0.20) %s\n", one / whole,
              one / whole <= 0.2 ? "ok" : "ABOVE");
  return 0;
}
