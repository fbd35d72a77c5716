/*
 * Reads and updates single member rows of the account table, naming the table and every field in
 * GBK. LockBalances locks two rows in a fixed order inside the caller's transaction, and the
 * update helpers report success only when exactly one row matched.
 */
#include "app/MemberRecord.h"

#include "common/Gbk.h"
#include "common/Text.h"

namespace qingli {
namespace {

std::string SelectMember(const DbConnection& connection, std::string_view account) {
  return JoinText("select * from ", AccountTable(), " where ", DbField(connection, Gbk("账号"), account));
}

// A failed statement gives no count, and neither it nor zero matches counts as success; more than
// one match does not count either.
bool MatchedOne(const std::optional<std::uint64_t>& matched) { return matched && *matched == 1; }

}  // namespace

std::string AccountTable() { return Gbk("青砾登录验证"); }

std::optional<MemberRow> ReadMember(DbConnection& connection, std::string_view account) {
  const DbResult result = DbSelect(connection, SelectMember(connection, account));
  if (!result) return std::nullopt;
  MemberRow row;
  row.found = result.RowCount() > 0;
  if (!row.found) return row;
  DbReadField(result, Gbk("账号"), row.account);
  DbReadField(result, Gbk("密码"), row.password);
  DbReadField(result, Gbk("青砾币"), row.coins);
  DbReadField(result, Gbk("投稿量"), row.submissions);
  DbReadField(result, Gbk("帐号状态"), row.state);
  DbReadField(result, Gbk("回执消息"), row.notice);
  return row;
}

std::optional<MemberRow> ReadOwnRow(DbConnection& connection, ServerProfile profile, std::string_view account) {
  if (profile == ServerProfile::kCompatible) return ReadMember(connection, account);
  // On a sealed server the routine takes no arguments because the member comes from the session,
  // so `account` is unused there and the password stays empty.
  const RoutineAnswer answer = CallRoutine(connection, "qingli_member", {});
  if (answer.outcome != "ok") return std::nullopt;
  MemberRow row;
  row.found = true;
  row.account = AnswerField(answer, "account");
  row.coins = AnswerField(answer, "coins");
  row.submissions = AnswerField(answer, "submissions");
  row.state = AnswerField(answer, "state");
  row.notice = AnswerField(answer, "notice");
  return row;
}

LockedBalances LockBalances(DbConnection& connection, std::string_view a, std::string_view b) {
  // Example with a="b" and b="a": aFirst is false, so "a" is locked at i=0, and a missing row
  // there gives isA false and kSecondMissing. The balances are swapped back at the end so that
  // first is always a's balance.
  const bool aFirst = a < b;
  const std::string_view order[2] = {aFirst ? a : b, aFirst ? b : a};
  std::int64_t balances[2] = {};
  LockedBalances locked;
  for (int i = 0; i < 2; ++i) {
    const DbResult row = DbSelectForUpdate(connection, SelectMember(connection, order[i]));
    // A failed statement is not taken as a missing row; it goes on to the read, and any failed
    // read returns with status still kFailed.
    if (row && row.RowCount() == 0) {
      const bool isA = aFirst == (i == 0);
      locked.status = isA ? LockedBalances::Status::kFirstMissing : LockedBalances::Status::kSecondMissing;
      return locked;
    }
    if (!DbReadField(row, Gbk("青砾币"), balances[i])) return locked;
  }
  locked.status = LockedBalances::Status::kLocked;
  locked.first = aFirst ? balances[0] : balances[1];
  locked.second = aFirst ? balances[1] : balances[0];
  return locked;
}

bool SetCoins(DbConnection& connection, std::string_view account, std::int64_t coins) {
  return MatchedOne(DbUpdateMatched(connection, AccountTable(), DbField(connection, Gbk("青砾币"), NumberToText(coins)),
                                    DbField(connection, Gbk("账号"), account)));
}

bool SetNotice(DbConnection& connection, std::string_view keyColumn, std::string_view account,
               std::string_view notice) {
  return MatchedOne(DbUpdateMatched(connection, AccountTable(), DbField(connection, Gbk("回执消息"), notice),
                                    DbField(connection, Gbk(keyColumn), account)));
}

}  // namespace qingli
