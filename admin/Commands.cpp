/*
 * Turns a parsed invocation into a call of one of the server's stored routines, and the server's
 * reply into an Answer. PrepareRequest checks each typed text and converts it, in the order the
 * routine takes its arguments. RunRequest looks up the command's Routine and calls it through Run,
 * which maps the returned outcome to an exit status and a message through that routine's Meaning
 * list. Placeholders in the message are filled from the typed operands and the returned columns.
 * Every text read from the server passes through GbkToUtf8, and "stats" makes a second call for
 * its per-day rows.
 */
#include "admin/Commands.h"

#include <algorithm>
#include <map>

#include "admin/InputChecks.h"
#include "common/Gbk.h"
#include "common/Text.h"

namespace qingli::admin {
namespace {

// A call is made up to this many times in all, and is repeated only while it fails with a lock
// conflict.
constexpr int kAttempts = 3;
// The server's errors a call can meet: no such routine (a server without the operators' routines), no right to
// execute it (an account without the role qingli_operators).
constexpr unsigned kNoSuchRoutine = 1305;
constexpr unsigned kExecuteDenied = 1370;

// What one outcome of a routine means: the exit status and the message, whose {name}s are filled from the answer's
// columns and the operands as typed.
struct Meaning {
  // Compared exactly with the text the routine returns in its outcome column.
  std::string_view outcome;
  int exitStatus;
  std::string_view message;
};

// The answers several routines share.
constexpr Meaning kAlreadyApproved{"already_approved", kRefused,
                                   "submission {id} was approved before; nothing changed"};
constexpr Meaning kAlreadyRejected{"already_rejected", kRefused,
                                   "submission {id} was rejected before; nothing changed"};
constexpr Meaning kNoSubmission{"no_submission", kRefused, "there is no submission {id}"};
constexpr Meaning kBadId{"bad_id", kRefused, "'{id}' is no submission's number"};
constexpr Meaning kNoMember{"no_member", kRefused, "there is no member {account}"};
// Has no placeholder because the reason is an option, not an operand, so it has no name in the
// values Fill reads.
constexpr Meaning kBadReason{"bad_reason", kRefused, "the reason must be one line of 1 to 200 characters"};

// A routine the console calls and the answer it reads.
struct Routine {
  std::string_view command;
  // The stored routine's name, which DbCallStatement turns into the statement.
  std::string_view name;
  // Paired with the typed operands by position; a routine with fewer names than operands leaves
  // the rest out of the messages.
  std::vector<std::string_view> operandNames;  // the names the operands go by in messages
  std::vector<std::string_view> columns;       // read from the answer besides its outcome
  bool rows = false;                           // the answer is rows (a list), without an outcome
  // Decides whether CallFailure reports a lost answer as "unknown" rather than as "unreachable".
  bool changes = false;                        // an action: its answer lost leaves it unknown
  std::vector<Meaning> meanings;
};

// One entry per command of the command table, under the same names. The column order is the order
// fields and row cells are shown in. An empty meanings list (the lists and stats) accepts any
// outcome as done.
const std::vector<Routine>& Routines() {
  static const std::vector<Routine> routines = {
      {"review list",
       "qingli_op_review_list",
       {},
       {"id", "account", "category", "title", "address", "submitted"},
       true,
       false,
       {}},
      {"review show",
       "qingli_op_review_show",
       {"id"},
       {"id", "account", "category", "title", "description", "address", "state", "submitted"},
       false,
       false,
       {{"ok", kDone, ""}, kBadId, kNoSubmission}},
      {"review approve",
       "qingli_op_review_approve",
       {"id"},
       {"id", "account", "category", "resource"},
       false,
       true,
       {{"approved", kDone, "submission {id} approved: {category} #{resource}, published by {account}"},
        kAlreadyApproved,
        kAlreadyRejected,
        kNoSubmission,
        kBadId,
        {"no_category", kRefused,
         "submission {id} names no category: choose one with --category 编程源码, 软件辅助 or 活动线报"},
        {"bad_category", kRefused, "that is no category: 编程源码, 软件辅助 or 活动线报"},
        {"no_member", kRefused,
         "the account {account} that sent submission {id} no longer exists; reject the submission instead"}}},
      {"review reject",
       "qingli_op_review_reject",
       {"id"},
       {"id", "account"},
       false,
       true,
       {{"rejected", kDone, "submission {id} rejected; {account} is told why"},
        kAlreadyApproved,
        kAlreadyRejected,
        kNoSubmission,
        kBadId,
        kBadReason}},
      {"member show",
       "qingli_op_member_show",
       {"account"},
       {"account", "coins", "submissions", "state", "notice", "pending_mark", "waiting"},
       false,
       false,
       {{"ok", kDone, ""}, kNoMember}},
      {"member ban",
       "qingli_op_member_ban",
       {"account"},
       {"account", "state"},
       false,
       true,
       {{"done", kDone, "{account} is banned"},
        {"already", kRefused, "{account} is banned already; nothing changed"},
        kNoMember,
        kBadReason}},
      {"member unban",
       "qingli_op_member_unban",
       {"account"},
       {"account", "state"},
       false,
       true,
       {{"done", kDone, "{account} is no longer banned"},
        {"already", kRefused, "{account} is not banned (state {state}); nothing changed"},
        kNoMember,
        kBadReason}},
      {"member coins",
       "qingli_op_member_coins",
       {"account", "change"},
       {"account", "coins_before", "coins"},
       false,
       true,
       {{"done", kDone, "{account} held {coins_before} coins and now holds {coins}"},
        {"negative", kRefused,
         "{account} holds {coins_before} coins: {change} would leave fewer than 0; nothing changed"},
        {"too_rich", kRefused, "{account} holds {coins_before} coins: {change} would pass 2147483647; nothing changed"},
        kNoMember,
        {"bad_change", kRefused, "the change is +N or -N, not '{change}'"},
        kBadReason}},
      {"announce",
       "qingli_op_announce",
       {},
       {},
       false,
       true,
       {{"done", kDone, "the announcement is set; clients scroll it from their next start"},
        {"bad_text", kRefused, "the announcement must be one line of at most 512 characters"}}},
      {"publish-version",
       "qingli_op_publish_version",
       {"version"},
       {"previous"},
       false,
       true,
       {{"done", kDone,
         "version {version} published (it was {previous}); clients of another version ask for the update at their "
         "next start"},
        {"bad_version", kRefused, "the version is X.Y in digits, not '{version}'"},
        {"bad_notes", kRefused, "the notes must say something, in at most 5000 characters"}}},
      {"stats", "qingli_op_stats", {}, {"members", "banned", "coins", "page_views", "waiting"}, false, false, {}},
      {"audit",
       "qingli_op_audit",
       {},
       {"id", "operator", "time", "action", "target", "reason", "detail"},
       true,
       false,
       {}},
  };
  return routines;
}

// Dereferences the first match; every name in the command table has an entry in Routines, so a
// match exists for each CommandSpec.
const Routine& RoutineOf(const CommandSpec& command) {
  return *std::find_if(Routines().begin(), Routines().end(),
                       [&](const Routine& routine) { return routine.command == command.name; });
}

// The stats' second part: the addresses of the last 30 days.
const Routine kVisits = {"stats", "qingli_op_visits", {}, {"day", "addresses"}, true, false, {}};

// Gives an empty text when the option is absent; the callers below use it on required options or
// after checking that the option is present.
std::string Option(const Invocation& invocation, std::string_view name) {
  const auto found = invocation.options.find(name);
  return found == invocation.options.end() ? std::string() : found->second;
}

}  // namespace

// Every checked text of the invocation, in the routine's order of arguments.
PreparedRequest PrepareRequest(const Invocation& invocation) {
  using Check = Checked (*)(std::string_view);
  const std::string name(invocation.command->name);
  std::vector<std::pair<Check, std::string>> inputs;
  // The parser has already made the operand count equal to the spec's operand list, so these
  // indexes exist.
  const auto operand = [&](std::size_t i) { return invocation.operands.at(i); };
  // Each branch lists its checks in the routine's argument order; "review list" and "stats" match
  // no branch and send no arguments.
  if (name == "review show") {
    inputs = {{CheckSubmissionNumber, operand(0)}};
  } else if (name == "review approve") {
    inputs = {{CheckSubmissionNumber, operand(0)}};
    // --category is checked only when given; otherwise an empty argument takes its place below.
    if (invocation.options.contains("category")) inputs.emplace_back(CheckCategory, Option(invocation, "category"));
  } else if (name == "review reject") {
    inputs = {{CheckSubmissionNumber, operand(0)}, {CheckReason, Option(invocation, "reason")}};
  } else if (name == "member show") {
    inputs = {{CheckAccount, operand(0)}};
  } else if (name == "member ban" || name == "member unban") {
    inputs = {{CheckAccount, operand(0)}, {CheckReason, Option(invocation, "reason")}};
  } else if (name == "member coins") {
    // The routine takes three arguments: account, signed change, reason.
    inputs = {{CheckAccount, operand(0)}, {CheckCoinChange, operand(1)}, {CheckReason, Option(invocation, "reason")}};
  } else if (name == "announce") {
    inputs = {{CheckAnnouncement, operand(0)}};
  } else if (name == "publish-version") {
    inputs = {{CheckVersion, operand(0)}, {CheckNotes, Option(invocation, "notes")}};
  } else if (name == "audit" && invocation.options.contains("since")) {
    inputs = {{CheckDay, Option(invocation, "since")}};
  }
  PreparedRequest prepared;
  Request request;
  request.command = invocation.command;
  request.typed = invocation.operands;
  // The first failing check ends preparation with its own error as a bad_input refusal; otherwise
  // the checks' GBK texts are pushed in input order.
  for (const auto& [check, text] : inputs) {
    Checked checked = check(text);
    if (!checked.gbk) {
      prepared.refusal = Refusal("bad_input", checked.error);
      return prepared;
    }
    request.arguments.push_back(std::move(*checked.gbk));
  }
  // The routines with an optional argument take it as an empty text.
  if (name == "review approve" && request.arguments.size() == 1) request.arguments.emplace_back();
  // Audit without --since gets one empty argument instead of none.
  if (name == "audit" && request.arguments.empty()) request.arguments.emplace_back();
  prepared.request = std::move(request);
  return prepared;
}

namespace {

// Replaces each {name} with its value, or with "?" when the name has no value; text after an
// unmatched '{' is copied unchanged. With id=7, "there is no submission {id}" becomes "there is no
// submission 7". Scanning resumes after each '}', so a value holding braces is not expanded again.
std::string Fill(std::string_view message, const std::map<std::string, std::string, std::less<>>& values) {
  std::string filled;
  for (std::size_t at = 0; at < message.size();) {
    const std::size_t open = message.find('{', at);
    // When no '{' remains, close is npos as well, and the rest of the message is copied.
    const std::size_t close = open == std::string_view::npos ? open : message.find('}', open);
    if (close == std::string_view::npos) {
      filled += message.substr(at);
      break;
    }
    filled += message.substr(at, open - at);
    const auto value = values.find(message.substr(open + 1, close - open - 1));
    filled += value == values.end() ? std::string("?") : value->second;
    at = close + 1;
  }
  return filled;
}

DbResult CallOnce(DbConnection& connection, const Routine& routine, const std::vector<std::string>& arguments) {
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  // The statement is built once and reused for each attempt.
  const std::string statement = DbCallStatement(connection, routine.name, views);
  DbResult result;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    result = DbCall(connection, statement);
    // Stops on success or on any error other than a lock conflict, so only conflicts are retried.
    if (result || connection.LastError() != DbError::kLockConflict) break;
  }
  return result;
}

// Why a call brought no answer.
Answer CallFailure(const DbConnection& connection, const Routine& routine) {
  // After a lost connection, a changing call whose answer was lost is reported as "unknown", since
  // it may have been done; every other loss is "unreachable". Both exit with status 2.
  if (DbUnreachable(connection)) {
    if (routine.changes && DbAnswerLost(connection)) {
      return Refusal("unknown",
                     "the connection went before the server answered: the action may or may not have been done; "
                     "look at qingli-admin audit before you try again",
                     kUnreachable);
    }
    return Refusal("unreachable", "lost the connection to the server", kUnreachable);
  }
  // The server was reached and refused: the two known numbers get their own outcomes, any other is
  // "refused" with its number, and all three exit with status 1.
  switch (connection.LastErrorNumber()) {
    case kNoSuchRoutine:
      return Refusal("not_sealed", JoinText("the server has no operators' routines (", routine.name,
                                            "): it runs the compatible profile, or was sealed before they existed; "
                                            "seal it with db/seal.sql (scripts/db-server start without --compatible)"));
    case kExecuteDenied:
      return Refusal("denied", JoinText("this account may not call the operators' routines (", routine.name,
                                        "): it lacks the role qingli_operators"));
    default:
      return Refusal("refused", JoinText("the server refused ", routine.name, " (error ",
                                         NumberToText(connection.LastErrorNumber()), ")"));
  }
}

// The server sends GBK, so each field is converted on its own as it is read.
std::string ReadUtf8(const DbResult& result, std::string_view column) {
  std::string value;
  DbReadField(result, column, value);
  return GbkToUtf8(value);
}

// Reads RowCount rows, one cell per routine column in the routine's order, and advances the cursor
// after each row. The answer's column names are the routine's names, not the server's.
void ReadRows(DbResult& result, const Routine& routine, Answer& answer) {
  answer.columns.assign(routine.columns.begin(), routine.columns.end());
  for (std::size_t i = 0; i < result.RowCount(); ++i) {
    std::vector<std::string> row;
    for (const std::string_view column : routine.columns) row.push_back(ReadUtf8(result, column));
    answer.rows.push_back(std::move(row));
    DbNextRow(result);
  }
}

// A list routine is done with outcome "ok" and its rows. Any other routine gives one record: its
// outcome column, starting as "ok" before the read, picks the Meaning that sets the exit status
// and the message.
Answer Run(DbConnection& connection, const Routine& routine, const Request& request) {
  DbResult result = CallOnce(connection, routine, request.arguments);
  if (!result) return CallFailure(connection, routine);
  Answer answer;
  if (routine.rows) {
    answer.outcome = "ok";
    answer.rowsName = "rows";
    ReadRows(result, routine, answer);
    return answer;
  }
  std::string outcome = "ok";
  DbReadField(result, "outcome", outcome);
  std::map<std::string, std::string, std::less<>> values;
  // Typed operands go in first under their message names; a column of the same name read below
  // replaces the typed value.
  for (std::size_t i = 0; i < request.typed.size() && i < routine.operandNames.size(); ++i) {
    values[std::string(routine.operandNames[i])] = request.typed[i];
  }
  for (const std::string_view column : routine.columns) {
    std::string value;
    if (DbReadField(result, column, value)) values[std::string(column)] = GbkToUtf8(value);
  }
  const auto meaning = std::find_if(routine.meanings.begin(), routine.meanings.end(),
                                    [&](const Meaning& m) { return m.outcome == outcome; });
  // A routine with meanings turns an outcome it does not list into a refusal with exit status 1; a
  // routine without meanings (stats) stays done and has no message.
  if (!routine.meanings.empty() && meaning == routine.meanings.end()) {
    return Refusal(outcome, JoinText("the server answered '", outcome, "', which this console does not know"));
  }
  answer.outcome = outcome;
  if (meaning != routine.meanings.end()) {
    answer.exitStatus = meaning->exitStatus;
    answer.message = Fill(meaning->message, values);
  }
  // The record: what a show or the figures read, what an action made.
  if (answer.exitStatus == kDone) {
    for (const std::string_view column : routine.columns) {
      if (const auto value = values.find(column); value != values.end()) answer.fields.emplace_back(*value);
    }
  }
  return answer;
}

}  // namespace

// Stops at the first call that is not done. For stats it then calls the visits routine with no
// arguments and adds that call's rows as "days" beside the first call's fields.
Answer RunRequest(DbConnection& connection, const Request& request) {
  const Routine& routine = RoutineOf(*request.command);
  Answer answer = Run(connection, routine, request);
  if (answer.exitStatus != kDone) return answer;
  if (request.command->name == "stats") {
    // An empty request: kVisits has no operand names and takes no arguments.
    Answer days = Run(connection, kVisits, {request.command, {}, {}});
    if (days.exitStatus != kDone) return days;
    answer.rowsName = "days";
    answer.columns = std::move(days.columns);
    answer.rows = std::move(days.rows);
  }
  if (request.command->name == "review list") {
    // Counts the rows: none gives "no submission waits", 1 gives "1 submission waits", 3 gives "3
    // submissions wait".
    answer.message = answer.rows.empty()
                         ? "no submission waits"
                         : JoinText(NumberToText(static_cast<std::int64_t>(answer.rows.size())),
                                    answer.rows.size() == 1 ? " submission waits" : " submissions wait");
  }
  return answer;
}

}  // namespace qingli::admin
