// What the desktop offers besides windows: the work area, the system's font names, the clipboard, the system
// message box, opening an address, and a millisecond clock. Tests replace the parts they must control.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/platform/Types.h"

namespace qingli::platform {

// The desktop area not taken by panels, in screen pixels.
Rect WorkArea();
void SetWorkAreaForTesting(std::optional<Rect> area);

// The face names of the system's menu, caption and message fonts (GBK), as the desktop reports them.
struct SystemFontNames {
  std::string menu;
  std::string caption;
  std::string message;
};
// Empty when the desktop reports none.
std::optional<SystemFontNames> SystemFonts();
void SetSystemFontsForTesting(std::optional<SystemFontNames> names);

// Milliseconds since an arbitrary start, monotonic (GetTickCount).
std::uint64_t TickCount();
// Replaces the clock (empty: the real one again). Window timers follow the clock in use: while a test clock is set,
// a timer fires once that clock has reached its due time (one period after it was set or last fired), however
// much real time has passed; every running timer starts again from now when the clock is replaced.
void SetClockForTesting(std::function<std::uint64_t()> clock);

// Opens an address (GBK) with the desktop's default handler.
void OpenAddress(const std::string& address);
void SetAddressOpenerForTesting(std::function<void(const std::string&)> opener);

// The desktop's alert sound for a message of `type` (an MB_ICON* value), as MessageBeep plays it.
void MessageBeep(unsigned type);
void SetBeepForTesting(std::function<void(unsigned)> beep);

// The clipboard's text as GBK; "" when it holds none, empty (no value) when it holds text GBK cannot hold, which
// a paste refuses with a message.
std::optional<std::string> ClipboardText();
void SetClipboardText(const std::string& text);

// The system message box, task-modal, run as RunModalDialog over `owner`. `flags` are MB_* values (buttons in the
// low nibble, icon in the next); an empty title shows "信息：". Returns the ID* value of the button pressed.
int SystemMessageBox(Hwnd owner, const std::string& text, const std::string& title, unsigned flags);

}  // namespace qingli::platform
