/*
 * Checks how AddressOnIpEchoPage takes a dotted address out of a page's first bracketed text, on
 * UTF-8 and GBK bytes alike, and answers nullopt when that text is missing or is not an address.
 * IsDottedAddress is tested on its own as the rule the bracketed text must meet.
 */
#include "app/IpEchoPage.h"

#include <gtest/gtest.h>

#include "common/Gbk.h"

namespace qingli {
namespace {

TEST(IpEchoPage, FindsTheAddressOnAGbkPageAndOnAUtf8Page) {
  const std::string utf8 = "<html><body>当前 IP：[5.6.7.8] 来自：北京市 联通</body></html>";
  EXPECT_EQ(AddressOnIpEchoPage(utf8), "5.6.7.8");
  EXPECT_EQ(AddressOnIpEchoPage(Gbk(utf8)), "5.6.7.8");
  // A bare bracketed address with no page around it is found as well.
  EXPECT_EQ(AddressOnIpEchoPage("[10.0.0.255]"), "10.0.0.255");
}

// The address found is the one after the first real '[' byte, which is why the bracket bytes
// inside the two-byte GBK characters before it are passed over.
TEST(IpEchoPage, AGbkCharacterWhoseSecondByteIsABracketIsNotABracket) {
  // 0x81 0x5B and 0x81 0x5D are GBK characters whose second bytes are '[' and ']'.
  EXPECT_EQ(AddressOnIpEchoPage("\xB5\xB1\x81[1.1.1.1\x81] [9.9.9.9]"), "9.9.9.9");
}

TEST(IpEchoPage, APageWithoutBracketsHasNoAddress) {
  EXPECT_EQ(AddressOnIpEchoPage(""), std::nullopt);
  EXPECT_EQ(AddressOnIpEchoPage("busy"), std::nullopt);
  EXPECT_EQ(AddressOnIpEchoPage(Gbk("当前 IP：5.6.7.8")), std::nullopt);
  EXPECT_EQ(AddressOnIpEchoPage("[5.6.7.8"), std::nullopt);
}

TEST(IpEchoPage, ABracketedTextThatIsNotAnAddressIsNone) {
  EXPECT_EQ(AddressOnIpEchoPage("[]"), std::nullopt);
  // The first bracketed text is not an address, so the valid one after it is never reached.
  EXPECT_EQ(AddressOnIpEchoPage(Gbk("提示：[请稍候] IP [5.6.7.8]")), std::nullopt) << "only the first brackets count";
  // Blanks inside the brackets are not trimmed, so this text fails the dotted-address rule.
  EXPECT_EQ(AddressOnIpEchoPage("[ 5.6.7.8 ]"), std::nullopt);
  EXPECT_EQ(AddressOnIpEchoPage("[5.6.7.256]"), std::nullopt);
  EXPECT_EQ(AddressOnIpEchoPage("[<script>]"), std::nullopt);
}

TEST(IpEchoPage, DottedAddresses) {
  EXPECT_TRUE(IsDottedAddress("0.0.0.0"));
  EXPECT_TRUE(IsDottedAddress("255.255.255.255"));
  EXPECT_TRUE(IsDottedAddress("1.22.133.4"));
  for (const char* text : {"", "1.2.3", "1.2.3.4.5", "1..3.4", "1.2.3.", ".1.2.3", "1.2.3.4 ", "1.2.3.1000",
                           "1.2.3.0004", "a.b.c.d", "-1.2.3.4", "300.2.3.4"}) {
    EXPECT_FALSE(IsDottedAddress(text)) << text;
  }
}

}  // namespace
}  // namespace qingli
