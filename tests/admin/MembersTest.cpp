// The members through the real console against the sealed server: a ban stops the member's next transfer (through
// the client's own transfer code, on a session opened before the ban) and an unban lets it through again; a balance
// is corrected, never below 0, and the member is told; unknown accounts are refused.
#include <gtest/gtest.h>

#include "app/CoinTransfer.h"
#include "tests/admin/AdminFixture.h"

namespace qingli {
namespace {

using testing::Printed;
using testing::RunAsAdministrator;

const std::string kSender = "t34_sender";
const std::string kRecipient = "t34_recipient";
const std::string kChinese = "t34_小溪";  // UTF-8 on the command line, GBK in the database

class MembersTest : public testing::AdminFixture {};

TEST_F(MembersTest, ABanStopsTheMembersNextTransferAndAnUnbanLetsItThrough) {
  AddMember(kSender, 10);
  AddMember(kRecipient, 0);
  LogInOn(connection, kSender);
  // The transfer goes through the client's own TransferCoins, on a session logged in before the
  // ban.
  ASSERT_EQ(TransferCoins(connection, profile, kSender, kRecipient, "2"), TransferOutcome::kDone);

  const testing::AdminRun ban = RunAsAdministrator({"member", "ban", kSender, "--reason", "刷币"});
  ASSERT_EQ(ban.exit, 0) << Printed(ban);
  EXPECT_EQ(Field(kSender, "帐号状态"), Gbk("封禁"));
  // The ban takes effect on the session that is already open, and the refused transfer moves
  // nothing.
  EXPECT_EQ(TransferCoins(connection, profile, kSender, kRecipient, "2"), TransferOutcome::kFailed);
  // By these expectations a transfer of 2 takes 3 from the sender: 10 becomes 7 here and 4 after
  // the later transfer, while the recipient gets 2 each time.
  EXPECT_EQ(Coins(kSender), "7");
  EXPECT_EQ(Coins(kRecipient), "2");
  DbConnection fresh = testing::ClientConnectOrFail();
  // A new connection is refused at login as banned, even with the right password.
  EXPECT_EQ(CheckLogin(fresh, profile, kSender, "secret1"), LoginOutcome::kBanned);

  const testing::AdminRun again = RunAsAdministrator({"member", "ban", kSender, "--reason", "刷币", "--json"});
  // A second ban is not applied again: it ends with exit 1 and the outcome already.
  EXPECT_EQ(again.exit, 1) << Printed(again);
  EXPECT_EQ(again.Outcome(), "already");

  const testing::AdminRun unban = RunAsAdministrator({"member", "unban", kSender, "--reason", "申诉成功"});
  ASSERT_EQ(unban.exit, 0) << Printed(unban);
  EXPECT_EQ(TransferCoins(connection, profile, kSender, kRecipient, "2"), TransferOutcome::kDone);
  EXPECT_EQ(Coins(kSender), "4");
  // Unbanning a member who is not banned is refused in the same way.
  const testing::AdminRun notBanned = RunAsAdministrator({"member", "unban", kSender, "--reason", "x", "--json"});
  EXPECT_EQ(notBanned.exit, 1);
  EXPECT_EQ(notBanned.Outcome(), "already");
}

TEST_F(MembersTest, CoinsAreCorrectedNeverBelowZeroAndTheMemberIsTold) {
  // The account is GBK in the table and UTF-8 on the command line, so each database check
  // converts.
  AddMember(Gbk(kChinese), 10);
  const testing::AdminRun add =
      RunAsAdministrator({"member", "coins", kChinese, "+5", "--reason", "活动奖励", "--json"});
  ASSERT_EQ(add.exit, 0) << Printed(add);
  // The JSON gives the balance both before and after the change.
  EXPECT_EQ(add.Json().value("coins_before").toInteger(), 10);
  EXPECT_EQ(add.Json().value("coins").toInteger(), 15);
  EXPECT_EQ(Coins(Gbk(kChinese)), "15");
  EXPECT_EQ(Notice(Gbk(kChinese)), Gbk("管理员调整了您的青砾币：+5，原因：活动奖励"));

  // Taking the whole balance down to exactly 0 is allowed.
  const testing::AdminRun all = RunAsAdministrator({"member", "coins", kChinese, "-15", "--reason", "刷币所得"});
  ASSERT_EQ(all.exit, 0) << Printed(all);
  EXPECT_EQ(Coins(Gbk(kChinese)), "0");

  // One more coin would go below 0, so it is refused and the balance stays at 0.
  const testing::AdminRun below = RunAsAdministrator({"member", "coins", kChinese, "-1", "--reason", "x"});
  EXPECT_EQ(below.exit, 1) << Printed(below);
  EXPECT_NE(below.err.find("fewer than 0"), std::string::npos) << below.err;
  EXPECT_EQ(Coins(Gbk(kChinese)), "0");

  // 2147483000 + 1000 = 2147484000, which is past 2147483647, the largest 32-bit signed value. The
  // addition is refused as too_rich and the balance stays as set.
  DbExecute(admin, Gbk("update 青砾登录验证 set 青砾币=2147483000 where 账号='t34_小溪'"));
  const testing::AdminRun above = RunAsAdministrator({"member", "coins", kChinese, "+1000", "--reason", "x", "--json"});
  EXPECT_EQ(above.exit, 1) << Printed(above);
  EXPECT_EQ(above.Outcome(), "too_rich");
  EXPECT_EQ(Coins(Gbk(kChinese)), "2147483000");
}

TEST_F(MembersTest, ShowReadsTheMemberWithoutThePassword) {
  AddMember(Gbk(kChinese), 42, Gbk("正常"));
  // One waiting submission, which gives the waiting count of 1.
  File(Gbk(kChinese), Gbk("等待中"), Gbk("编程源码"));
  // A first login hashes the password; neither form may show.
  LogInOn(connection, Gbk(kChinese));
  const testing::AdminRun show = RunAsAdministrator({"member", "show", kChinese, "--json"});
  ASSERT_EQ(show.exit, 0) << Printed(show);
  const QJsonObject member = show.Json();
  EXPECT_EQ(member.value("account").toString().toStdString(), kChinese);
  EXPECT_EQ(member.value("coins").toInteger(), 42);
  EXPECT_EQ(member.value("state").toString().toStdString(), "正常");
  // The notice is the one the fixture's member starts with, and show returns it unchanged.
  EXPECT_EQ(member.value("notice").toString().toStdString(), "旧消息");
  EXPECT_EQ(member.value("waiting").toInteger(), 1);
  // Neither the plain password nor the marker of its stored hash may appear anywhere in the
  // output.
  EXPECT_EQ(show.out.find("secret1"), std::string::npos);
  EXPECT_EQ(show.out.find("$q1$"), std::string::npos);
}

TEST_F(MembersTest, UnknownAccountsAreRefused) {
  const std::vector<std::vector<std::string>> commands = {
      {"member", "show", "t34_nobody"},
      {"member", "ban", "t34_nobody", "--reason", "x"},
      {"member", "unban", "t34_nobody", "--reason", "x"},
      {"member", "coins", "t34_nobody", "+1", "--reason", "x"},
  };
  for (std::vector<std::string> arguments : commands) {
    const testing::AdminRun text = RunAsAdministrator(arguments);
    EXPECT_EQ(text.exit, 1) << Printed(text);
    // The text-mode error names the account exactly as it was typed.
    EXPECT_EQ(text.err, "qingli-admin: there is no member t34_nobody\n");
    arguments.push_back("--json");
    EXPECT_EQ(RunAsAdministrator(arguments).Outcome(), "no_member");
  }
  // The refusals leave no row behind for the unknown account.
  EXPECT_EQ(testing::QueryOne(admin, Gbk("select count(*) from 青砾登录验证 where 账号='t34_nobody'")), "0");
}

}  // namespace
}  // namespace qingli
