#include "common/Gbk.h"

#include <gtest/gtest.h>

namespace qingli {
namespace {

TEST(Gbk, ConvertsUtf8LiteralsToGbkBytes) {
  EXPECT_EQ(Gbk("青砾币"), "\xC7\xE0\xC0\xF9\xB1\xD2");
  EXPECT_EQ(Gbk("PV 42"), "PV 42");
  EXPECT_EQ(Gbk(""), "");
  EXPECT_EQ(GbkToUtf8("\xC7\xE0\xC0\xF9\xB1\xD2"), "青砾币");
}

TEST(Gbk, WideAndNarrowRoundTrip) {
  const std::string narrow = Gbk("公告：欢迎 to 青砾资源社区！");
  const std::u16string wide = ToWide(narrow);
  EXPECT_EQ(wide, u"公告：欢迎 to 青砾资源社区！");
  EXPECT_EQ(ToNarrow(wide), narrow);
}

TEST(Gbk, ReplacesWhatTheOtherSideCannotHold) {
  EXPECT_EQ(ToNarrow(u"a😀b"), "a?b");     // outside GBK, a surrogate pair gives one '?'
  EXPECT_EQ(ToNarrow(u"a\xD800"), "a?");  // a lone surrogate at the end
  EXPECT_EQ(ToWide("a\xFF"
                   "b"),
            u"a\uFFFDb");                  // not a GBK byte
  EXPECT_EQ(ToWide("a\xC7"), u"a\uFFFD");  // a lead byte cut off at the end
  EXPECT_EQ(Gbk("x\xE9y"), "x?y");         // broken UTF-8
}

TEST(IsUtf8, TellsWellFormedUtf8FromGbk) {
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_TRUE(IsUtf8("plain [ascii]"));
  EXPECT_TRUE(IsUtf8("当前 IP：[5.6.7.8] 😀"));
  EXPECT_FALSE(IsUtf8(Gbk("当前 IP：[5.6.7.8]")));
  EXPECT_FALSE(IsUtf8("\xC0\xAF")) << "an overlong form";
  EXPECT_FALSE(IsUtf8("\xED\xA0\x80")) << "a surrogate";
  EXPECT_FALSE(IsUtf8("\xF4\x90\x80\x80")) << "past U+10FFFF";
  EXPECT_FALSE(IsUtf8("\xE5\xBD")) << "cut short";
}

TEST(Gbk, ExactConversionRefusesWhatGbkCannotHold) {
  EXPECT_EQ(ToGbkExactly(u"青砾 coin"), Gbk("青砾 coin"));
  EXPECT_EQ(ToGbkExactly(u""), std::string());
  EXPECT_EQ(ToGbkExactly(u"a😀b"), std::nullopt);
  EXPECT_EQ(ToGbkExactly(u"가"), std::nullopt);  // Hangul has no GBK form
  EXPECT_EQ(ToGbkExactly(u"a\xD800"), std::nullopt);
}

}  // namespace
}  // namespace qingli
