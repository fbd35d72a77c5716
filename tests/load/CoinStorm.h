// A storm of coin movements against the private server: several clients, each on a connection of its own, run
// random transfers and paid openings among a few scratch members at once, through the client's own functions
// (no windows). Afterwards the server's state is checked against what the functions reported. Used by the load
// test (a small storm) and by the coin-storm benchmark (a long one).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "db/DbConfig.h"

namespace qingli::load {

struct StormPlan {
  int clients = 8;
  int members = 20;
  int operations = 10000;        // in all, shared out among the clients
  std::int64_t startCoins = 30;  // member i starts with startCoins + i
  unsigned seed = 18;

  // Where the clients connect: client c to servers[c % servers.size()] (the nodes of a cluster); empty: the compiled-in
  // server. The scratch members are written and checked through `admin` (empty host and socket: the compiled-in
  // server's administrator).
  std::vector<DbParams> servers;
  DbParams admin;
  // Runs on a thread of its own while the storm runs (a node killed and started again); the storm ends when both the
  // clients and this are done.
  std::function<void()> duringStorm;
  // A client whose movement failed waits this long before its next one, as a member would before trying again, so
  // that a client whose server went away keeps trying until it is back instead of failing its whole list at once.
  std::chrono::milliseconds pauseAfterFailure{0};

  // When above 0, the clients reach the server through a relay that cuts every such commit of theirs, by turns
  // after the server's answer (kept) and before the server (not kept): movements of unknown outcome.
  int cutEveryCommit = 0;
};

struct StormReport {
  int transfersDone = 0;
  int openingsDone = 0;
  int refused = 0;                  // the balance did not cover the movement (also when it was read at the edge)
  int failed = 0;                   // a step failed, a lock stayed taken through every attempt: rolled back
  int unknown = 0;                  // the commit's answer was lost: kept or not, the server's state tells
  std::uint64_t lockConflicts = 0;  // statements that lost a lock conflict, each followed by a retry or a give-up
  double seconds = 0;               // the storm alone, without setting up and checking
  // What the server's state contradicts in the functions' reports; empty when everything adds up.
  std::vector<std::string> violations;
  // Set up or clean-up problems (no server, a scratch member that could not be written).
  std::string setupError;
  struct Client {
    int done = 0;
    int failed = 0;
    int unknown = 0;
    std::vector<std::chrono::steady_clock::time_point> doneAt;  // when each movement reported done ended
  };
  std::vector<Client> clients;
};

// Creates the scratch members (removed again at the end, also when the storm failed), runs the storm and checks:
// the sum of all balances fell by exactly one coin per transfer done; no balance is negative; each member's final
// balance is its start plus the movements reported done and some choice of those whose outcome is unknown (so every
// movement reported failed left nothing); no opening reported refused or failed opened its address; each member's
// notice belongs to a movement of his that no other movement of his certainly followed.
StormReport RunCoinStorm(const StormPlan& plan);

}  // namespace qingli::load
