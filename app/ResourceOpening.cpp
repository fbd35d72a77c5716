/*
 * Decides from a row's publisher and address cells and the server profile whether an opening is
 * free, paid, or refused, and turns each outcome into the member's GBK message. OpenResource
 * chooses the path. On an open server, OpenAndPay locks both balances and moves the coin inside
 * one transaction, running the opener before the commit. On a sealed server, OpenThenPay opens the
 * address first and then has a routine charge.
 */
#include "app/ResourceOpening.h"

#include "app/MemberRecord.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Transaction.h"

namespace qingli {
namespace {

// These are cell indexes within ResourceCells: the publisher is cell 0 and the address is cell 4.
constexpr std::size_t kPublisher = 0;
constexpr std::size_t kAddress = 4;

// One coin from the member to the publisher, with the member's notice, written under the locks of both balances;
// the address goes to the opener only once the locked balance covered the coin and every step succeeded, and the
// movement is committed only once the opener took the address.
OpeningOutcome OpenAndPay(DbConnection& connection, std::string_view member, std::string_view publisher,
                          const std::string& address, const AddressOpener& opener) {
  // `refused` carries out the reason the last attempt gave up. `opened` remembers across retries
  // that the opener already ran.
  OpeningOutcome refused = OpeningOutcome::kChargeFailed;
  bool opened = false;
  const TransactionOutcome charge = DbRunTransactionOutcome(connection, [&](DbConnection& c) {
    // The reason is reset at each attempt, so a retry's failure is never reported with an earlier
    // attempt's reason.
    refused = OpeningOutcome::kChargeFailed;
    const LockedBalances balances = LockBalances(c, member, publisher);
    switch (balances.status) {
      case LockedBalances::Status::kLocked:
        break;
      case LockedBalances::Status::kSecondMissing:
        // No account to pay: trying again cannot help.
        refused = OpeningOutcome::kPublisherGone;
        return false;
      case LockedBalances::Status::kFirstMissing:
      // A missing member row or a failed lock is left as kChargeFailed.
      case LockedBalances::Status::kFailed:
        return false;
    }
    // With a locked balance of 0 the opening is refused. With 5, the member is set to 4 and the
    // publisher to its balance plus 1.
    if (balances.first < 1) {
      refused = OpeningOutcome::kInsufficientCoins;
      return false;
    }
    if (!SetCoins(c, member, balances.first - 1) || !SetCoins(c, publisher, balances.second + 1) ||
        !SetNotice(c, "账号", member, OpeningNotice(publisher))) {
      return false;
    }
    // A commit that lost a lock conflict runs the movement again; the address is opened once.
    if (!opened && !opener(address)) {
      refused = OpeningOutcome::kOpenerFailed;
      return false;
    }
    opened = true;
    return true;
  });
  switch (charge) {
    case TransactionOutcome::kCommitted:
      return OpeningOutcome::kOpenedPaid;
    case TransactionOutcome::kUnknown:
      return OpeningOutcome::kChargeUnknown;
    case TransactionOutcome::kRolledBack:
      break;
  }
  // A rollback after the opener ran means the commit was refused: the resource is open but no coin
  // moved.
  if (opened) return OpeningOutcome::kOpenedUncharged;
  // Only the generic failure becomes kServerFailed, and only when the connection is unreachable.
  // Specific reasons are kept.
  return refused == OpeningOutcome::kChargeFailed && DbUnreachable(connection) ? OpeningOutcome::kServerFailed
                                                                               : refused;
}

OpeningOutcome OpenFree(const std::string& address, const AddressOpener& opener) {
  return opener(address) ? OpeningOutcome::kOpenedFree : OpeningOutcome::kOpenerFailed;
}

OpeningOutcome OpenThenPay(DbConnection& connection, std::string_view publisher, const std::string& address,
                           const AddressOpener& opener) {
  const std::optional<MemberRow> member = ReadOwnRow(connection, ServerProfile::kSealed, {});
  if (!member) return OpeningOutcome::kServerFailed;
  // This balance check comes before the opener. The routine makes the real charge afterwards.
  if (TextToNumber(member->coins) < 1) return OpeningOutcome::kInsufficientCoins;
  if (!opener(address)) return OpeningOutcome::kOpenerFailed;
  const RoutineAnswer charge = CallMovement(connection, "qingli_open_paid", {publisher});
  // Only the answer "charged" counts as paid. A lost answer is unknown, and any other answer
  // leaves the resource opened uncharged.
  if (charge.outcome == "charged") return OpeningOutcome::kOpenedPaid;
  return charge.answerLost ? OpeningOutcome::kChargeUnknown : OpeningOutcome::kOpenedUncharged;
}

}  // namespace

OpeningOutcome OpenResource(DbConnection& connection, ServerProfile profile, const std::optional<ResourceCells>& row,
                            std::string_view account, const AddressOpener& opener) {
  if (!row) return OpeningOutcome::kNoRow;
  const std::string& publisher = (*row)[kPublisher];
  const std::string& address = (*row)[kAddress];
  // The address is checked before any statement, so a refused address reads and charges nothing.
  if (!IsWebAddress(address)) return OpeningOutcome::kAddressRefused;
  if (publisher == kCommunityPublisher) return OpenFree(address, opener);
  if (profile == ServerProfile::kSealed) {
    if (publisher == account) return OpenFree(address, opener);
    return OpenThenPay(connection, publisher, address, opener);
  }

  const std::optional<MemberRow> member = ReadMember(connection, account);
  // A resource whose publisher cell is empty counts as the member's own when nobody is logged in.
  if (publisher == account) return OpenFree(address, opener);
  if (!member) return OpeningOutcome::kServerFailed;
  if (TextToNumber(member->coins) < 1) return OpeningOutcome::kInsufficientCoins;

  return OpenAndPay(connection, account, publisher, address, opener);
}

// The opened outcomes fall through to an empty text.
std::string OpeningMessage(OpeningOutcome outcome) {
  switch (outcome) {
    case OpeningOutcome::kNoRow:
      return Gbk("请选择要打开的资源项目");
    case OpeningOutcome::kInsufficientCoins:
      return Gbk("您的青砾币不足，无法打开该资源");
    case OpeningOutcome::kAddressRefused:
      return Gbk("该资源的地址不是网页地址，不能打开");
    case OpeningOutcome::kOpenerFailed:
      return Gbk("无法打开该资源的地址，未扣除青砾币");
    case OpeningOutcome::kChargeFailed:
      return Gbk("打开资源失败，未扣除青砾币，请稍后再试");
    case OpeningOutcome::kPublisherGone:
      return Gbk("该资源的发布者账号已不存在，现在无法打开该资源，未扣除青砾币");
    case OpeningOutcome::kServerFailed:
      return Gbk("打开资源失败：无法连接服务器，请稍后再试");
    case OpeningOutcome::kChargeUnknown:
      return Gbk("资源已打开，但与服务器的连接在扣费确认前中断，扣除青砾币的结果未知，请查看您的青砾币余额和回执消息");
    case OpeningOutcome::kOpenedFree:
    case OpeningOutcome::kOpenedPaid:
    case OpeningOutcome::kOpenedUncharged:
      break;
  }
  return {};
}

std::string OpeningNotice(std::string_view publisher) {
  return JoinText(Gbk("您刚刚打开了： "), publisher, Gbk(" 上传的资源已从账户扣除1个青砾币"));
}

}  // namespace qingli
