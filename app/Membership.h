// Logging in and registering against the account table, without the form: the checks in their order and what
// they answer. Lengths count GBK bytes (a Chinese character counts 2).
#pragma once

#include <string_view>

#include "app/PasswordProof.h"
#include "app/Routines.h"
#include "db/Database.h"

namespace qingli {

inline constexpr std::size_t kShortestCredential = 6;

enum class LoginOutcome {
  kTooShort,
  kNoSuchAccount,
  kWrongPassword,
  kBanned,
  kServerFailed,  // the account's row could not be read (the server went away, a time-out)
  kLoggedIn,
  kLocked,  // sealed: too many wrong passwords for the account lately; the server refuses it for a while
};
enum class RegistrationOutcome {
  kTooShort,
  kNulCharacter,    // a NUL in the account or the password: read back, the text would end there
  kBadAccountName,  // a control character (a line break, a tab) in the account, or a blank at either end
  kTaken,
  kFailed,
  kRegistered,
  kUnknown,  // the commit's answer was lost: the account may have been created or not
  kLimited,  // sealed: this address registered as many accounts as the server allows in an hour
};

// An account whose row cannot be read (the server went away) is not taken for a missing one: the member is told
// that the server could not be reached.
//
// On a sealed server the password never leaves the machine: the server hands out a salt and a nonce for the
// account, the client answers with a proof (app/PasswordProof.h), and a login opens the member's session on the
// connection. The connection keeps the key, not the password, to log in again whenever it is made afresh; so
// does `derived` when given.
LoginOutcome CheckLogin(DbConnection& connection, ServerProfile profile, std::string_view account,
                        std::string_view password, PasswordKey* derived = nullptr);

// A sealed login with the key an earlier one derived, without the password (which takes the key `rounds` hashes to
// derive): for a client that acts for several members in turn.
LoginOutcome LogInWithKey(DbConnection& connection, std::string_view account, const PasswordKey& key);

// Refuses an account or a password with a NUL in it, which no read could give back whole, so that member could
// never log in. Inserts the account with 2 coins, no submissions, the state 正常 and the welcome notice: registered
// when the server confirmed its commit; taken when another registration of the name was committed first. Then the
// welcome row of 审核回执, whose failure leaves the account registered. The ID column follows the account by itself
// and is never written.
//
// On a sealed server the routine does all of it, from the salt and the stored key the client derived (the password
// itself is never sent), and refuses a sixth registration from one address within an hour.
RegistrationOutcome Register(DbConnection& connection, ServerProfile profile, std::string_view account,
                             std::string_view password);

}  // namespace qingli
