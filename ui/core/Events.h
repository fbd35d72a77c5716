// The framework's own messages and element events (codes from 10240 up); element events also use the window
// messages the host forwards (WM_LBUTTONDOWN ...).
#pragma once

#include <cstdint>

namespace qingli::ui {

inline constexpr std::uint32_t EXM_SETFOCUS = 10240;
inline constexpr std::uint32_t EXM_KILLFOCUS = 10241;
inline constexpr std::uint32_t EXM_MOUSEENTER = 10242;
inline constexpr std::uint32_t EXM_MOUSELEAVE = 10243;
inline constexpr std::uint32_t EXM_CLICK = 10244;
inline constexpr std::uint32_t EXM_RESIZED = 10245;
inline constexpr std::uint32_t EXM_HIDDEN = 10246;
inline constexpr std::uint32_t EXM_SHOWN = 10247;
inline constexpr std::uint32_t EXM_TRANSITIONPAINT = 10248;
inline constexpr std::uint32_t EXM_WANTPRESS = 10250;
inline constexpr std::uint32_t EXM_SETMNEMONIC = 10251;
inline constexpr std::uint32_t EXM_PRESENT = 10253;
inline constexpr std::uint32_t EXM_DISABLEDLOOK = 10254;
inline constexpr std::uint32_t EXM_INVALIDATE = 10256;
inline constexpr std::uint32_t EXM_MOVED = 10257;
inline constexpr std::uint32_t EXM_DISPATCH = 10258;
inline constexpr std::uint32_t EXM_QUERYFOCUS = 10260;
inline constexpr std::uint32_t EXM_ALPHACHANGED = 10261;
inline constexpr std::uint32_t EXM_PREPAINT = 10262;
inline constexpr std::uint32_t EXM_TRANSITIONSTART = 10263;
inline constexpr std::uint32_t EXM_TRANSITIONDONE = 10264;

// The wparam of the WM_LBUTTONDOWN that stands for a double click.
inline constexpr std::uintptr_t kDoubleClickMark = 10086;

// Element kinds.
inline constexpr int kKindCaptionButton = 1;
inline constexpr int kKindTextElement = 2;
inline constexpr int kKindLabel = 3;
inline constexpr int kKindPicture = 4;
inline constexpr int kKindButton = 7;
inline constexpr int kKindList = 8;
inline constexpr int kKindEdit = 9;
inline constexpr int kKindComboBox = 15;
inline constexpr int kKindScrollBar = 19;
inline constexpr int kKindMenuItem = 20;
inline constexpr int kKindGlintButton = 23;

}  // namespace qingli::ui
