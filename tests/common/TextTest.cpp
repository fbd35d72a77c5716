#include "common/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "common/Gbk.h"

namespace qingli {
namespace {

TEST(JoinText, JoinsAnyNumberOfTextsAndTreatsAbsentOnesAsEmpty) {
  const char* absent = nullptr;
  const std::string owned = "b";
  EXPECT_EQ(JoinText(), "");
  EXPECT_EQ(JoinText("a", owned, std::string_view("c"), absent, "d"), "abcd");
  EXPECT_EQ(JoinText(absent), "");
}

TEST(TextToNumber, ReadsTheLeadingInteger) {
  struct Case {
    const char* utf8;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"41", 41},
      {"  -7", -7},
      {"\t+12abc", 12},
      {"００４２", 42},  // full-width digits
      {"－５", -5},      // full-width minus
      {"＋３元", 3},     // full-width plus, then a Chinese character
      {" ３ 4", 3},      // the digits stop at the blank
      {"", 0},
      {"abc", 0},
      {"-", 0},
      {"青砾币5", 0},  // no leading digits
      {"- 5", 0},      // a sign must touch its digits
      {"0041", 41},
      {"99999999999999999999", std::numeric_limits<std::int64_t>::max()},
      {"-99999999999999999999", std::numeric_limits<std::int64_t>::min()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextToNumber(Gbk(c.utf8)), c.expected) << "for \"" << c.utf8 << "\"";
  }
}

TEST(NumberToText, WritesPlainDecimal) {
  EXPECT_EQ(NumberToText(0), "0");
  EXPECT_EQ(NumberToText(42), "42");
  EXPECT_EQ(NumberToText(-1), "-1");
  EXPECT_EQ(TextToNumber(NumberToText(std::numeric_limits<std::int64_t>::min())),
            std::numeric_limits<std::int64_t>::min());
}

TEST(ExtractBetween, CutsBetweenTheFirstStartAndTheNextEnd) {
  struct Case {
    const char* text;
    const char* start;
    const char* end;
    std::size_t from;
    bool insensitive;
    const char* expected;
  };
  const Case cases[] = {
      {"abc[x]def[y]", "[", "]", 1, false, "x"},
      {"abc", "[", "]", 1, false, ""},
      {"abc[x", "[", "]", 1, false, ""},          // no end marker
      {"abc]x[", "[", "]", 1, false, ""},         // the end only before the start
      {"abc[x]def[y]", "[", "]", 6, false, "y"},  // searching from a later position
      {"[]", "[", "]", 1, false, ""},
      {"您的IP是：[5.6.7.8] 来自：北京", "[", "]", 1, false, "5.6.7.8"},
      {"<B>1.2.3.4</b>", "<b>", "</B>", 1, true, "1.2.3.4"},
      {"<B>1.2.3.4</b>", "<b>", "</B>", 1, false, ""},
      {"say \"hi\" now", "#引号", "#引号", 1, false, "hi"},
      {"a=#引号b", "=#引号", "b", 1, false, ""},  // the mark stands for a quote, not for itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GbkToUtf8(ExtractBetween(Gbk(c.text), Gbk(c.start), Gbk(c.end), c.from, c.insensitive)), c.expected)
        << "in \"" << c.text << "\" between \"" << c.start << "\" and \"" << c.end << "\"";
  }
}

TEST(ExtractBetween, NeverMatchesTheSecondByteOfADoubleByteCharacter) {
  // 0x815B is one GBK character whose second byte is '['.
  const std::string text = "\x81[x]y[z]";
  EXPECT_EQ(ExtractBetween(text, "[", "]"), "z");
}

}  // namespace
}  // namespace qingli
