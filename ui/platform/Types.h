// The value types of the platform layer, in the shapes the framework's window code expects.
#pragma once

#include <cstdint>

namespace qingli::platform {

// A native window. 0 is no window; a destroyed window's handle is never reused while the process runs.
using Hwnd = std::uintptr_t;
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Left, top, width, height.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool Contains(Point p) const { return p.x >= x && p.y >= y && p.x < Right() && p.y < Bottom(); }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The low and high 16-bit words of a message parameter, as mouse messages pack client coordinates.
constexpr LParam MakeLParam(int low, int high) {
  return static_cast<LParam>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(low)) |
                             (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}
constexpr int LowWord(std::intptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
constexpr int HighWord(std::intptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFF); }
// Signed coordinates, as GET_X_LPARAM and GET_Y_LPARAM read them.
constexpr int XFromLParam(LParam value) { return static_cast<std::int16_t>(value & 0xFFFF); }
constexpr int YFromLParam(LParam value) { return static_cast<std::int16_t>((value >> 16) & 0xFFFF); }

}  // namespace qingli::platform
