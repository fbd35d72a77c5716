/*
 * Checks that GbkToQString and QStringToGbk round-trip GBK text and empty input, that an
 * undecodable byte decodes to U+FFFD, and that text GBK cannot encode yields std::nullopt instead
 * of replacement bytes.
 */
#include "common/GbkQString.h"

#include <gtest/gtest.h>

#include "common/Gbk.h"

namespace qingli {
namespace {

TEST(GbkQString, GbkTextBecomesAQStringAndBack) {
  const std::string gbk = Gbk("公告：欢迎 to 青砾资源社区！");
  const QString text = GbkToQString(gbk);
  EXPECT_EQ(text, QString::fromUtf8("公告：欢迎 to 青砾资源社区！"));
  EXPECT_EQ(QStringToGbk(text), gbk);
  EXPECT_EQ(GbkToQString(""), QString());
  EXPECT_EQ(QStringToGbk(QString()), std::string());
  EXPECT_EQ(GbkToQString("a\xFF"
                         "b"),
            QString::fromUtf8("a\uFFFDb"))
      << "a byte that is not GBK";
}

TEST(GbkQString, TextGbkCannotHoldIsReportedNotReplaced) {
  struct Case {
    const char* utf8;
    const char* why;
  };
  for (const Case& c :
       {Case{"转账😀", "an emoji (a surrogate pair)"}, Case{"안녕", "Hangul"}, Case{"x\u0E01", "Thai"}}) {
    EXPECT_EQ(QStringToGbk(QString::fromUtf8(c.utf8)), std::nullopt) << c.why;
  }
  // An unpaired high surrogate has no character to encode, so it is refused like text outside GBK.
  EXPECT_EQ(QStringToGbk(QString(QChar(0xD800))), std::nullopt) << "a lone surrogate";
}

}  // namespace
}  // namespace qingli
