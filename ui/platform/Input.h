// Input state: capture, keyboard focus and activation, key state, cursors, mouse-leave tracking and the input
// method's committed text.
#pragma once

#include <string>

#include "ui/platform/Types.h"

namespace qingli::platform {

// Sends all mouse input to the window until released. Returns the previous capture.
Hwnd SetCapture(Hwnd window);
bool ReleaseCapture();
Hwnd GetCapture();

// Activates the window and gives it the keyboard (WM_ACTIVATE, WM_SETFOCUS). Returns the previous focus.
Hwnd SetFocus(Hwnd window);
Hwnd GetFocus();
Hwnd GetActiveWindow();

// Negative (high bit set) while the key is down: VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON (1), VK_RBUTTON (2).
short GetKeyState(int virtualKey);

// The cursor shown over the window: an IDC_* value.
void SetCursor(Hwnd window, int cursorId);
int GetCursor(Hwnd window);
Point GetCursorPos();

// Asks for one WM_MOUSELEAVE when the mouse leaves the window. False for a dead window.
bool TrackMouseLeave(Hwnd window);

// The window's one tooltip tool: `text` (GBK) shows near the mouse after it has rested in `area` (client pixels)
// for the usual delay, and hides when the mouse leaves the area or presses. An empty text removes the tool.
void SetTooltipTool(Hwnd window, const Rect& area, const std::string& text);
// The text of the tooltip on screen now; empty when none shows.
std::string VisibleTooltip();

// The input method's committed text of the last WM_IME_COMPOSITION (GBK).
std::string ImeResultString(Hwnd window);
// Whether the window takes input-method text (ImmAssociateContext).
void EnableInputMethod(Hwnd window, bool enable);

}  // namespace qingli::platform
