/*
 * Checks that DateText writes a month-and-day pair as the month, the GBK character 月 and the day,
 * with no zero padding.
 */
#include <gtest/gtest.h>

#include "app/UsageReport.h"
#include "common/Gbk.h"

namespace qingli {
namespace {

TEST(DateText, MonthThenDayWithoutLeadingZeros) {
  EXPECT_EQ(DateText({12, 9}), Gbk("12月9"));
  EXPECT_EQ(DateText({1, 31}), Gbk("1月31"));
  EXPECT_EQ(DateText({3, 1}), Gbk("3月1"));
}

}  // namespace
}  // namespace qingli
