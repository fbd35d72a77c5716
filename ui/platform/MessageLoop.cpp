#include "ui/platform/MessageLoop.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cassert>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "ui/platform/NativeWindow.h"
#include "ui/platform/PlatformState.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Testing.h"

namespace qingli::platform {
namespace {

// Win32 runs window timers no faster than this (USER_TIMER_MINIMUM).
constexpr unsigned kShortestTimer = 10;
// While a test clock is set, how often a timer looks whether that clock has reached its due time.
constexpr int kTestClockPoll = 2;

bool IsInput(std::uint32_t message) {
  return (message >= kFirstKeyMessage && message <= kLastKeyMessage) ||
         (message >= kFirstMouseMessage && message <= kLastMouseMessage);
}

void Arm(WindowRecord& record, TimerEntry& timer) {
  if (timer.qtTimerId != 0) record.native->StopQtTimer(timer.qtTimerId);
  timer.due = TickCount() + timer.period;
  timer.qtTimerId = record.native->StartQtTimer(S().clockOverride ? kTestClockPoll : static_cast<int>(timer.period));
}

void EndInnermostLoop(int exitCode) {
  State& state = S();
  if (state.loops.empty()) {
    state.pendingQuit = exitCode;
    return;
  }
  LoopRecord* loop = state.loops.back();
  loop->quit = true;
  loop->exitCode = exitCode;
  loop->loop.exit();
}

}  // namespace

void Run(LoopRecord& loop) {
  State& state = S();
  // As QGuiApplication::exec does: the application becomes the root that assistive technology reads, which also
  // lets Qt join the desktop's accessibility bus when a tool listens there.
  if (!std::exchange(state.accessibilityRooted, true)) QAccessible::setRootObject(&state.application);
  state.loops.push_back(&loop);
  loop.loop.exec();
  state.loops.erase(std::find(state.loops.begin(), state.loops.end(), &loop));
}

bool DroppedByModalLoop(Hwnd window, std::uint32_t message) {
  const LoopRecord* loop = S().Innermost();
  return loop != nullptr && loop->modal && window != loop->modalWindow && IsInput(message);
}

LResult Deliver(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
  WindowRecord* record = S().Find(window);
  if (record == nullptr) return 0;
  const std::shared_ptr<const WindowProc> proc = record->proc;  // it may replace itself while it runs
  return proc ? CallWindowProc(*proc, window, message, wParam, lParam) : DefWindowProc(window, message, wParam, lParam);
}

LResult SendMessage(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
  return OnUiThread([&] { return Deliver(window, message, wParam, lParam); });
}

bool PostMessage(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam) {
  State& state = S();
  if (!state.IsLive(window)) return false;
  // Every post goes through the one queue of the UI thread, so posts arrive in order; a window destroyed
  // meanwhile drops the message.
  QMetaObject::invokeMethod(
      &state.dispatcher,
      [=] {
        if (!DroppedByModalLoop(window, message)) Deliver(window, message, wParam, lParam);
      },
      Qt::QueuedConnection);
  return true;
}

void PostQuitMessage(int exitCode) {
  QMetaObject::invokeMethod(
      &S().dispatcher, [exitCode] { EndInnermostLoop(exitCode); }, Qt::QueuedConnection);
}

int RunMessageLoop() {
  State& state = S();
  if (state.pendingQuit) return *std::exchange(state.pendingQuit, std::nullopt);
  LoopRecord loop;
  Run(loop);
  return loop.exitCode;
}

namespace {

ModalEnd RunUntilGone(Hwnd window, bool modal) {
  State& state = S();
  if (!IsWindow(window)) return ModalEnd::kWindowGone;
  if (state.pendingQuit) {
    state.pendingQuit.reset();
    return ModalEnd::kQuit;
  }
  LoopRecord loop;
  loop.modal = modal;
  loop.modalWindow = window;
  Run(loop);
  return loop.quit ? ModalEnd::kQuit : ModalEnd::kWindowGone;
}

}  // namespace

ModalEnd RunModalLoop(Hwnd window) { return RunUntilGone(window, true); }

ModalEnd RunPopupLoop(Hwnd window) { return RunUntilGone(window, false); }

namespace detail {
void RunAndWaitOnUiThread(const std::function<void()>& work) {
  // A standard mutex and condition rather than Qt's blocking connection: the hand-back is then visible to the
  // thread sanitizer, which does not see inside Qt's own locks.
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  QMetaObject::invokeMethod(
      &S().dispatcher,
      [&] {
        work();
        const std::lock_guard lock(mutex);
        done = true;
        finished.notify_one();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(mutex);
  finished.wait(lock, [&] { return done; });
}
}  // namespace detail

void ProcessPendingMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void PauseProcessingMessages(int milliseconds) {
  if (milliseconds > 0) {
    QEventLoop pause;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &pause, &QEventLoop::quit);
    pause.exec();
  }
  ProcessPendingMessages();
}

std::uintptr_t SetTimer(Hwnd window, std::uintptr_t id, unsigned milliseconds, TimerProc routine) {
  return OnUiThread([&]() -> std::uintptr_t {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return 0;
    TimerEntry& timer = record->timers[id];
    timer.period = std::max(milliseconds, kShortestTimer);
    timer.routine = std::move(routine);
    Arm(*record, timer);
    return id;
  });
}

bool TimerDue(TimerEntry& timer) {
  if (!S().clockOverride) return true;
  const std::uint64_t now = TickCount();
  if (now < timer.due) return false;
  timer.due = now + timer.period;
  return true;
}

void RestartTimers() {
  for (auto& [handle, record] : S().windows) {
    for (auto& [id, timer] : record->timers) Arm(*record, timer);
  }
}

bool KillTimer(Hwnd window, std::uintptr_t id) {
  return OnUiThread([&] {
    WindowRecord* record = S().Find(window);
    if (record == nullptr) return false;
    const auto found = record->timers.find(id);
    if (found == record->timers.end()) return false;
    record->native->StopQtTimer(found->second.qtTimerId);
    record->timers.erase(found);
    return true;
  });
}

void FireTimer(Hwnd window, std::uintptr_t id) {
  WindowRecord* record = S().Find(window);
  if (record == nullptr) return;
  const auto found = record->timers.find(id);
  if (found == record->timers.end()) return;
  if (found->second.routine) {
    const TimerProc routine = found->second.routine;  // the routine may kill or reset its own timer
    routine(window, WM_TIMER, id, TickCount());
  } else {
    Deliver(window, WM_TIMER, id, 0);
  }
}

ManualClock::ManualClock(std::uint64_t start) : now_(start) {
  AssertUiThread();
  assert(!S().clockOverride && "one test clock at a time");
  SetClockForTesting([this] { return now_; });
}

ManualClock::~ManualClock() { SetClockForTesting({}); }

std::uint64_t ManualClock::Now() const { return now_; }

void ManualClock::Advance(std::uint64_t milliseconds) {
  State& state = S();
  const std::uint64_t end = now_ + milliseconds;
  for (;;) {
    // The timer that falls due first; a tie goes to the older window, then the smaller id.
    Hwnd window = 0;
    std::uintptr_t id = 0;
    std::uint64_t due = end + 1;
    for (const auto& [handle, record] : state.windows) {
      for (const auto& [timerId, timer] : record->timers) {
        if (timer.due < due) {
          window = handle;
          id = timerId;
          due = timer.due;
        }
      }
    }
    if (window == 0) break;
    now_ = std::max(now_, due);
    if (TimerDue(state.Find(window)->timers[id])) FireTimer(window, id);
    ProcessPendingMessages();
  }
  now_ = end;
  ProcessPendingMessages();
}

}  // namespace qingli::platform
