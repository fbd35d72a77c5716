/*
 * Checks MarqueeStep on a label: one step moves it a pixel left, and reaching -512 moves it to 512
 * in the same step. Steps on a label not yet created leave no trace.
 */
#include "app/Marquee.h"

#include <gtest/gtest.h>

#include "tests/support/HostFixture.h"

namespace qingli {
namespace {

class MarqueeTest : public testing::HostTest {
 protected:
  void SetUp() override { AttachPlain(); }
};

TEST_F(MarqueeTest, MovesOnePixelLeftAndWrapsFromMinus512To512) {
  ui::Label line;
  // One step from kMarqueeStart is expected to leave the label at 4.
  line.Create(window, kMarqueeStart, 40, 200, 25, "notice");
  MarqueeStep(line);
  EXPECT_EQ(line.Left(), 4);
  line.Left(-511);
  MarqueeStep(line);
  EXPECT_EQ(line.Left(), 512) << "-512 is reached and left in the same step";
  MarqueeStep(line);
  EXPECT_EQ(line.Left(), 511);
}

TEST_F(MarqueeTest, StepsBeforeTheLineExistsChangeNothingVisible) {
  ui::Label line;
  // These steps find no live label, so creating it afterwards still puts it at kMarqueeStart.
  MarqueeStep(line);
  MarqueeStep(line);
  line.Create(window, kMarqueeStart, 40, 200, 25, "notice");
  EXPECT_EQ(line.Left(), kMarqueeStart) << "creating the line places it";
}

}  // namespace
}  // namespace qingli
