/*
 * Steps one pixel left; equality catches -512 since steps are single pixels.
 */
#include "app/Marquee.h"

namespace qingli {

void MarqueeStep(ui::Label& line) {
  line.Left(line.Left() - 1);
  if (line.Left() == kMarqueeWrapLeft) line.Left(kMarqueeWrapRight);
}

}  // namespace qingli
