/*
 * Turns a window's numbered mouse and key messages into the MouseEvent and KeyEvent values that
 * element code receives, and answers the questions those values ask of their stored message code
 * and MK_* bits. InputEventOf reads the position from lparam and the key bits from the low word of
 * wparam. For key messages it samples the live modifier state.
 */
#include "ui/core/InputEvents.h"

#include "ui/core/Events.h"
#include "ui/platform/Input.h"
#include "ui/platform/Messages.h"
#include "ui/platform/Window.h"

namespace qingli::ui {

using namespace platform;

// The down, up and double-click codes of a button all map to that button; moves and the wheel fall
// to kNone.
MouseButton MouseEvent::Button() const {
  switch (code_) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
      return MouseButton::kLeft;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return MouseButton::kRight;
    default:
      return MouseButton::kNone;
  }
}

// For a double click, InputEventOf stores only MK_LBUTTON, so Shift and Ctrl then read false.
bool MouseEvent::LeftHeld() const { return (keys_ & MK_LBUTTON) != 0; }
bool MouseEvent::RightHeld() const { return (keys_ & MK_RBUTTON) != 0; }
bool MouseEvent::Shift() const { return (keys_ & MK_SHIFT) != 0; }
bool MouseEvent::Ctrl() const { return (keys_ & MK_CONTROL) != 0; }

bool KeyEvent::IsCharacter() const { return code_ == WM_CHAR || code_ == WM_SYSCHAR; }
bool KeyEvent::IsRelease() const { return code_ == WM_KEYUP || code_ == WM_SYSKEYUP; }

std::optional<InputEvent> InputEventOf(std::uint32_t code, WParam wParam, LParam lParam, Hwnd window) {
  // Mouse messages carry client coordinates here; the wheel carries screen coordinates, converted
  // below when a window is given.
  const QPointF at(XFromLParam(lParam), YFromLParam(lParam));
  switch (code) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      // The press that stands for a double click carries the mark instead of the key state.
      const bool doubleClick = code == WM_LBUTTONDOWN && wParam == kDoubleClickMark;
      // The high word of wparam is dropped; only the MK_* bits in the low word are kept.
      const WParam keys = doubleClick ? MK_LBUTTON : wParam & 0xFFFF;
      return MouseEvent(code, at, keys, doubleClick);
    }
    case WM_MOUSEWHEEL: {
      QPointF position = at;
      if (window != 0) {
        // The position is truncated to whole pixels before conversion.
        const Point client = ScreenToClient(window, {static_cast<int>(at.x()), static_cast<int>(at.y())});
        position = QPointF(client.x, client.y);
      }
      // Read as signed 16 bits, so a high word of 0xFF88 becomes -120, one notch towards the user.
      const auto delta = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
      return MouseEvent(code, position, wParam & 0xFFFF, false, delta);
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR: {
      // The modifiers come from GetKeyState when this runs, not from the message. The SYS codes
      // count as Alt whatever the Alt key's state says.
      const Modifiers modifiers{
          GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
          GetKeyState(VK_MENU) < 0 || code == WM_SYSKEYDOWN || code == WM_SYSKEYUP || code == WM_SYSCHAR};
      return KeyEvent(code, static_cast<int>(wParam), lParam, modifiers);
    }
    default:
      return std::nullopt;
  }
}

}  // namespace qingli::ui
