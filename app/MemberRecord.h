// A member's row of the account table 青砾登录验证: read afresh for one action, locked for a coin movement, and the
// single-row updates the movements make.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/Routines.h"
#include "db/Database.h"

namespace qingli {

// The account table's name and the texts of its fields that the client reads (GBK).
std::string AccountTable();

struct MemberRow {
  bool found = false;  // false: no member has that account; the texts are empty
  std::string account;
  std::string password;
  std::string coins;
  std::string submissions;
  std::string state;
  std::string notice;
};

// select * from 青砾登录验证 where 账号='account'. Nothing when the statement failed (the server went away, a
// time-out): a value an earlier read left behind is never used in its place.
std::optional<MemberRow> ReadMember(DbConnection& connection, std::string_view account);

// The logged-in member's own row: on a compatible server ReadMember of `account`; on a sealed one the row of the
// session's member through qingli_member() (without the password, which no client reads there). Nothing when
// the call failed or no member is logged in on the connection.
std::optional<MemberRow> ReadOwnRow(DbConnection& connection, ServerProfile profile, std::string_view account);

// What LockBalances found.
struct LockedBalances {
  enum class Status {
    kLocked,
    kFirstMissing,   // no row has the account `a`
    kSecondMissing,  // no row has the account `b`
    kFailed,         // a read failed (the server, a lock that stayed taken): LastError says why
  };
  Status status = Status::kFailed;
  std::int64_t first = 0;   // the balance of `a`
  std::int64_t second = 0;  // the balance of `b`
};

// Inside a transaction: the balances of `a` and `b` (distinct accounts) read with FOR UPDATE, the account that
// sorts first (byte for byte) locked first, so that two movements between the same members never wait for each
// other in a circle. When both rows are missing, the one locked first is named.
LockedBalances LockBalances(DbConnection& connection, std::string_view a, std::string_view b);

// update 青砾登录验证 set 青砾币='coins' where 账号='account'; true when it matched the row.
bool SetCoins(DbConnection& connection, std::string_view account, std::int64_t coins);

// update 青砾登录验证 set 回执消息='notice' where `keyColumn`='account' (keyColumn "账号" or "ID", UTF-8); true when
// it matched the row.
bool SetNotice(DbConnection& connection, std::string_view keyColumn, std::string_view account, std::string_view notice);

}  // namespace qingli
