// What playing an animated picture costs the UI thread: one timer tick of the gallery's 24 x 24 loading animation
// (the next GIF frame read, drawn and composed into the window) against repainting a still picture of the same
// size (drawn and composed, nothing to read). Prints their ratio (target at most 3: reading a frame costs no more
// than twice the drawing) and the share of one core the animation takes at its 80 ms per frame.

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <cstdio>
#include <vector>

#include "assets/Assets.h"
#include "bench/RatioReporter.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/picture/Picture.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"
#include "ui/platform/Platform.h"

namespace qingli {
namespace {

using namespace ui;

struct Window {
  Hwnd window = CreateFrameworkWindow({.x = 0, .y = 0, .width = 494, .height = 441});
  ExHostWindow host;
  Window() {
    HostOptions options;
    options.backgroundImage = assets::BackgroundWhite();
    options.layeredAlpha = 250;
    host.Create(window, options);
  }
  ~Window() { platform::DestroyWindow(window); }
};

// The animation's first frame as a PNG.
std::vector<std::uint8_t> StillPng() {
  const Image gif = LoadImageFromMemory(assets::LoadingAnimation(), false, false);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  gif.Bitmap().save(&buffer, "PNG");
  return {png.begin(), png.end()};
}

void AnimationTick(benchmark::State& state) {
  Window window;
  Picture picture;
  picture.Create(window.window, QRectF(440, 403, 24, 24), assets::LoadingAnimation());
  const auto id = static_cast<WParam>(picture.Handle().Value());
  for (auto _ : state) DispatchEvent(picture.Handle(), platform::WM_TIMER, id, 0);
  platform::ProcessPendingMessages();
}

void StillRepaint(benchmark::State& state) {
  Window window;
  Picture picture;
  picture.Create(window.window, QRectF(440, 403, 24, 24), StillPng());
  for (auto _ : state) picture.Draw();
  platform::ProcessPendingMessages();
}

BENCHMARK(AnimationTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(StillRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qingli

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qingli::platform::Platform platform(argc, argv);
  qingli::ui::Framework framework;
  benchmark::Initialize(&argc, argv);
  qingli::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  const double tick = reporter.NanosecondsPerIteration("AnimationTick");
  const double still = reporter.NanosecondsPerIteration("StillRepaint");
  if (tick <= 0 || still <= 0) return 0;  // a filter left one out
  std::printf("\nanimation tick / still repaint: %.2f (target <= 3.00) %s\n", tick / still,
              tick / still <= 3.0 ? "ok" : "ABOVE");
  std::printf("the animation at 80 ms a frame: %.3f %% of one core\n", 100.0 * tick / 80e6);
  return 0;
}
