#include "app/ResourceOpening.h"

#include "app/MemberRecord.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Transaction.h"

namespace qingli {
namespace {

constexpr std::size_t kPublisher = 0;
constexpr std::size_t kAddress = 4;

// One coin from the member to the publisher, with the member's notice; false (rolled back) when a row is missing,
// the member no longer has a coin or a step failed.
bool PayForOpening(DbConnection& connection, std::string_view member, std::string_view publisher) {
  return DbRunTransaction(connection, [&](DbConnection& c) {
    const auto balances = LockBalances(c, member, publisher);
    if (!balances || balances->first < 1) return false;
    return SetCoins(c, member, balances->first - 1) && SetCoins(c, publisher, balances->second + 1) &&
           SetNotice(c, "账号", member, OpeningNotice(publisher));
  });
}

OpeningOutcome OpenFree(const std::string& address, const AddressOpener& opener) {
  return opener(address) ? OpeningOutcome::kOpenedFree : OpeningOutcome::kOpenerFailed;
}

}  // namespace

OpeningOutcome OpenResource(DbConnection& connection, const std::optional<ResourceCells>& row, std::string_view account,
                            const AddressOpener& opener) {
  if (!row) return OpeningOutcome::kNoRow;
  const std::string& publisher = (*row)[kPublisher];
  const std::string& address = (*row)[kAddress];
  if (!IsWebAddress(address)) return OpeningOutcome::kAddressRefused;
  if (publisher == kCommunityPublisher) return OpenFree(address, opener);

  const std::optional<MemberRow> member = ReadMember(connection, account);
  // A resource whose publisher cell is empty counts as the member's own when nobody is logged in.
  if (publisher == account) return OpenFree(address, opener);
  if (!member) return OpeningOutcome::kServerFailed;
  if (TextToNumber(member->coins) < 1) return OpeningOutcome::kInsufficientCoins;

  if (!opener(address)) return OpeningOutcome::kOpenerFailed;
  return PayForOpening(connection, account, publisher) ? OpeningOutcome::kOpenedPaid : OpeningOutcome::kChargeFailed;
}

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
    case OpeningOutcome::kServerFailed:
      return Gbk("打开资源失败：无法连接服务器，请稍后再试");
    case OpeningOutcome::kOpenedFree:
    case OpeningOutcome::kOpenedPaid:
      break;
  }
  return {};
}

std::string OpeningNotice(std::string_view publisher) {
  return JoinText(Gbk("您刚刚打开了： "), publisher, Gbk(" 上传的资源已从账户扣除1个青砾币"));
}

}  // namespace qingli
