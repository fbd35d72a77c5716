// Logging in and registering against the account table, without the form: the checks in their order and what
// they answer. Lengths count GBK bytes (a Chinese character counts 2).
#pragma once

#include <string_view>

#include "db/Database.h"

namespace qingli {

inline constexpr std::size_t kShortestCredential = 6;

enum class LoginOutcome { kTooShort, kNoSuchAccount, kWrongPassword, kBanned, kLoggedIn };
enum class RegistrationOutcome {
  kTooShort,
  kNulCharacter,  // a NUL in the account or the password: read back, the text would end there
  kTaken,
  kFailed,
  kRegistered,
};

// An account whose row cannot be read (the server went away) is one that does not exist for this attempt.
LoginOutcome CheckLogin(DbConnection& connection, std::string_view account, std::string_view password);

// Refuses an account or a password with a NUL in it, which no read could give back whole, so that member could
// never log in. Inserts the account with 2 coins, no submissions, the state 正常 and the welcome notice, then the
// welcome row of 审核回执 (whose failure is ignored). The ID column follows the account by itself and is never written.
RegistrationOutcome Register(DbConnection& connection, std::string_view account, std::string_view password);

}  // namespace qingli
