// The main window's title, and the member's account after it once he has logged in.
#pragma once

#include <string_view>

namespace qingli {

inline constexpr std::string_view kMainWindowTitle = "青砾资源社区   1.5 beta  - 正式版";  // UTF-8
inline constexpr std::string_view kLoggedInTitleSeparator = " id ";

}  // namespace qingli
