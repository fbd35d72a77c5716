/*
 * Checks a typed amount, then either hands the transfer to the server routine qingli_transfer on a
 * sealed server or makes the checks here and moves the coins in one transaction. Each path ends in
 * a TransferOutcome, which TransferMessage turns into the GBK text shown to the member.
 */
#include "app/CoinTransfer.h"

#include <limits>

#include "app/MemberRecord.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Transaction.h"

namespace qingli {
namespace {

// The balance column is a 32-bit INT.
constexpr std::int64_t kLargestAmount = std::numeric_limits<std::int32_t>::max();

// Known outcome texts map directly; otherwise a lost answer means the transfer may have happened,
// and only a missing row on an unreachable server counts as unreachable.
TransferOutcome SealedTransfer(DbConnection& connection, std::string_view recipient, std::string_view amountText) {
  const RoutineAnswer answer = CallMovement(connection, "qingli_transfer", {recipient, amountText});
  if (answer.outcome == "done") return TransferOutcome::kDone;
  if (answer.outcome == "bad_amount") return TransferOutcome::kBadAmount;
  if (answer.outcome == "insufficient") return TransferOutcome::kInsufficient;
  if (answer.outcome == "to_self") return TransferOutcome::kToSelf;
  if (answer.outcome == "no_recipient") return TransferOutcome::kNoRecipient;
  if (answer.answerLost) return TransferOutcome::kUnknown;
  return !answer.row && DbUnreachable(connection) ? TransferOutcome::kUnreachable : TransferOutcome::kFailed;
}

}  // namespace

std::optional<std::int64_t> ParseTransferAmount(std::string_view text) {
  // Ten characters is the digit count of the INT maximum 2147483647; "0" and "007" fail here on
  // their leading zero.
  if (text.empty() || text.size() > 10 || text.front() == '0') return std::nullopt;
  std::int64_t amount = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    amount = amount * 10 + (c - '0');
  }
  // Ten digits can still overflow the column: "9999999999" parses but is refused here.
  if (amount > kLargestAmount) return std::nullopt;
  return amount;
}

TransferOutcome TransferCoins(DbConnection& connection, ServerProfile profile, std::string_view sender,
                              std::string_view recipient, std::string_view amountText) {
  const std::optional<std::int64_t> amount = ParseTransferAmount(amountText);
  if (!amount) return TransferOutcome::kBadAmount;
  if (profile == ServerProfile::kSealed) return SealedTransfer(connection, recipient, amountText);

  const std::optional<MemberRow> self = ReadMember(connection, sender);
  if (!self) return DbUnreachable(connection) ? TransferOutcome::kUnreachable : TransferOutcome::kFailed;
  // The amount must stay strictly below the balance so the one-coin fee fits: with a balance of
  // 10, an amount of 9 passes and leaves 0, while 10 is refused.
  if (*amount >= TextToNumber(self->coins)) return TransferOutcome::kInsufficient;
  if (recipient == sender) return TransferOutcome::kToSelf;
  const std::optional<MemberRow> other = ReadMember(connection, recipient);
  if (!other) return DbUnreachable(connection) ? TransferOutcome::kUnreachable : TransferOutcome::kFailed;
  // The row read must carry exactly the account text that was typed.
  if (!other->found || other->account != recipient) return TransferOutcome::kNoRecipient;

  const std::string recipientNotice = JoinText(Gbk("用户："), sender, Gbk("向您汇款"), amountText, Gbk("青砾币"));
  const std::string senderNotice =
      JoinText(Gbk("您刚刚向用户： "), recipient, Gbk(" 汇款 "), amountText, Gbk(" 个青砾币"));
  // Decided inside the transaction, on the balances as locked; the last attempt's decision stands.
  TransferOutcome refused = TransferOutcome::kFailed;
  const TransactionOutcome moved = DbRunTransactionOutcome(connection, [&](DbConnection& c) {
    // Reset at each attempt so that a refusal from an earlier attempt does not outlive it.
    refused = TransferOutcome::kFailed;
    const LockedBalances balances = LockBalances(c, sender, recipient);
    switch (balances.status) {
      case LockedBalances::Status::kLocked:
        break;
      case LockedBalances::Status::kSecondMissing:
        // The recipient's account went since it was checked.
        refused = TransferOutcome::kNoRecipient;
        return false;
      case LockedBalances::Status::kFirstMissing:  // the sender's own account went: no fault of the recipient
      case LockedBalances::Status::kFailed:
        return false;
    }
    // Checked again on the locked balance, which may differ from the one read before the
    // transaction.
    if (*amount >= balances.first) {
      refused = TransferOutcome::kInsufficient;
      return false;
    }
    // The steps run in order and stop at the first failure, which rolls everything back. With a
    // balance of 10 and an amount of 9, the sender is set to 0 and the recipient gains 9.
    return SetCoins(c, sender, balances.first - *amount - kTransferFee) &&
           SetCoins(c, recipient, balances.second + *amount) && SetNotice(c, "ID", recipient, recipientNotice) &&
           SetNotice(c, "账号", sender, senderNotice);
  });
  switch (moved) {
    case TransactionOutcome::kCommitted:
      return TransferOutcome::kDone;
    case TransactionOutcome::kUnknown:
      return TransferOutcome::kUnknown;
    case TransactionOutcome::kRolledBack:
      break;
  }
  // Only a refusal without a known reason is turned into unreachable; insufficient and
  // no-recipient refusals stand as they are.
  if (refused == TransferOutcome::kFailed && DbUnreachable(connection)) return TransferOutcome::kUnreachable;
  return refused;
}

std::string TransferMessage(TransferOutcome outcome) {
  switch (outcome) {
    case TransferOutcome::kBadAmount:
      return Gbk("转账金额必须是大于0的整数（只用数字，不以0开头）");
    case TransferOutcome::kInsufficient:
      return Gbk("你的账户余额不足");
    case TransferOutcome::kToSelf:
      return Gbk("不能给自己转账");
    case TransferOutcome::kNoRecipient:
      return Gbk("该收款账户不存在，转账失败");
    case TransferOutcome::kFailed:
      return Gbk("转账失败");
    case TransferOutcome::kUnreachable:
      return Gbk("转账失败：无法连接服务器，青砾币没有转出。请检查网络后重试");
    case TransferOutcome::kDone:
      return Gbk("转账成功\r\n温馨提示：青砾币以后将支持商城物品购买啦！敬请期待");
    case TransferOutcome::kUnknown:
      return Gbk(
          "转账结果未知：与服务器的连接在确认前中断，转账可能已完成也可能没有完成。请先查看您的青砾币余额和回执消息，再"
          "决定是否重新转账");
  }
  // A value outside the listed outcomes gives the empty text.
  return {};
}

}  // namespace qingli
