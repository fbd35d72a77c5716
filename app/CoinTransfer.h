// A coin transfer between two members: the amount check, the checks of the transfer form in their order, and the
// movement itself as one transaction (the sender pays the amount and a fee of one coin).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/Routines.h"
#include "db/Database.h"

namespace qingli {

inline constexpr std::int64_t kTransferFee = 1;

enum class TransferOutcome {
  kBadAmount,     // not a whole number above 0 in plain digits: no statement ran
  kInsufficient,  // the amount is not below the sender's balance
  kToSelf,
  kNoRecipient,
  kFailed,       // a step failed (the server refused it, a lock that stayed taken): nothing moved
  kUnreachable,  // the server could not be reached: nothing moved
  kDone,
  kUnknown,  // the connection went before the commit was answered: the transfer may have been made or not
};

// The amount typed (GBK): plain ASCII digits, no sign, no blank, no leading zero, above 0 and within the balance
// column's range. Nothing otherwise.
std::optional<std::int64_t> ParseTransferAmount(std::string_view text);

// Checks and makes the transfer of `amountText` coins from `sender` to `recipient` (GBK texts as typed): the amount,
// then the balance (the amount must be below it, so the fee is covered), then the sender himself, then the
// recipient's account. Both notices carry the amount as typed; the recipient's row is selected by ID. On a sealed
// server qingli_transfer makes the same checks and the movement, from the member logged in on the connection
// (`sender` is not sent): the client checks only the amount before it calls.
TransferOutcome TransferCoins(DbConnection& connection, ServerProfile profile, std::string_view sender,
                              std::string_view recipient, std::string_view amountText);

// What the member is told (GBK).
std::string TransferMessage(TransferOutcome outcome);

}  // namespace qingli
