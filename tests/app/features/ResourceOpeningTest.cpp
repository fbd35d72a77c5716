// Opening a resource against the private server: what the member is told, what reaches the browser, and which
// coins move, as one transaction.
#include "app/ResourceOpening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include "tests/app/MemberFixture.h"

namespace qingli {
namespace {

const std::string kMember = "t13_member";
const std::string kPublisher = "t13_publisher";
const std::string kAddress = "https://qingli.example/src/t13";

// Each test starts with kMember at one coin and kPublisher at seven, set in SetUp. Every address
// handed to the opener is recorded in `opened`, so a test can check both what changed on the
// server and what reached the desktop.
class ResourceOpeningTest : public testing::MemberFixture {
 protected:
  void SetUp() override {
    MemberFixture::SetUp();
    AddMember(kMember, 1);
    AddMember(kPublisher, 7);
  }
  // The opener records the address before it answers. With works=false it still records it but
  // reports failure, which is why the kOpenerFailed case expects one recorded address and no coin
  // moved.
  AddressOpener Opener(bool works = true) {
    return [this, works](const std::string& address) {
      opened.push_back(address);
      return works;
    };
  }
  // The publisher goes in the first cell and the address in the last. The middle cells are fixed
  // text that no test here checks.
  static ResourceCells Row(const std::string& publisher, const std::string& address = kAddress) {
    return {publisher, "title", "2026-01-01 00:00:00", "text", address};
  }

  std::vector<std::string> opened;
};

// One coin moves: the member goes from 1 to 0 and the publisher from 7 to 8. Only the member's
// notice changes; the publisher's keeps the text it started with.
TEST_F(ResourceOpeningTest, APaidOpeningOpensTheAddressMovesOneCoinAndWritesTheNotice) {
  EXPECT_EQ(OpenResource(connection, ServerProfile::kCompatible, Row(kPublisher), kMember, Opener()),
            OpeningOutcome::kOpenedPaid);
  EXPECT_EQ(opened, std::vector<std::string>{kAddress});
  EXPECT_EQ(Coins(kMember), "0");
  EXPECT_EQ(Coins(kPublisher), "8");
  EXPECT_EQ(GbkToUtf8(Notice(kMember)), "您刚刚打开了： t13_publisher 上传的资源已从账户扣除1个青砾币");
  EXPECT_EQ(GbkToUtf8(Notice(kPublisher)), "旧消息");
  EXPECT_EQ(OpeningMessage(OpeningOutcome::kOpenedPaid), "") << "a paid opening says nothing";
}

// Cases where no coin moves: the member's and the publisher's balances and notices stay as they were.
TEST_F(ResourceOpeningTest, NoCoinMovesWhenTheOpeningIsFreeRefusedOrFails) {
  // memberCoins is both the balance set before the call and the balance required after it.
  // noStatement marks outcomes decided before anything reaches the server.
  struct Case {
    const char* why;
    std::optional<ResourceCells> row;
    std::string account;
    int memberCoins;
    bool openerWorks;
    OpeningOutcome expected;
    bool opens;
    bool noStatement;
    const char* message;  // UTF-8; "" for none
  };
  // For example, "balance 0" sets the member to 0 coins and expects kInsufficientCoins, nothing
  // opened and the refusal text, with the balance still 0 and the publisher still at 7.
  const Case cases[] = {
      {"no row chosen", std::nullopt, kMember, 1, true, OpeningOutcome::kNoRow, false, true, "请选择要打开的资源项目"},
      {"the community's resource", Row("qingli"), kMember, 0, true, OpeningOutcome::kOpenedFree, true, true, ""},
      {"the community's resource, nobody logged in", Row("qingli"), "", 0, true, OpeningOutcome::kOpenedFree, true,
       true, ""},
      {"the member's own resource", Row(kMember), kMember, 0, true, OpeningOutcome::kOpenedFree, true, false, ""},
      {"balance 0", Row(kPublisher), kMember, 0, true, OpeningOutcome::kInsufficientCoins, false, false,
       "您的青砾币不足，无法打开该资源"},
      {"nobody logged in", Row(kPublisher), "", 0, true, OpeningOutcome::kInsufficientCoins, false, false,
       "您的青砾币不足，无法打开该资源"},
      {"a publisher without an account: nothing opens, and the member is not asked to try again", Row("t13_nobody"),
       kMember, 1, true, OpeningOutcome::kPublisherGone, false, false,
       "该资源的发布者账号已不存在，现在无法打开该资源，未扣除青砾币"},
      {"the desktop cannot open it", Row(kPublisher), kMember, 1, false, OpeningOutcome::kOpenerFailed, true, false,
       "无法打开该资源的地址，未扣除青砾币"},
      {"a file", Row(kPublisher, "file:///etc/passwd"), kMember, 1, true, OpeningOutcome::kAddressRefused, false, true,
       "该资源的地址不是网页地址，不能打开"},
      {"a local launcher", Row(kPublisher, "/usr/share/applications/xterm.desktop"), kMember, 1, true,
       OpeningOutcome::kAddressRefused, false, true, "该资源的地址不是网页地址，不能打开"},
      {"a free resource's file", Row("qingli", "file:///etc/passwd"), kMember, 1, true, OpeningOutcome::kAddressRefused,
       false, true, "该资源的地址不是网页地址，不能打开"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The balance is written through the admin connection, so each case starts from its own value
    // whatever the case before it did.
    ASSERT_TRUE(DbUpdate(admin, AccountTable(), JoinText(Gbk("青砾币='"), NumberToText(c.memberCoins), "'"),
                         DbField(admin, Gbk("账号"), kMember)));
    opened.clear();
    const long before = Questions();
    EXPECT_EQ(OpenResource(connection, ServerProfile::kCompatible, c.row, c.account, Opener(c.openerWorks)),
              c.expected);
    // Cases that may read the server are not held to this count.
    if (c.noStatement) {
      EXPECT_EQ(Questions(), before + 1) << "only the count itself was sent";
    }
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
    // The message is looked up for the expected outcome, so this checks the outcome's text; a
    // wrong outcome is already caught by the EXPECT_EQ above.
    EXPECT_EQ(GbkToUtf8(OpeningMessage(c.expected)), c.message);
    EXPECT_EQ(Coins(kMember), NumberToText(c.memberCoins));
    EXPECT_EQ(Coins(kPublisher), "7");
    EXPECT_EQ(GbkToUtf8(Notice(kMember)), "旧消息");
  }
}

// The table expects the scheme to match regardless of case and a host to be present. It also
// expects a leading or inner space, a missing scheme, and schemes other than http and https to be
// refused.
TEST_F(ResourceOpeningTest, OnlyWebAddressesReachTheOpener) {
  const std::pair<const char*, bool> cases[] = {
      {"https://qingli.example/a?b=1", true},
      {"HTTP://qingli.example", true},
      {"http://127.0.0.1:8080/x", true},
      {"file:///etc/passwd", false},
      {"/usr/share/applications/xterm.desktop", false},
      {"xterm.desktop", false},
      {"qingli.example/page", false},
      {"javascript:alert(1)", false},
      {"http:///etc/passwd", false},
      {"http://", false},
      {" https://qingli.example", false},
      {"https://qingli.example/a b", false},
      {"ftp://qingli.example", false},
      {"", false},
  };
  for (const auto& [address, web] : cases) EXPECT_EQ(IsWebAddress(address), web) << address;
}

// Two connections open resources of two publishers at once for a member with one coin: both pass the balance
// check, only one coin is there. The charge decides under the balance's lock before anything opens, so exactly one
// opening is charged and opened and the other is told the coins do not cover it, with nothing opened. The opener
// takes a while, as a browser starting does, so both checks are made before either charge.
TEST_F(ResourceOpeningTest, TwoOpeningsRacingForTheLastCoinOpenOnlyTheOneCharged) {
  // A second publisher lets the two openings pay different accounts, so the sum of both balances
  // shows exactly one coin arriving.
  const std::string secondPublisher = "t13_publisher2";
  AddMember(secondPublisher, 3);
  DbConnection second = testing::ClientConnectOrFail();
  ASSERT_TRUE(second);
  // Three rounds give the race more than one chance to show. Each round resets the member to one
  // coin and rereads both publishers, since an earlier round paid one of them.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(DbUpdate(admin, AccountTable(), Gbk("青砾币='1'"), DbField(admin, Gbk("账号"), kMember)));
    const std::string publisherCoins = Coins(kPublisher);
    const std::string secondCoins = Coins(secondPublisher);
    std::atomic<int> openings = 0;
    const AddressOpener slowOpener = [&](const std::string&) {
      ++openings;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      return true;
    };
    // Both threads wait at the latch until both have arrived, so the two calls start together.
    std::latch start(2);
    OpeningOutcome outcomes[2] = {};
    {
      std::jthread first([&] {
        start.arrive_and_wait();
        outcomes[0] = OpenResource(connection, ServerProfile::kCompatible, Row(kPublisher), kMember, slowOpener);
      });
      std::jthread other([&] {
        start.arrive_and_wait();
        outcomes[1] = OpenResource(second, ServerProfile::kCompatible, Row(secondPublisher), kMember, slowOpener);
      });
    }
    // Sorting makes the check independent of which thread won; the expected order follows the
    // enumerators' declared values.
    std::sort(std::begin(outcomes), std::end(outcomes));
    EXPECT_EQ(outcomes[0], OpeningOutcome::kInsufficientCoins);
    EXPECT_EQ(outcomes[1], OpeningOutcome::kOpenedPaid);
    EXPECT_EQ(openings, 1) << "an opening that was not charged opened its address";
    EXPECT_EQ(Coins(kMember), "0");
    // For example, publishers holding 8 and 3 before a round must hold 12 together after it.
    EXPECT_EQ(TextToNumber(Coins(kPublisher)) + TextToNumber(Coins(secondPublisher)),
              TextToNumber(publisherCoins) + TextToNumber(secondCoins) + 1);
  }
}

}  // namespace
}  // namespace qingli
