// What element code hears of the mouse and the keyboard: small read-only values that the host builds once from the
// window's message, with the real key state and the position in the element's own coordinates. The numbered
// events (WM_LBUTTONDOWN ... with their wparam and lparam) still reach HandleMessage and the registered handlers
// as before; these values are what a class's OnMouseDown, OnKey ... receive.
#pragma once

#include <QPointF>

#include <cstdint>
#include <optional>
#include <variant>

#include "ui/platform/Types.h"

namespace qingli::ui {

enum class MouseButton { kNone, kLeft, kRight };

class MouseEvent {
 public:
  // `keys`: the MK_* bits of the message; `windowPosition` in the window's client pixels.
  MouseEvent(std::uint32_t code, QPointF windowPosition, std::uintptr_t keys, bool doubleClick = false,
             int wheelDelta = 0)
      : code_(code), window_(windowPosition), keys_(keys), doubleClick_(doubleClick), wheelDelta_(wheelDelta) {}

  std::uint32_t Code() const { return code_; }
  // In the element's own coordinates: (0, 0) is its top-left corner.
  QPointF Position() const { return window_ - origin_; }
  QPointF WindowPosition() const { return window_; }
  // The button that went down or up; kNone for a move or the wheel.
  MouseButton Button() const;
  bool LeftHeld() const;
  bool RightHeld() const;
  bool Shift() const;
  bool Ctrl() const;
  bool DoubleClick() const { return doubleClick_; }
  // Multiples of 120 per notch; positive away from the user.
  int WheelDelta() const { return wheelDelta_; }

  // The same event seen from an element whose top-left corner is at `origin` (window pixels).
  MouseEvent RelativeTo(QPointF origin) const {
    MouseEvent event = *this;
    event.origin_ = origin;
    return event;
  }

 private:
  std::uint32_t code_;
  QPointF window_;
  QPointF origin_;
  std::uintptr_t keys_;
  bool doubleClick_;
  int wheelDelta_;
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

class KeyEvent {
 public:
  // `key`: the virtual key (key messages) or the UTF-16 unit (character messages).
  KeyEvent(std::uint32_t code, int key, platform::LParam lParam, Modifiers modifiers)
      : code_(code), key_(key), lParam_(lParam), modifiers_(modifiers) {}

  std::uint32_t Code() const { return code_; }
  bool IsCharacter() const;
  bool IsRelease() const;
  // The virtual key of a key message, 0 for a character.
  int Key() const { return IsCharacter() ? 0 : key_; }
  // The character of a WM_CHAR or WM_SYSCHAR, 0 for a key.
  char16_t Character() const { return IsCharacter() ? static_cast<char16_t>(key_) : u'\0'; }
  int RepeatCount() const { return static_cast<int>(lParam_ & 0xFFFF); }
  // The message's lparam as it came: the repeat count, the scan code and the flags.
  platform::LParam Data() const { return lParam_; }
  bool Shift() const { return modifiers_.shift; }
  bool Ctrl() const { return modifiers_.ctrl; }
  bool Alt() const { return modifiers_.alt; }

 private:
  std::uint32_t code_;
  int key_;
  platform::LParam lParam_;
  Modifiers modifiers_;
};

using InputEvent = std::variant<MouseEvent, KeyEvent>;

// The value a numbered mouse or key event stands for, read from its numbers alone (mouse positions in window
// pixels, a wheel's in screen pixels unless `window` is given to convert it); none for other codes. The host adds
// what the numbers lose (the key state of a captured press or a double click).
std::optional<InputEvent> InputEventOf(std::uint32_t code, platform::WParam wParam, platform::LParam lParam,
                                       platform::Hwnd window = 0);

}  // namespace qingli::ui
