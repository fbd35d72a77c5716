// Messages across threads: a message sent from a worker and answered by the window's thread, and a posted message
// delivered, against a plain Qt queued call doing the same trip in the same run. Prints the ratios (target: ours
// within 1.5 times Qt's).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <cstdio>
#include <thread>

#include "bench/RatioReporter.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"
#include "ui/platform/Platform.h"
#include "ui/platform/Window.h"

namespace qingli {
namespace {

using namespace platform;

// Each timed iteration makes 1000 trips, so the reported time per iteration covers the whole batch
// and the items processed are iterations × 1000.
constexpr int kBatch = 1000;  // trips per iteration
// The window procedure answers only this message number and passes every other one to
// DefWindowProc.
constexpr std::uint32_t kProbe = WM_USER + 1;

// One window and one QObject shared by all four benchmarks; `handled` is atomic because the
// worker, the UI thread and the posting loops all read or bump it.
struct Target {
  Hwnd window = 0;
  QObject object;  // the baseline's receiver, on the UI thread
  std::atomic<int> handled = 0;

  Target() {
    // The procedure answers kProbe with wp + 1, so a send of i returns i + 1: the same value the
    // Qt baseline computes for its result.
    RegisterWindowClass({.name = "bench", .proc = [this](Hwnd w, std::uint32_t m, WParam wp, LParam lp) -> LResult {
                           if (m != kProbe) return DefWindowProc(w, m, wp, lp);
                           ++handled;
                           return static_cast<LResult>(wp + 1);
                         }});
    // The class "bench" must already be registered, so the window is created only after
    // RegisterWindowClass.
    window = CreateWindowEx(0, "bench", "bench", WS_POPUP, 0, 0, 10, 10, 0);
  }
};

Target& TheTarget() {
  // A function-local static, so it is built on the first benchmark's call, after main has
  // constructed Platform.
  static Target target;
  return target;
}

// Runs `work` on a worker while this (the UI) thread answers, until the worker is done.
template <typename Work>
void FromWorker(Work work) {
  std::atomic<bool> done = false;
  std::thread worker([&] {
    work();
    // `done` is set only after the last trip of `work`, so the UI thread keeps pumping events for
    // as long as the worker is waiting to be answered.
    done = true;
  });
  while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents);
  // By now `done` is true and the worker's work has ended; the join only waits for the thread to
  // exit.
  worker.join();
}

void SendFromWorker(benchmark::State& state) {
  Target& target = TheTarget();
  for (auto _ : state) {
    FromWorker([&] {
      // DoNotOptimize keeps each returned answer, so the sends are not dropped as unused.
      for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(SendMessage(target.window, kProbe, i, 0));
    });
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void QtBlockingCallFromWorker(benchmark::State& state) {
  Target& target = TheTarget();
  for (auto _ : state) {
    FromWorker([&] {
      for (int i = 0; i < kBatch; ++i) {
        LResult result = 0;
        // BlockingQueuedConnection makes the worker wait until the UI thread has run the lambda,
        // so capturing `result` and `i` by reference stays valid, and the trip mirrors a send and
        // its answer.
        QMetaObject::invokeMethod(
            &target.object,
            [&] {
              ++target.handled;
              result = i + 1;
            },
            Qt::BlockingQueuedConnection);
        benchmark::DoNotOptimize(result);
      }
    });
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void PostAndDeliver(benchmark::State& state) {
  Target& target = TheTarget();
  for (auto _ : state) {
    // Reset per iteration: the posts only queue their messages, and the loop below pumps events
    // until all 1000 have been handled.
    target.handled = 0;
    for (int i = 0; i < kBatch; ++i) PostMessage(target.window, kProbe, i, 0);
    while (target.handled < kBatch) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void QtQueuedCall(benchmark::State& state) {
  Target& target = TheTarget();
  for (auto _ : state) {
    // As in PostAndDeliver: the queued calls run only while the loop below pumps the event loop.
    target.handled = 0;
    for (int i = 0; i < kBatch; ++i) {
      QMetaObject::invokeMethod(
          &target.object, [&target] { ++target.handled; }, Qt::QueuedConnection);
    }
    while (target.handled < kBatch) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// UseRealTime measures wall-clock time, which includes the waits on the other thread; it also adds
// the "/real_time" suffix that main's lookups use.
BENCHMARK(SendFromWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtBlockingCallFromWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PostAndDeliver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(QtQueuedCall)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qingli

int main(int argc, char** argv) {
  // The offscreen platform is used unless the caller chose one, so the benchmark runs without a
  // display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qingli::platform::Platform platform(argc, argv);
  benchmark::Initialize(&argc, argv);
  qingli::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // The ratio is 0 when the Qt baseline did not run, for example because it was filtered out.
  const auto ratio = [&](const char* ours, const char* qt) {
    const double base = reporter.NanosecondsPerIteration(qt);
    return base > 0 ? reporter.NanosecondsPerIteration(ours) / base : 0.0;
  };
  const double sent = ratio("SendFromWorker/real_time", "QtBlockingCallFromWorker/real_time");
  const double posted = ratio("PostAndDeliver/real_time", "QtQueuedCall/real_time");
  // When either pair is incomplete, nothing is printed and the run still succeeds.
  if (sent <= 0 || posted <= 0) return 0;  // a filter left some out
  std::printf("\nsent from a worker and answered, ours / Qt's: %.2f (target <= 1.50) %s\n", sent,
              sent <= 1.5 ? "ok" : "ABOVE");
  std::printf("posted and delivered, ours / Qt's:           %.2f (target <= 1.50) %s\n", posted,
              posted <= 1.5 ? "ok" : "ABOVE");
  return 0;
}
