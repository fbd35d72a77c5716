// A platform window for tests that records the messages its procedure receives.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/platform/MessageLoop.h"
#include "ui/platform/Window.h"

namespace qingli::testing {

struct Received {
  std::uint32_t message;
  platform::WParam wParam;
  platform::LParam lParam;
};

// Pumps messages until `done` holds or `milliseconds` have passed; returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, int milliseconds = 2000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < milliseconds) {
    platform::ProcessPendingMessages();
    QThread::msleep(1);
  }
  return done();
}

// Pumps until no posted message waits: every message posted so far has been handled, and those that their handling
// posted in turn. Posts reach the UI thread through its one queue in the order posted (PostMessage, an element's
// invalidation and dispatch), so a marker posted now arrives after them; a round in which the marker was the only
// post handled leaves nothing behind. Timers and input are not waited for. False when posts still came after
// `milliseconds`.
inline bool PumpPosted(int milliseconds = 10000) {
  class PostCounter : public QObject {
   public:
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::MetaCall) ++posts;
      return false;
    }
    int posts = 0;
  } counter;
  QCoreApplication::instance()->installEventFilter(&counter);
  QElapsedTimer timer;
  timer.start();
  bool quiet = false;
  while (!quiet && timer.elapsed() < milliseconds) {
    const int before = counter.posts;
    const auto arrived = std::make_shared<bool>(false);  // a marker that comes too late finds it still there
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [arrived] { *arrived = true; }, Qt::QueuedConnection);
    if (!PumpUntil([&] { return *arrived; }, milliseconds)) break;
    quiet = counter.posts - before == 1;
  }
  QCoreApplication::instance()->removeEventFilter(&counter);
  return quiet;
}

// Pumps for a while, for checking that something does not happen within that time.
inline void PumpFor(int milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

class WindowProbe {
 public:
  // Creates a frameless window of the class "probe" at (x, y) with the given size; `extra` sees every message
  // first and may answer it (anything but nullopt ends the message).
  explicit WindowProbe(platform::Rect rect = {100, 100, 200, 150}, std::uint32_t exStyle = 0,
                       platform::Hwnd parent = 0) {
    platform::WindowClass windowClass;
    windowClass.name = "probe";
    windowClass.proc = [](platform::Hwnd window, std::uint32_t message, platform::WParam wParam,
                          platform::LParam lParam) { return platform::DefWindowProc(window, message, wParam, lParam); };
    platform::RegisterWindowClass(windowClass);
    handle = platform::CreateWindowEx(exStyle, "probe", "probe", platform::WS_POPUP, rect.x, rect.y, rect.width,
                                      rect.height, parent);
    previous = platform::SetWindowProc(
        handle, [this](platform::Hwnd window, std::uint32_t message, platform::WParam wParam, platform::LParam lParam) {
          received.push_back({message, wParam, lParam});
          if (hook) {
            const auto answer = hook(message, wParam, lParam);
            if (answer != -1) return answer;
          }
          return platform::CallWindowProc(previous, window, message, wParam, lParam);
        });
  }
  ~WindowProbe() { platform::DestroyWindow(handle); }
  WindowProbe(const WindowProbe&) = delete;
  WindowProbe& operator=(const WindowProbe&) = delete;

  // The messages received with this number, in order.
  std::vector<Received> Of(std::uint32_t message) const {
    std::vector<Received> found;
    for (const Received& r : received) {
      if (r.message == message) found.push_back(r);
    }
    return found;
  }
  // The numbers of the messages received that are in `interesting`, in order.
  std::vector<std::uint32_t> Sequence(const std::vector<std::uint32_t>& interesting) const {
    std::vector<std::uint32_t> sequence;
    for (const Received& r : received) {
      for (const std::uint32_t m : interesting) {
        if (r.message == m) sequence.push_back(m);
      }
    }
    return sequence;
  }

  platform::Hwnd handle = 0;
  platform::WindowProc previous;
  std::vector<Received> received;
  // Returns -1 to let the message go on.
  std::function<platform::LResult(std::uint32_t, platform::WParam, platform::LParam)> hook;
};

}  // namespace qingli::testing
