// The platform's state: the window registry, classes, loops and test overrides. Private to ui/platform.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Platform.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Window.h"

namespace qingli::platform {

class NativeWindow;

struct TimerEntry {
  int qtTimerId = 0;
  TimerProc routine;
  unsigned period = 0;    // milliseconds
  std::uint64_t due = 0;  // on TickCount(); read only while a test clock is set
};

struct WindowRecord {
  Hwnd handle = 0;
  std::string className;
  std::uint32_t classStyle = 0;
  std::string title;
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  Hwnd parent = 0;
  // Shared, so that a procedure that replaces itself stays alive until it returns.
  std::shared_ptr<const WindowProc> proc;
  std::map<std::string, std::intptr_t, std::less<>> properties;
  std::map<std::uintptr_t, TimerEntry> timers;
  QImage smallIcon;
  QImage bigIcon;
  int cursor = IDC_ARROW;
  bool enabled = true;
  bool zoomed = false;
  bool iconic = false;
  Rect normalRect;  // where restore puts the window
  bool trackingLeave = false;
  std::uint64_t raisedAt = 0;  // when it was last shown or activated: later ones lie above earlier ones
  bool imeEnabled = true;
  std::string imeResult;
  ImeComposition imeComposition;
  std::optional<Rect> caret;       // client pixels
  NativeWindow* native = nullptr;  // owned; deleted later, as it may be on the stack when the window dies
};

// One running message loop.
struct LoopRecord {
  QEventLoop loop;
  // A modal loop drops input for every platform window but modalWindow (for a dialog's loop: for all of them).
  bool modal = false;
  Hwnd modalWindow = 0;  // the loop ends when it goes
  Hwnd owner = 0;        // a dialog's owner: the loop ends when it goes
  bool quit = false;
  int exitCode = 0;
};

struct Platform::State {
  State(int& argc, char** argv);

  QApplication application;
  QObject dispatcher;  // lives on the UI thread; cross-thread calls are queued to it
  QElapsedTimer clockStart;

  std::map<Hwnd, std::unique_ptr<WindowRecord>> windows;  // handles grow, so this is creation order
  std::map<std::string, WindowClass, std::less<>> classes;
  Hwnd nextHandle = 0x10010;

  std::vector<LoopRecord*> loops;  // innermost last
  bool accessibilityRooted = false;
  std::optional<int> pendingQuit;

  Hwnd capture = 0;
  Hwnd active = 0;
  std::uint64_t nextRaise = 1;

  std::optional<Rect> workAreaOverride;
  std::optional<std::optional<SystemFontNames>> systemFontsOverride;
  std::function<std::uint64_t()> clockOverride;
  std::optional<Point> cursorOverride;
  std::function<void(const std::string&)> addressOpener;
  std::function<void(unsigned)> beep;

  // Live handles, readable from any thread (PostMessage).
  mutable std::mutex liveMutex;
  std::set<Hwnd> live;
  bool IsLive(Hwnd handle) const {
    const std::lock_guard lock(liveMutex);
    return live.count(handle) != 0;
  }
  void SetLive(Hwnd handle, bool isLive) {
    const std::lock_guard lock(liveMutex);
    if (isLive) {
      live.insert(handle);
    } else {
      live.erase(handle);
    }
  }

  WindowRecord* Find(Hwnd handle) {
    const auto found = windows.find(handle);
    return found == windows.end() ? nullptr : found->second.get();
  }
  // The innermost loop, nullptr when none runs.
  const LoopRecord* Innermost() const { return loops.empty() ? nullptr : loops.back(); }
};

using State = Platform::State;
inline State& S() { return Platform::Current(); }

// Runs `loop` as the innermost loop until it is told to end.
void Run(LoopRecord& loop);

// Whether a modal loop drops this message for this window.
bool DroppedByModalLoop(Hwnd window, std::uint32_t message);

// Delivers a message to the window's procedure (the one place where procedures are called).
LResult Deliver(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam);

// Puts the window above the others of its layer (WindowFromPoint).
void Raise(WindowRecord& record);

// Starts every window timer again from now, on the clock in use (a test clock was set or removed).
void RestartTimers();
// Whether the timer fires on this tick of its Qt timer: always on the real clock; on a test clock once that clock
// has reached the timer's due time, which then moves one period on.
bool TimerDue(TimerEntry& timer);
// One tick of the window's timer `id`: its routine, or WM_TIMER to the window's procedure.
void FireTimer(Hwnd window, std::uintptr_t id);

}  // namespace qingli::platform
