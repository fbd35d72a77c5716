// The announcement line's movement: one pixel left per step; once its left edge reaches -512 it comes back in
// from 512.
#pragma once

#include "ui/elements/label/Label.h"

namespace qingli {

inline constexpr int kMarqueeStart = 5;
inline constexpr int kMarqueeWrapLeft = -512;
inline constexpr int kMarqueeWrapRight = 512;

void MarqueeStep(ui::Label& line);

}  // namespace qingli
