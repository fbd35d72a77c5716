// Input state: capture, keyboard focus and activation, key state, cursors, mouse-leave tracking and the input
// method's committed text.
#pragma once

#include <optional>
#include <string>

#include "ui/platform/Types.h"

namespace qingli::platform {

// Sends all mouse input to the window until released. Returns the previous capture.
Hwnd SetCapture(Hwnd window);
bool ReleaseCapture();
Hwnd GetCapture();

// Activates the window and gives it the keyboard (WM_ACTIVATE, WM_SETFOCUS), and puts it above the others of its
// layer (SetForegroundWindow). Returns the previous focus. A press of a mouse button in a window that is not active
// activates it too, as on Windows, so that a popup that closes when it loses activation closes on a click outside
// it.
Hwnd SetFocus(Hwnd window);
Hwnd GetFocus();
Hwnd GetActiveWindow();

// Negative (high bit set) while the key is down: VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON (1), VK_RBUTTON (2).
short GetKeyState(int virtualKey);

// The cursor shown over the window: an IDC_* value.
void SetCursor(Hwnd window, int cursorId);
int GetCursor(Hwnd window);
// Where the mouse pointer is on the screen; a test sets it (empty: the real pointer again).
Point GetCursorPos();
void SetCursorPosForTesting(std::optional<Point> position);

// Asks for one WM_MOUSELEAVE when the mouse leaves the window. False for a dead window.
bool TrackMouseLeave(Hwnd window);

// The window's one tooltip tool: `text` (GBK) shows near the mouse after it has rested in `area` (client pixels)
// for the usual delay, and hides when the mouse leaves the area or presses. An empty text removes the tool.
void SetTooltipTool(Hwnd window, const Rect& area, const std::string& text);
// The text of the tooltip on screen now; empty when none shows.
std::string VisibleTooltip();

// The input method's committed text of the last WM_IME_COMPOSITION with GCS_RESULTSTR (GBK); it always holds
// a character outside ASCII, as an ASCII commit arrives as WM_CHAR.
std::string ImeResultString(Hwnd window);

// The composition (preedit) text the member is composing, to be shown at the caret until it is committed or
// cancelled (GBK; it is only shown, so a character GBK cannot hold shows as '?'), with the cursor inside it
// counted in characters. Empty when nothing is being composed. Each change arrives as WM_IME_COMPOSITION with
// GCS_COMPSTR; a commit first clears it.
struct ImeComposition {
  std::string text;
  int cursor = 0;
  friend bool operator==(const ImeComposition&, const ImeComposition&) = default;
};
ImeComposition ImeCompositionString(Hwnd window);

// Whether the window takes input-method text (ImmAssociateContext). While it does not, the input method is off:
// no composition and no committed text beyond plain ASCII, which still arrives as WM_CHAR.
void EnableInputMethod(Hwnd window, bool enable);
// Whether the window takes input-method text now; false for a dead window.
bool InputMethodEnabled(Hwnd window);

// The window's system caret: never drawn (the framework draws its own), it tells the input method where the text
// cursor is, so that it puts its candidate window there. One per window, in client pixels. False for a dead
// window; SetCaretPos also for a window without a caret.
bool CreateCaret(Hwnd window, int width, int height);
bool SetCaretPos(Hwnd window, Point position);
bool DestroyCaret(Hwnd window);
// The caret's rectangle; empty when the window has none.
std::optional<Rect> CaretRect(Hwnd window);

}  // namespace qingli::platform
