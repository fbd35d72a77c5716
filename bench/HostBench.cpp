// The host's element tree and composition:
// - creating N elements in one host and destroying them, at 100 and 1,000: the time per element at 1,000 over
//   that at 100 (no chain walks that grow with the tree: target at most 1.3);
// - recomposing the dirty rectangle of one 100 x 30 element against recomposing the whole 494 x 441 window with 40
//   elements (target at most 0.2).

#include <benchmark/benchmark.h>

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

struct Window {
  Hwnd window = CreateFrameworkWindow({.x = 0, .y = 0, .width = 494, .height = 441});
  ExHostWindow host;
  Window() {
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
  Window window;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<std::unique_ptr<Swatch>> elements;
    elements.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      elements.push_back(std::make_unique<Swatch>());
      elements.back()->Create(window.window, QRectF(10 + (i % 40) * 11, 40 + (i / 40) % 36 * 11, 10, 10), kKindLabel);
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

BENCHMARK(CreateAndDestroy)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(RecomposeOneElement)->Unit(benchmark::kMicrosecond);
BENCHMARK(RecomposeWholeWindow)->Unit(benchmark::kMicrosecond);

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
  const double one = reporter.NanosecondsPerIteration("RecomposeOneElement");
  const double whole = reporter.NanosecondsPerIteration("RecomposeWholeWindow");
  if (small <= 0 || one <= 0 || whole <= 0) return 0;  // a filter left some out
  std::printf("\nper element created and destroyed: %.1f us at 100, %.1f us at 1,000\n", small / 1000, large / 1000);
  std::printf("1,000 / 100 per element:        %.2f (target <= 1.30) %s\n", large / small,
              large / small <= 1.3 ? "ok" : "ABOVE");
  std::printf("one element / the whole window: %.3f (target <= 0.20) %s\n", one / whole,
              one / whole <= 0.2 ? "ok" : "ABOVE");
  return 0;
}
