// The handle of an element: a number that stays valid while the element is live and is never reused. It is a type
// of its own so that it cannot be mixed up with a window handle; the none handle is 0.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <ostream>

namespace qingli::ui {

class ElementHandle {
  struct ZeroLiteral;

 public:
  constexpr ElementHandle() = default;
  // Only the literal 0 converts implicitly: it means no element, as in `parent == 0` or `return 0;`.
  constexpr ElementHandle(ZeroLiteral*) {}
  constexpr explicit ElementHandle(std::uintptr_t value) : value_(value) {}

  // The number, for the places that carry a handle in an event's wParam or lParam, or as a timer id.
  constexpr std::uintptr_t Value() const { return value_; }
  constexpr bool IsNone() const { return value_ == 0; }
  constexpr explicit operator bool() const { return value_ != 0; }

  friend constexpr bool operator==(ElementHandle, ElementHandle) = default;
  friend constexpr auto operator<=>(ElementHandle, ElementHandle) = default;

 private:
  std::uintptr_t value_ = 0;
};

inline std::ostream& operator<<(std::ostream& out, ElementHandle handle) {
  return out << "element 0x" << std::hex << handle.Value() << std::dec;
}

// For GoogleTest's messages.
inline void PrintTo(ElementHandle handle, std::ostream* out) { *out << handle; }

}  // namespace qingli::ui

template <>
struct std::hash<qingli::ui::ElementHandle> {
  std::size_t operator()(qingli::ui::ElementHandle handle) const noexcept {
    return std::hash<std::uintptr_t>{}(handle.Value());
  }
};
