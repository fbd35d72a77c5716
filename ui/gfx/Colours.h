// The colours several parts of the framework draw with, as application colours 0x00BBGGRR (what ToArgb takes).
#pragma once

#include <cstdint>

namespace qingli::ui {

inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0x000000;

}  // namespace qingli::ui
