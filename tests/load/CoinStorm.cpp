#include "tests/load/CoinStorm.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "app/CoinTransfer.h"
#include "app/MemberRecord.h"
#include "app/Membership.h"
#include "app/ResourceOpening.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Database.h"
#include "tests/support/DbAdministration.h"
#include "tests/support/StatementCutter.h"

namespace qingli::load {
namespace {

enum class Kind { kTransfer, kEdgeTransfer, kOpening };
// kUnknown: the commit was sent and its answer lost; the movement may be in the server's state or not.
enum class Result { kDone, kRefused, kFailed, kUnknown, kUnexpected };

// One movement of one client: planned before the storm, its outcome and its place in time filled in as it runs.
struct Operation {
  Kind kind = Kind::kTransfer;
  int from = 0;  // the sender, or the member who opens
  int to = 0;    // the recipient, or the publisher
  std::int64_t amount = 1;
  std::string amountText;
  Result result = Result::kFailed;
  bool opened = false;           // the address reached the opener
  bool openedUncharged = false;  // reported opened with its charge rolled back: nothing moved
  std::uint64_t started = 0;     // ticks of one counter shared by all clients: an order of starts and ends
  std::uint64_t ended = 0;
  std::chrono::steady_clock::time_point endedAt;
};

constexpr const char* kStormPassword = "storm1";

const std::string& StartNotice() {
  static const std::string notice = Gbk("风暴之前");
  return notice;
}

std::vector<std::string> MemberNames(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    std::string number = NumberToText(i);
    if (i < 10) number.insert(number.begin(), '0');
    // Half of them GBK names, so that the lock order also sorts multi-byte accounts.
    names.push_back(i % 2 == 0 ? "storm" + number : Gbk("风暴") + number);
  }
  return names;
}

// Each client's list of movements. An odd client often mirrors its even neighbour's transfer at the same place in
// the list, so that pairs of members send to each other at the same moment.
std::vector<std::vector<Operation>> PlanOperations(const StormPlan& plan) {
  std::mt19937 random(plan.seed);
  std::uniform_int_distribution<int> member(0, plan.members - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> amount(1, 12);
  const int perClient = plan.operations / plan.clients;
  std::vector<std::vector<Operation>> lists(plan.clients);
  for (int c = 0; c < plan.clients; ++c) {
    for (int k = 0; k < perClient; ++k) {
      Operation op;
      const int roll = percent(random);
      op.kind = roll < 45 ? Kind::kTransfer : roll < 55 ? Kind::kEdgeTransfer : Kind::kOpening;
      op.from = member(random);
      do op.to = member(random);
      while (op.to == op.from);
      op.amount = amount(random);
      const Operation* neighbour = c % 2 == 1 ? &lists[c - 1][k] : nullptr;
      if (neighbour && neighbour->kind != Kind::kOpening && percent(random) < 40) {
        op = *neighbour;
        std::swap(op.from, op.to);
      }
      lists[c].push_back(op);
    }
  }
  return lists;
}

Result TransferResult(TransferOutcome outcome) {
  switch (outcome) {
    case TransferOutcome::kDone:
      return Result::kDone;
    case TransferOutcome::kInsufficient:
      return Result::kRefused;
    case TransferOutcome::kFailed:
    case TransferOutcome::kUnreachable:
      return Result::kFailed;
    case TransferOutcome::kUnknown:
      return Result::kUnknown;
    default:
      return Result::kUnexpected;
  }
}

Result OpeningResult(OpeningOutcome outcome) {
  switch (outcome) {
    case OpeningOutcome::kOpenedPaid:
      return Result::kDone;
    // Also the balance that ran out between the check and the lock.
    case OpeningOutcome::kInsufficientCoins:
      return Result::kRefused;
    case OpeningOutcome::kChargeFailed:
    case OpeningOutcome::kServerFailed:
    case OpeningOutcome::kOpenedUncharged:
      return Result::kFailed;
    case OpeningOutcome::kChargeUnknown:
      return Result::kUnknown;
    default:
      return Result::kUnexpected;
  }
}

void RunClient(DbConnection& connection, ServerProfile profile, const std::vector<std::string>& names,
               std::vector<Operation>& operations, std::atomic<std::uint64_t>& ticks,
               std::chrono::milliseconds pauseAfterFailure) {
  Operation* current = nullptr;
  const AddressOpener opener = [&](const std::string&) { return current->opened = true; };
  // Each member's key, derived at his first login on this client and kept, as a member's own client keeps it.
  std::map<std::string, PasswordKey> keys;
  const auto logIn = [&](const std::string& member) {
    const auto kept = keys.find(member);
    if (kept != keys.end()) return LogInWithKey(connection, member, kept->second) == LoginOutcome::kLoggedIn;
    PasswordKey key;
    if (CheckLogin(connection, profile, member, kStormPassword, &key) != LoginOutcome::kLoggedIn) return false;
    keys.emplace(member, key);
    return true;
  };
  for (Operation& op : operations) {
    current = &op;
    const std::string& from = names[op.from];
    const std::string& to = names[op.to];
    // On a sealed server the movement is the logged-in member's: the client logs in as its sender first. A login
    // that failed leaves the movement undone (the session may still be another member's).
    const bool loggedIn = profile != ServerProfile::kSealed || logIn(from);
    if (loggedIn && op.kind == Kind::kEdgeTransfer) {
      // At the edge of the balance as just read: all but the fee, all of it, or one more.
      const std::optional<MemberRow> sender = ReadOwnRow(connection, profile, from);
      const std::int64_t balance = sender ? TextToNumber(sender->coins) : 1;
      op.amount = std::max<std::int64_t>(1, balance - 2 + op.amount % 3);
    }
    op.amountText = NumberToText(op.amount);
    op.started = ticks++;
    if (!loggedIn) {
      op.result = Result::kFailed;
    } else if (op.kind == Kind::kOpening) {
      const ResourceCells row = {to, "storm", "storm", "2026-12-12", "https://storm.example/resource"};
      const OpeningOutcome outcome = OpenResource(connection, profile, row, from, opener);
      op.result = OpeningResult(outcome);
      op.openedUncharged = outcome == OpeningOutcome::kOpenedUncharged;
    } else {
      op.result = TransferResult(TransferCoins(connection, profile, from, to, op.amountText));
    }
    op.ended = ticks++;
    op.endedAt = std::chrono::steady_clock::now();
    const bool failed = op.result == Result::kFailed || op.result == Result::kUnknown;
    if (failed && pauseAfterFailure.count() > 0) std::this_thread::sleep_for(pauseAfterFailure);
  }
}

// The notice each member's row holds after `op`, for the members whose notice it writes.
std::map<int, std::string> NoticesOf(const Operation& op, const std::vector<std::string>& names) {
  const std::string& from = names[op.from];
  const std::string& to = names[op.to];
  if (op.kind == Kind::kOpening) return {{op.from, OpeningNotice(to)}};
  return {{op.from, JoinText(Gbk("您刚刚向用户： "), to, Gbk(" 汇款 "), op.amountText, Gbk(" 个青砾币"))},
          {op.to, JoinText(Gbk("用户："), from, Gbk("向您汇款"), op.amountText, Gbk("青砾币"))}};
}

// The scratch members, each with a resource of his own in a category (a sealed server pays only the publisher of
// one), removed again when the storm is over.
class ScratchMembers {
 public:
  ScratchMembers(DbConnection& admin, std::vector<std::string> names) : admin_(admin), names_(std::move(names)) {}
  ~ScratchMembers() {
    for (const std::string& name : names_) Remove(name);
  }
  ScratchMembers(const ScratchMembers&) = delete;
  ScratchMembers& operator=(const ScratchMembers&) = delete;

  bool Add(const std::string& name, std::int64_t coins) {
    Remove(name);
    return DbInsert(admin_, Gbk("编程源码"),
                    JoinText(DbField(admin_, "ID", name), Gbk(",标题='storm',更新时间='2026-12-12'"))) &&
           DbInsert(admin_, AccountTable(),
                    JoinText(DbField(admin_, Gbk("账号"), name), ",", DbField(admin_, Gbk("密码"), kStormPassword), ",",
                             DbField(admin_, Gbk("青砾币"), NumberToText(coins)), ",",
                             DbField(admin_, Gbk("帐号状态"), Gbk("正常")), ",",
                             DbField(admin_, Gbk("回执消息"), StartNotice())));
  }

 private:
  void Remove(const std::string& name) {
    DbExecute(admin_, JoinText("delete from ", AccountTable(), " where ", DbField(admin_, Gbk("账号"), name)));
    DbExecute(admin_, JoinText("delete from ", Gbk("编程源码"), " where ", DbField(admin_, "ID", name)));
  }

  DbConnection& admin_;
  std::vector<std::string> names_;
};

// The balances `ops` move, added to `balances`.
void Apply(const std::vector<const Operation*>& ops, std::vector<std::int64_t>& balances) {
  for (const Operation* op : ops) {
    const bool transfer = op->kind != Kind::kOpening;
    balances[op->from] -= transfer ? op->amount + kTransferFee : 1;
    balances[op->to] += transfer ? op->amount : 1;
  }
}

// The few movements whose outcome is unknown may each be in the server's state or not: the subset of them that
// explains the final balances, if there is one (the first found); nothing when none does.
constexpr std::size_t kMostUnknownsChecked = 16;
std::optional<std::vector<const Operation*>> KeptUnknowns(const std::vector<const Operation*>& unknown,
                                                          const std::vector<std::int64_t>& afterDone,
                                                          const std::vector<std::int64_t>& final) {
  for (std::uint32_t mask = 0; mask < (1u << unknown.size()); ++mask) {
    std::vector<const Operation*> kept;
    for (std::size_t i = 0; i < unknown.size(); ++i) {
      if (mask & (1u << i)) kept.push_back(unknown[i]);
    }
    std::vector<std::int64_t> expected = afterDone;
    Apply(kept, expected);
    if (expected == final) return kept;
  }
  return std::nullopt;
}

void Check(const std::vector<std::vector<Operation>>& lists, const std::vector<std::string>& names,
           const std::vector<std::int64_t>& start, DbConnection& admin, StormReport& report) {
  std::vector<const Operation*> done;
  std::vector<const Operation*> unknown;
  for (const auto& list : lists) {
    for (const Operation& op : list) {
      if (op.result == Result::kUnexpected) {
        report.violations.push_back("an outcome other than done, refused, failed or unknown: " + names[op.from] +
                                    " -> " + names[op.to]);
      }
      const bool mayOpen = op.result == Result::kDone || op.result == Result::kUnknown || op.openedUncharged;
      if (op.opened && !mayOpen) {
        report.violations.push_back("an opening reported refused or failed opened the address: " + names[op.from] +
                                    " -> " + names[op.to]);
      }
      if (op.result == Result::kDone) done.push_back(&op);
      if (op.result == Result::kUnknown) unknown.push_back(&op);
    }
  }

  std::vector<std::int64_t> final(names.size(), 0);
  std::vector<MemberRow> rows(names.size());
  for (std::size_t m = 0; m < names.size(); ++m) {
    const std::optional<MemberRow> row = ReadMember(admin, names[m]);
    if (!row || !row->found) {
      report.violations.push_back("cannot read " + names[m] + " after the storm");
      return;
    }
    rows[m] = *row;
    final[m] = TextToNumber(row->coins);
    if (final[m] < 0) report.violations.push_back(names[m] + " has a negative balance " + row->coins);
  }

  std::vector<std::int64_t> afterDone = start;
  Apply(done, afterDone);
  if (unknown.size() > kMostUnknownsChecked) {
    report.violations.push_back(NumberToText(static_cast<std::int64_t>(unknown.size())) +
                                " movements of unknown outcome, too many to check the balances");
    return;
  }
  const std::optional<std::vector<const Operation*>> keptUnknowns = KeptUnknowns(unknown, afterDone, final);
  if (!keptUnknowns) {
    for (std::size_t m = 0; m < names.size(); ++m) {
      if (final[m] == afterDone[m]) continue;
      report.violations.push_back(names[m] + " has " + rows[m].coins + " coins; the movements reported done leave " +
                                  NumberToText(afterDone[m]) +
                                  (unknown.empty() ? "" : ", and no choice of the unknown ones explains it"));
    }
  }
  std::vector<const Operation*> kept = done;
  if (keptUnknowns) kept.insert(kept.end(), keptUnknowns->begin(), keptUnknowns->end());

  std::vector<std::vector<const Operation*>> noticeWriters(names.size());
  int transfersKept = 0;
  for (const Operation* op : kept) {
    transfersKept += op->kind != Kind::kOpening ? 1 : 0;
    for (const auto& [member, notice] : NoticesOf(*op, names)) noticeWriters[member].push_back(op);
  }
  std::int64_t startSum = 0;
  std::int64_t finalSum = 0;
  for (std::size_t m = 0; m < names.size(); ++m) {
    startSum += start[m];
    finalSum += final[m];
    const auto& writers = noticeWriters[m];
    if (writers.empty()) {
      if (rows[m].notice != StartNotice()) report.violations.push_back(names[m] + " has a notice without a movement");
      continue;
    }
    // A notice may come from any movement that no other movement of the member began after it had ended.
    const bool belongs = std::any_of(writers.begin(), writers.end(), [&](const Operation* x) {
      const bool followed =
          std::any_of(writers.begin(), writers.end(), [&](const Operation* y) { return y->started > x->ended; });
      return !followed && NoticesOf(*x, names).at(static_cast<int>(m)) == rows[m].notice;
    });
    if (!belongs) report.violations.push_back(names[m] + "'s notice belongs to none of his last movements");
  }
  if (finalSum != startSum - transfersKept) {
    report.violations.push_back("the balances add up to " + NumberToText(finalSum) + ", not " + NumberToText(startSum) +
                                " less one fee for each of " + NumberToText(transfersKept) + " transfers");
  }
}

}  // namespace

StormReport RunCoinStorm(const StormPlan& plan) {
  StormReport report;
  const bool compiledAdmin = plan.admin.host.empty() && plan.admin.socket.empty();
  DbConnection admin = DbConnect(compiledAdmin ? qingli::testing::AdminDbParams() : plan.admin);
  if (!admin) {
    report.setupError = "cannot reach the database; start the private server with scripts/db-server start";
    return report;
  }
  const std::vector<std::string> names = MemberNames(plan.members);
  ScratchMembers members(admin, names);
  std::vector<std::int64_t> start;
  for (int m = 0; m < plan.members; ++m) {
    start.push_back(plan.startCoins + m);
    if (!members.Add(names[m], start.back())) {
      report.setupError = "cannot add the scratch member " + names[m];
      return report;
    }
  }

  std::vector<std::vector<Operation>> lists = PlanOperations(plan);
  DbParams params = CompiledDbParams();
  ServerProfile profile = ServerProfile::kCompatible;
  {
    DbConnection probe = DbConnect(plan.servers.empty() ? params : plan.servers.front());
    profile = DetectProfile(probe);
  }
  std::optional<testing::StatementCutter> cutter;
  if (plan.cutEveryCommit > 0) {
    cutter.emplace(params.port);
    // A sealed server commits inside the routine: the call is what the client waits on.
    cutter->CutEvery(profile == ServerProfile::kSealed ? "call qingli_transfer" : "commit", plan.cutEveryCommit);
    params.host = "127.0.0.1";
    params.port = static_cast<unsigned>(cutter->Port());
  }
  std::vector<DbConnection> connections;
  for (int c = 0; c < plan.clients; ++c) {
    connections.push_back(DbConnect(plan.servers.empty() ? params : plan.servers[c % plan.servers.size()]));
    if (!connections.back()) {
      report.setupError = "client " + NumberToText(c) + " cannot connect";
      return report;
    }
    if (!plan.servers.empty()) {
      // Each node has applied the scratch members before its clients start (a causal read waits for that).
      DbConnection& client = connections.back();
      DbExecute(client, "set session wsrep_sync_wait=1");
      DbSelect(client, JoinText("select * from ", Gbk("编程源码"), " where ", DbField(client, "ID", names.back())));
      DbExecute(client, "set session wsrep_sync_wait=0");
    }
  }
  std::atomic<std::uint64_t> ticks = 0;
  const auto begin = std::chrono::steady_clock::now();
  {
    std::vector<std::jthread> clients;
    for (int c = 0; c < plan.clients; ++c) {
      clients.emplace_back(
          [&, c] { RunClient(connections[c], profile, names, lists[c], ticks, plan.pauseAfterFailure); });
    }
    if (plan.duringStorm) clients.emplace_back(plan.duringStorm);
  }
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  for (const DbConnection& connection : connections) report.lockConflicts += connection.LockConflicts();
  for (const auto& list : lists) {
    StormReport::Client& client = report.clients.emplace_back();
    for (const Operation& op : list) {
      if (op.result == Result::kDone) (op.kind == Kind::kOpening ? report.openingsDone : report.transfersDone)++;
      if (op.result == Result::kRefused) ++report.refused;
      if (op.result == Result::kFailed) ++report.failed;
      if (op.result == Result::kUnknown) ++report.unknown;
      if (op.result == Result::kDone) client.doneAt.push_back(op.endedAt);
      client.done += op.result == Result::kDone ? 1 : 0;
      client.failed += op.result == Result::kFailed ? 1 : 0;
      client.unknown += op.result == Result::kUnknown ? 1 : 0;
    }
  }
  // Replicas apply what other nodes committed a moment later: the check reads only once they have.
  if (!compiledAdmin) DbExecute(admin, "set session wsrep_sync_wait=1");
  Check(lists, names, start, admin, report);
  return report;
}

}  // namespace qingli::load
