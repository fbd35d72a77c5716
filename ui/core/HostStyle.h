// Names for the numbers a host is set up with. The values are those the window's users have always passed and
// read, so they stay as they are.
#pragma once

namespace qingli::ui {

// The caption parts and the frame a host draws; a set of bits.
enum class HostStyle : int {
  kNone = 0,
  kIcon = 1,
  kTitle = 2,
  kClose = 4,
  kMaximize = 8,
  kMinimize = 16,
  kButton1 = 32,  // 32 to 256: the application's own caption buttons
  kButton2 = 64,
  kButton3 = 128,
  kButton4 = 256,
  kDropShadow = 512,
  kFromWindow = 1024,  // maximize and minimize as the window's own style has them
};

constexpr HostStyle operator|(HostStyle a, HostStyle b) {
  return static_cast<HostStyle>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr HostStyle operator&(HostStyle a, HostStyle b) {
  return static_cast<HostStyle>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr HostStyle operator~(HostStyle a) { return static_cast<HostStyle>(~static_cast<int>(a)); }
constexpr HostStyle& operator|=(HostStyle& a, HostStyle b) { return a = a | b; }
// Whether any of `bits` is set.
constexpr bool Has(HostStyle style, HostStyle bits) { return (static_cast<int>(style) & static_cast<int>(bits)) != 0; }

// What a caption button does; each role is also the style bit that asks for the button.
enum class CaptionRole : int {
  kClose = 4,
  kMaximize = 8,
  kMinimize = 16,
  kButton1 = 32,
  kButton2 = 64,
  kButton3 = 128,
  kButton4 = 256,
};
constexpr HostStyle StyleOf(CaptionRole role) { return static_cast<HostStyle>(static_cast<int>(role)); }

// Where InvalidateRect puts a rectangle.
enum class InvalidateMode : int {
  kQueueLast = 0,
  kNow = 1,
  kQueueFirst = 2,
};

// How a window shows: a fade, a wipe from one side, or a zoom in.
enum class ShowEffect : int {
  kNone = 0,
  kFade = 1,
  kWipeFromLeft = 3,
  kWipeFromRight = 4,
  kWipeFromTop = 5,
  kWipeFromBottom = 6,
  kZoom = 7,
};

// How a window closes: a fade, growing then shrinking, a wipe that keeps one side, or shrinking.
enum class CloseEffect : int {
  kNone = 0,
  kFade = 1,
  kGrowThenShrink = 2,
  kWipeToRight = 3,
  kWipeToLeft = 4,
  kWipeToBottom = 5,
  kWipeToTop = 6,
  kShrink = 7,
};

}  // namespace qingli::ui
