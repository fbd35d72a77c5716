// Coin transfers against the private server: the amount check, the checks in their order, the movement as one
// transaction, and two members sending to each other at the same time.
#include "app/CoinTransfer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/app/MemberFixture.h"

namespace qingli {
namespace {

const std::string kSender = "t13_sender";
const std::string kRecipient = "t13_recipient";

// Every test starts with the sender at 10 coins and the recipient at 5. TearDown drops the refusal
// trigger before the members are removed, whichever test created it.
class CoinTransferTest : public testing::MemberFixture {
 protected:
  void SetUp() override {
    MemberFixture::SetUp();
    AddMember(kSender, 10);
    AddMember(kRecipient, 5);
  }
  void TearDown() override {
    DbExecute(admin, "drop trigger if exists t13_refuse_credit");
    MemberFixture::TearDown();
  }
};

// Amounts are plain decimal digits only, with no sign, space, leading zero or full-width digit,
// running from 1 to 2147483647. Anything past that is refused rather than wrapped.
TEST_F(CoinTransferTest, OnlyPlainWholeNumbersAboveZeroAreAmounts) {
  const std::pair<std::string, std::optional<std::int64_t>> cases[] = {
      {"1", 1},
      {"9", 9},
      {"2147483647", 2147483647},
      {"0", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"abc", std::nullopt},
      {"5abc", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"05", std::nullopt},
      {Gbk("５"), std::nullopt},
      {"", std::nullopt},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& [text, amount] : cases) EXPECT_EQ(ParseTransferAmount(text), amount) << GbkToUtf8(text);
}

// Sending 3 costs the sender 3 plus a fee of 1, so 10 − 3 − 1 = 6, while the recipient goes from 5
// to 8. Each side's notice is replaced with its own text.
TEST_F(CoinTransferTest, MovesTheAmountAndTheFeeAndWritesBothNotices) {
  EXPECT_EQ(TransferCoins(connection, ServerProfile::kCompatible, kSender, kRecipient, "3"), TransferOutcome::kDone);
  EXPECT_EQ(Coins(kSender), "6");
  EXPECT_EQ(Coins(kRecipient), "8");
  EXPECT_EQ(GbkToUtf8(Notice(kRecipient)), "用户：t13_sender向您汇款3青砾币");
  EXPECT_EQ(GbkToUtf8(Notice(kSender)), "您刚刚向用户： t13_recipient 汇款 3 个青砾币");
  EXPECT_EQ(GbkToUtf8(TransferMessage(TransferOutcome::kDone)),
            "转账成功\r\n温馨提示：青砾币以后将支持商城物品购买啦！敬请期待");

  EXPECT_EQ(TransferCoins(connection, ServerProfile::kCompatible, kSender, kRecipient, "5"), TransferOutcome::kDone)
      << "6 - 5 - 1 = 0";
  EXPECT_EQ(Coins(kSender), "0");
  // Spending down to exactly zero, fee included, is allowed, and the recipient reaches 8 + 5 = 13.
  EXPECT_EQ(Coins(kRecipient), "13");
}

TEST_F(CoinTransferTest, ARefusedTransferChangesNothing) {
  struct Case {
    const char* why;
    std::string recipient;
    std::string amount;
    TransferOutcome expected;
    bool noStatement;
    const char* message;
  };
  // Sending 10 of 10 fails because the fee no longer fits. The last case sends the whole balance
  // to the sender himself and still gets kInsufficient, so the balance check runs before the self
  // check.
  const Case cases[] = {
      {"the whole balance", kRecipient, "10", TransferOutcome::kInsufficient, false, "你的账户余额不足"},
      {"more than the balance", kRecipient, "11", TransferOutcome::kInsufficient, false, "你的账户余额不足"},
      {"to himself", kSender, "3", TransferOutcome::kToSelf, false, "不能给自己转账"},
      {"to nobody", "t13_nobody", "3", TransferOutcome::kNoRecipient, false, "该收款账户不存在，转账失败"},
      {"the balance is checked first", kSender, "10", TransferOutcome::kInsufficient, false, "你的账户余额不足"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(TransferCoins(connection, ServerProfile::kCompatible, kSender, c.recipient, c.amount), c.expected);
    EXPECT_EQ(GbkToUtf8(TransferMessage(c.expected)), c.message);
  }
  // Questions counts its own select, so a rise of exactly one between two readings shows
  // TransferCoins sent nothing for a bad amount.
  for (const char* amount : {"0", "-5", "abc", "5abc", " 5", "05", "", "３"}) {
    const std::string text = Gbk(amount);
    const long before = Questions();
    EXPECT_EQ(TransferCoins(connection, ServerProfile::kCompatible, kSender, kRecipient, text),
              TransferOutcome::kBadAmount)
        << amount;
    EXPECT_EQ(Questions(), before + 1) << amount << ": refused before any statement";
  }
  EXPECT_FALSE(TransferMessage(TransferOutcome::kBadAmount).empty());
  // After every refusal, both balances and both notices are untouched.
  EXPECT_EQ(Coins(kSender), "10");
  EXPECT_EQ(Coins(kRecipient), "5");
  EXPECT_EQ(GbkToUtf8(Notice(kSender)), "旧消息");
  EXPECT_EQ(GbkToUtf8(Notice(kRecipient)), "旧消息");
}

// The trigger lets the sender's debit through and fails only the recipient's credit. kFailed with
// unchanged balances and notice therefore shows the debit was undone along with the rest.
TEST_F(CoinTransferTest, AFailedCreditLeavesBothBalancesAsTheyWere) {
  // The server refuses any change to the recipient's balance, after the sender's debit has gone through.
  ASSERT_TRUE(DbExecute(admin, JoinText("create trigger t13_refuse_credit before update on ", AccountTable(),
                                        " for each row begin if NEW.", Gbk("账号"), "='", kRecipient, "' and NEW.",
                                        Gbk("青砾币"), " <> OLD.", Gbk("青砾币"),
                                        " then signal sqlstate '45000' set message_text='refused'; end if; end")));
  EXPECT_EQ(TransferCoins(connection, ServerProfile::kCompatible, kSender, kRecipient, "3"), TransferOutcome::kFailed);
  EXPECT_EQ(GbkToUtf8(TransferMessage(TransferOutcome::kFailed)), "转账失败");
  EXPECT_EQ(Coins(kSender), "10");
  EXPECT_EQ(Coins(kRecipient), "5");
  EXPECT_EQ(GbkToUtf8(Notice(kSender)), "旧消息");
}

// An account that goes between the transfer's checks and its locks: another session deletes it and holds the
// deletion open until the transfer waits for that row's lock. The member is told which side is missing: a recipient
// that went is no recipient, while the sender's own account going is a failed transfer, not the recipient's fault.
TEST_F(CoinTransferTest, AnAccountThatGoesBeforeTheLockNamesTheSideThatWent) {
  const struct {
    const std::string& gone;
    TransferOutcome expected;
    const char* message;
  } cases[] = {
      {kSender, TransferOutcome::kFailed, "转账失败"},
      {kRecipient, TransferOutcome::kNoRecipient, "该收款账户不存在，转账失败"},
  };
  DbConnection watcher = testing::ConnectOrFail();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gone);
    // Both members are recreated for each case, because the previous case committed a deletion.
    AddMember(kSender, 10);
    AddMember(kRecipient, 5);
    // The deletion stays uncommitted, so the transfer's plain checks still find the account, while
    // its locking read of that row has to wait.
    ASSERT_TRUE(DbBegin(admin));
    ASSERT_TRUE(
        DbExecute(admin, JoinText("delete from ", AccountTable(), " where ", DbField(admin, Gbk("账号"), c.gone))));
    TransferOutcome outcome = TransferOutcome::kDone;
    std::thread transfer(
        [&] { outcome = TransferCoins(connection, ServerProfile::kCompatible, kSender, kRecipient, "3"); });
    bool waiting = false;
    // Polls up to 2000 times, 1 ms apart, for a session of the client's user whose running
    // statement is a select … for update, meaning it is blocked on the deleted row.
    for (int i = 0; i < 2000 && !waiting; ++i) {
      // A locking read of one row by its key ends at once unless it waits for the row's lock.
      waiting = testing::QueryOne(watcher, JoinText("select count(*) from information_schema.processlist where ",
                                                    DbField(watcher, "user", CompiledDbParams().user),
                                                    " and info like 'select%for update'")) == "1";
      if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(waiting) << "the transfer never waited for the deleted row";
    // Committing releases the row, and the transfer's locking read then finds it gone.
    EXPECT_TRUE(DbCommit(admin));
    transfer.join();
    EXPECT_EQ(outcome, c.expected);
    EXPECT_EQ(GbkToUtf8(TransferMessage(outcome)), c.message);
    // The account that remained keeps its starting balance and its old notice.
    const std::string& other = c.gone == kSender ? kRecipient : kSender;
    EXPECT_EQ(Coins(other), other == kSender ? "10" : "5") << "no coin moved";
    EXPECT_EQ(GbkToUtf8(Notice(other)), "旧消息");
  }
}

TEST_F(CoinTransferTest, TwoMembersSendingToEachOtherAtOnceKeepEveryCoin) {
  ASSERT_TRUE(
      DbUpdate(admin, AccountTable(), Gbk("青砾币='1000'"),
               JoinText(DbField(admin, Gbk("账号"), kSender), " or ", DbField(admin, Gbk("账号"), kRecipient))));
  // Each side sends 2 coins forty times over its own connection while the other sends the opposite
  // way. The two transfers therefore touch the same pair of rows in opposite roles at the same
  // time.
  constexpr int kTransfers = 40;
  int done[2] = {0, 0};
  const auto send = [&](int side, const std::string& from, const std::string& to) {
    DbConnection own = testing::ClientConnectOrFail();
    for (int i = 0; i < kTransfers; ++i)
      done[side] += TransferCoins(own, ServerProfile::kCompatible, from, to, "2") == TransferOutcome::kDone;
  };
  std::thread one(send, 0, kSender, kRecipient);
  std::thread other(send, 1, kRecipient, kSender);
  one.join();
  other.join();
  EXPECT_EQ(done[0], kTransfers);
  EXPECT_EQ(done[1], kTransfers);
  // Each side sent 40 x 2 and paid 40 fees, and received 40 x 2.
  EXPECT_EQ(Coins(kSender), "960");
  EXPECT_EQ(Coins(kRecipient), "960");
}

}  // namespace
}  // namespace qingli
