// What the main window's pages draw their text with.
#pragma once

namespace qingli {

// The face of the pages' buttons, lines and list (GBK-converted where it is used).
inline constexpr const char* kPageFont = "微软雅黑";

}  // namespace qingli
