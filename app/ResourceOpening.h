// Opening a resource of the list: the address goes to the browser, and unless the resource is the community's or
// the member's own, one 青砾币 moves from the member to the publisher, as one transaction.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/AddressOpener.h"
#include "app/CategoryFetch.h"
#include "app/Routines.h"
#include "db/Database.h"

namespace qingli {

// The community's own publisher: its resources open free of charge for anyone.
inline constexpr std::string_view kCommunityPublisher = "qingli";

enum class OpeningOutcome {
  kNoRow,              // no row was chosen
  kAddressRefused,     // not an http or https address: nothing opened, nothing charged
  kOpenedFree,         // the community's or the member's own resource
  kInsufficientCoins,  // nothing opened (also a balance spent by another opening between the check and the lock)
  kOpenerFailed,       // the desktop could not open the address: nothing charged
  kOpenedPaid,         // opened, one coin moved and the member's notice written
  kChargeFailed,       // the movement could not be made (the server, a lock that stayed taken): nothing opened
  kPublisherGone,      // the publisher has no account to pay: nothing opened, nothing charged
  kServerFailed,       // the server could not be reached (the balance's read, the charge): nothing opened
  kChargeUnknown,      // opened; the connection went before the charge's commit was answered: it may have been kept
  kOpenedUncharged,    // opened; the server refused the charge's commit: rolled back, no coin moved
};

// Decides and carries out the opening of `row` (none: no row chosen) for `account` (empty: nobody logged in),
// handing the address to `opener`. The community's resources run no statement; the member's balance is read
// before the own-resource check. A paid opening locks both balances and writes the movement first, then hands the
// address to the opener and commits: a charge the locked balance does not cover, or any failed step, opens nothing,
// and a failed opener rolls the movement back.
//
// On a sealed server a routine moves the coin and commits it by itself, so no lock waits for the desktop: the
// member's balance is read first, the address opened, and only then is the coin paid through qingli_open_paid. A
// failed opener has charged nothing; a charge the server then refuses (the balance spent meanwhile, the publisher
// gone) leaves the resource opened uncharged.
OpeningOutcome OpenResource(DbConnection& connection, ServerProfile profile, const std::optional<ResourceCells>& row,
                            std::string_view account, const AddressOpener& opener);

// The text the member is shown for `outcome` (GBK), empty when there is nothing to say.
std::string OpeningMessage(OpeningOutcome outcome);

// The member's notice after a paid opening: "您刚刚打开了： " + publisher + " 上传的资源已从账户扣除1个青砾币".
std::string OpeningNotice(std::string_view publisher);

}  // namespace qingli
