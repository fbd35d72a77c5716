// Messages and message loops: sending, posting, quitting, nested modal loops and window timers.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>

#include "ui/platform/Types.h"

namespace qingli::platform {

// Runs the window's procedure and returns its result. From another thread it waits until the UI thread has run it.
// 0 for a dead window.
LResult SendMessage(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam);

// Queues the message for the window's procedure; messages posted from one thread arrive in the order posted.
// False for a dead window. Any thread.
bool PostMessage(Hwnd window, std::uint32_t message, WParam wParam, LParam lParam);

// Ends the innermost message loop that runs when the request is handled (or the next one to start).
void PostQuitMessage(int exitCode);

// Runs until PostQuitMessage; returns its exit code.
int RunMessageLoop();

enum class ModalEnd { kWindowGone, kQuit };
// Runs until the window is gone, or a quit request (which this loop consumes). While it runs, mouse and keyboard
// input for any other window is dropped; their timers and painting go on.
ModalEnd RunModalLoop(Hwnd window);
// Runs until the window is gone, or a quit request (which this loop consumes), like RunModalLoop, but every window
// keeps its input: the loop of a popup that closes when the member turns to another window.
ModalEnd RunPopupLoop(Hwnd window);

// Handles what is waiting now, then returns (tests and busy loops).
void ProcessPendingMessages();
// Waits `milliseconds` while handling messages as they arrive, then handles what is waiting: the pause between an
// animation's frames, in which the window is drawn again when the X server asks (its first exposes come then).
void PauseProcessingMessages(int milliseconds);

// Window timers: every `milliseconds` the window receives WM_TIMER with wparam `id`, or, when a routine is given,
// the routine runs instead with (window, WM_TIMER, id, tick count). Setting an id again restarts it. Returns the id,
// 0 for a dead window. Any thread; the timer runs on the UI thread.
using TimerProc = std::function<void(Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t)>;
std::uintptr_t SetTimer(Hwnd window, std::uintptr_t id, unsigned milliseconds, TimerProc routine = {});
bool KillTimer(Hwnd window, std::uintptr_t id);

bool IsUiThread();

// Windows, elements and hosts live on the UI thread and are used only there; their operations assert it.
inline void AssertUiThread() { assert(IsUiThread() && "a window or element used off the UI thread"); }

namespace detail {
void RunAndWaitOnUiThread(const std::function<void()>& work);
}

// The one way from another thread to the UI thread: runs `work` there (when the UI thread next handles messages,
// in any loop, nested ones included), waits for it and returns its result. On the UI thread it runs at once. Hand
// over a whole piece of work; nothing it touches on the UI side should leave it as a pointer.
template <typename F>
auto OnUiThread(F&& work) -> std::invoke_result_t<F&> {
  using Result = std::invoke_result_t<F&>;
  if (IsUiThread()) return work();
  if constexpr (std::is_void_v<Result>) {
    detail::RunAndWaitOnUiThread([&] { work(); });
  } else {
    std::optional<Result> result;
    detail::RunAndWaitOnUiThread([&] { result.emplace(work()); });
    return std::move(*result);
  }
}

}  // namespace qingli::platform
