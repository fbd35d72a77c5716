/*
 * Turns the console's argument vector into one Invocation, checked against a fixed table of
 * command specs, and builds every help text from that same table. ParseCommandLine works in
 * passes. It sorts each argument into a positional word or a named option. It picks the command
 * from one or two of the words. It checks the options against the command's own and the connection
 * options, then the required options, then the operand count. Finally it moves the connection
 * options out of the command's map. The first problem found ends parsing with a one-line error and
 * no invocation.
 */
#include "admin/CommandLine.h"

#include <algorithm>

#include "common/Text.h"

namespace qingli::admin {
namespace {

// Options every command takes, with a value or (json, help) without.
constexpr std::string_view kConnectionOptions[] = {"socket", "host", "port", "user", "password-file", "ca"};

// Head of the overview: HelpText appends one aligned line per command after it, then kCommonHelp.
constexpr std::string_view kOverview =
    "qingli-admin: the operators' console of a 青砾资源社区 community\n"
    "\n"
    "usage: qingli-admin COMMAND [ARGUMENTS] [OPTIONS]\n"
    "       qingli-admin COMMAND --help\n"
    "\n"
    "commands:\n";

// Tail of every help text, the overview's and each command's alike, so the connection options are
// described in one place.
constexpr std::string_view kCommonHelp =
    "\n"
    "reaching the server (the client's compiled-in server over TLS unless told otherwise):\n"
    "  --socket PATH         as the server's administrator, through the server's own socket (no password);\n"
    "                        also QINGLI_ADMIN_SOCKET\n"
    "  --user NAME           the operator's account (QINGLI_ADMIN_USER, else your login name)\n"
    "  --password-file FILE  its password: the file's first line (else QINGLI_ADMIN_PASSWORD, else asked on the\n"
    "                        terminal)\n"
    "  --host HOST, --port N the server (QINGLI_DB_HOST, QINGLI_DB_PORT, else the client's)\n"
    "  --ca FILE             the CA its certificate must verify against (QINGLI_DB_TLS_CA, else the client's)\n"
    "\n"
    "  --json                one JSON object on standard output, also for a refusal\n"
    "\n"
    "Texts are UTF-8 here and GBK in the community's database; a character GBK cannot hold is refused.\n"
    "Exit status: 0 done, 1 refused (the message says why), 2 the server cannot be reached.\n";

// Entries follow CommandSpec's field order: name, operands, own options, required options,
// synopsis, summary, details. This order is the overview's order and the order every first-match
// lookup scans. A name whose first word is followed by a space makes that word a group.
std::vector<CommandSpec> MakeCommands() {
  return {
      {"review list",
       {},
       {},
       {},
       "",
       "the submissions awaiting review, oldest first",
       "Lists each waiting submission: its number (ID), the member, the category, the title, the address and when\n"
       "it came in.\n"},
      {"review show",
       {"ID"},
       {},
       {},
       "ID",
       "one submission in full",
       "Shows submission ID (its number in review list) with its description and its state: 审核中 (waiting),\n"
       "已通过 (approved) or 未通过 (rejected).\n"},
      {"review approve",
       {"ID"},
       {"category"},
       {},
       "ID [--category NAME]",
       "publish a submission",
       "Publishes submission ID in its category (or in NAME: 编程源码, 软件辅助 or 活动线报; needed when the\n"
       "member chose none) with the member as publisher and today as its date. The member's 投稿量 rises by one\n"
       "and the member is told. One transaction; a submission already decided is left as it is.\n"},
      {"review reject",
       {"ID"},
       {"reason"},
       {"reason"},
       "ID --reason TEXT",
       "turn a submission down",
       "Turns submission ID down; the member's notice says why (TEXT: one line, at most 200 characters).\n"},
      {"member show",
       {"ACCOUNT"},
       {},
       {},
       "ACCOUNT",
       "a member's balance, submissions, state and notice",
       "Shows the member's coins, 投稿量, state (正常 or 封禁), latest notice, and how many of the member's\n"
       "submissions wait. Never the password.\n"},
      {"member ban",
       {"ACCOUNT"},
       {"reason"},
       {"reason"},
       "ACCOUNT --reason TEXT",
       "ban a member",
       "Bans the member: logins, coin movements, openings and submissions are refused from the member's next\n"
       "action on, a session already open included.\n"},
      {"member unban",
       {"ACCOUNT"},
       {"reason"},
       {"reason"},
       "ACCOUNT --reason TEXT",
       "lift a ban",
       "Gives a banned member the state 正常 again.\n"},
      {"member coins",
       {"ACCOUNT", "+N|-N"},
       {"reason"},
       {"reason"},
       "ACCOUNT +N|-N --reason TEXT",
       "correct a member's balance",
       "Adds N coins to the member's balance, or takes N away (N a whole number above 0, with its sign), and\n"
       "tells the member why. A balance never goes below 0.\n"},
      {"announce",
       {"TEXT"},
       {},
       {},
       "TEXT",
       "the scrolling announcement",
       "Sets the announcement every client scrolls from its next start (one line, at most 512 characters; an\n"
       "empty TEXT leaves the line bare).\n"},
      {"publish-version",
       {"X.Y"},
       {"notes"},
       {"notes"},
       "X.Y --notes TEXT",
       "the version every client must be",
       "Publishes X.Y as the community's version, with the notes the update prompt shows. Clients compare it as\n"
       "text with their own (1.5 is not 1.50): every client of another version asks for the update and ends at\n"
       "its next start.\n"},
      {"stats",
       {},
       {},
       {},
       "",
       "members, coins, page views, addresses per day",
       "Shows the members (and the banned ones), the coins all members hold, the page views counted, the\n"
       "submissions waiting, and the distinct addresses the visitor log holds for each of the last 30 days.\n"},
      {"audit",
       {},
       {"since"},
       {},
       "[--since YYYY-MM-DD]",
       "every operator action",
       "Lists what operators did, oldest first: who (the database account), when, what, on what, why, and what\n"
       "changed; from the day given on.\n"},
  };
}

// Options any command accepts besides its own; ParseCommandLine later moves them out of the
// command's options into ConnectionOptions.
bool IsConnectionOption(std::string_view name) {
  return std::find(std::begin(kConnectionOptions), std::end(kConnectionOptions), name) != std::end(kConnectionOptions);
}

// The group a first word names ("review", "member"), when it is one.
bool IsGroup(std::string_view word) {
  // A word is a group only when some command name continues it with a space. "review" matches
  // "review list"; "stats" matches nothing, because no longer name starts with it; "rev" fails
  // because the next character is not a space.
  return std::any_of(Commands().begin(), Commands().end(), [&](const CommandSpec& spec) {
    return spec.name.size() > word.size() && spec.name.starts_with(word) && spec.name[word.size()] == ' ';
  });
}

// Exact match on the full name, first in table order; nullptr when no command has that name.
const CommandSpec* Find(std::string_view name) {
  for (const CommandSpec& spec : Commands()) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

// Collects the second words of the group's commands, comma-separated in table order; for "member"
// this gives "show, ban, unban, coins". The substr skips the group word and its space.
std::string GroupCommands(std::string_view group) {
  std::string names;
  for (const CommandSpec& spec : Commands()) {
    if (!spec.name.starts_with(JoinText(group, " "))) continue;
    if (!names.empty()) names += ", ";
    names += spec.name.substr(group.size() + 1);
  }
  return names;
}

// A word that is an operand although it begins with '-': a signed number ("-5").
bool LooksNegative(std::string_view word) {
  // Only a dash followed by a digit counts, so "-5" is an operand while "-x" stays an option; a
  // lone "-" is handled by the caller.
  return word.size() > 1 && word[0] == '-' && word[1] >= '0' && word[1] <= '9';
}

std::string HelpHint(const CommandSpec* command) {
  // Appended to error lines: with a command it points at that command's help, else at the
  // overview.
  return command ? JoinText("; see qingli-admin ", command->name, " --help") : "; see qingli-admin --help";
}

}  // namespace

// Built on the first call and kept for the program's life, so CommandSpec pointers held in an
// Invocation stay valid.
const std::vector<CommandSpec>& Commands() {
  static const std::vector<CommandSpec> commands = MakeCommands();
  return commands;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  // Looked up before anything else, so that even a line refused below can have its error printed
  // as JSON; early returns leave invocation empty but json set.
  parsed.json = std::find(arguments.begin(), arguments.end(), "--json") != arguments.end();
  Invocation invocation;
  std::vector<std::string> words;
  std::vector<std::pair<std::string, std::string>> options;
  bool operandsOnly = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // After "--" every argument is an operand; before it, so are "-", signed numbers and anything
    // without a leading dash.
    if (operandsOnly || argument == "-" || LooksNegative(argument) || !argument.starts_with("-")) {
      words.push_back(argument);
    } else if (argument == "--") {
      operandsOnly = true;
    } else if (argument == "--help" || argument == "-h") {
      invocation.help = true;
    } else if (argument == "--json") {
      invocation.json = true;
    } else if (argument.starts_with("--") && argument.size() > 2) {
      const std::size_t equals = argument.find('=');
      // For "--reason=spam" equals is 8, so the name is substr(2, 6), "reason", and the value is
      // "spam"; without '=', npos takes the rest as the name.
      std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
      if (equals != std::string::npos) {
        options.emplace_back(std::move(name), argument.substr(equals + 1));
      } else if (i + 1 < arguments.size()) {
        // The next argument is consumed as the value whatever it looks like, even when it begins
        // with "--".
        options.emplace_back(std::move(name), arguments[++i]);
      } else {
        parsed.error = JoinText("--", name, " needs a value");
        return parsed;
      }
    } else {
      // Reached by single-dash words other than "-h", "-" and signed numbers, and by a bare "--"
      // after operandsOnly is set.
      parsed.error = JoinText("unknown option ", argument, HelpHint(nullptr));
      return parsed;
    }
  }

  // The command: two words ("review approve") or one ("stats").
  std::size_t used = 0;
  // Two words with a group first name a two-word command. With --help an unknown pair is let
  // through, so that the group's help can be shown instead.
  if (words.size() >= 2 && IsGroup(words[0])) {
    invocation.command = Find(JoinText(words[0], " ", words[1]));
    used = 2;
    if (invocation.command == nullptr && !invocation.help) {
      parsed.error =
          JoinText("unknown command '", words[0], " ", words[1], "': ", words[0], " takes ", GroupCommands(words[0]));
      return parsed;
    }
  } else if (!words.empty() && IsGroup(words[0])) {
    if (!invocation.help) {
      parsed.error = JoinText(words[0], " needs a command: ", GroupCommands(words[0]));
      return parsed;
    }
    // Marks the group word as used so the help branch below can pass it on as the group.
    used = 1;
  } else if (!words.empty()) {
    // A single-word command such as "stats"; any further words are operands and are counted later.
    invocation.command = Find(words[0]);
    used = 1;
    if (invocation.command == nullptr && !invocation.help) {
      parsed.error = JoinText("unknown command '", words[0], "'", HelpHint(nullptr));
      return parsed;
    }
  } else if (!invocation.help) {
    parsed.error = JoinText("no command given", HelpHint(nullptr));
    return parsed;
  }
  // Help returns before options, required options or operands are checked, so "review approve
  // --help --bogus x" still prints the help.
  if (invocation.help) {
    // Help for what was named, whatever else the line holds.
    if (invocation.command == nullptr && used >= 1 && IsGroup(words[0])) {
      invocation.operands.push_back(words[0]);
    }
    parsed.invocation = std::move(invocation);
    return parsed;
  }

  // Past the help branch the command is non-null: every branch above that leaves it null either
  // returns an error or has help set.
  const CommandSpec& command = *invocation.command;
  for (auto& [name, value] : options) {
    // Each option must be the command's own or a connection option; "--category" on "member ban"
    // is refused here.
    const bool own = std::find(command.options.begin(), command.options.end(), name) != command.options.end();
    if (!own && !IsConnectionOption(name)) {
      parsed.error = JoinText("unknown option --", name, " for ", command.name, HelpHint(&command));
      return parsed;
    }
    // A repeated option is refused, a connection option included; --json and --help are flags and
    // never reach this map.
    if (invocation.options.contains(name)) {
      parsed.error = JoinText("--", name, " is given twice");
      return parsed;
    }
    invocation.options.emplace(name, value);
  }
  // Checked in the spec's order, so only the first missing option is named.
  for (const std::string_view name : command.required) {
    if (!invocation.options.contains(name)) {
      parsed.error = JoinText(command.name, " needs --", name, HelpHint(&command));
      return parsed;
    }
  }
  // used never exceeds words.size(). For "member coins alice" the count 1 is below 2, so the error
  // names the second operand, "+N|-N".
  const std::size_t operands = words.size() - used;
  if (operands < command.operands.size()) {
    parsed.error = JoinText(command.name, " needs ", command.operands[operands], HelpHint(&command));
    return parsed;
  }
  if (operands > command.operands.size()) {
    // Names the first extra word: for "review show 7 8", used is 2 and the spec has one operand,
    // so words[3], "8", is quoted.
    parsed.error = JoinText("unexpected argument '", words[used + command.operands.size()], "' for ", command.name,
                            HelpHint(&command));
    return parsed;
  }
  // The operand count now equals the spec's, which PrepareRequest relies on when it indexes the
  // operands.
  invocation.operands.assign(words.begin() + static_cast<std::ptrdiff_t>(used), words.end());

  // The connection's options are kept apart from the command's.
  const auto take = [&](std::string_view name, std::string& into) {
    if (const auto found = invocation.options.find(name); found != invocation.options.end()) {
      into = found->second;
      invocation.options.erase(found);
    }
  };
  ConnectionOptions& connection = invocation.connection;
  take("socket", connection.socket);
  take("host", connection.host);
  take("port", connection.port);
  take("user", connection.user);
  take("password-file", connection.passwordFile);
  take("ca", connection.ca);
  parsed.invocation = std::move(invocation);
  return parsed;
}

// For one command: its usage line, summary, details and the common tail. The synopsis gets a
// joining space only when it is non-empty, so "stats" has no trailing blank.
std::string HelpText(const CommandSpec* command, std::string_view group) {
  if (command != nullptr) {
    return JoinText("usage: qingli-admin ", command->name, command->synopsis.empty() ? "" : " ", command->synopsis,
                    "\n\n", command->summary, ".\n", command->details, kCommonHelp);
  }
  std::string text(kOverview);
  // The width is taken over all commands even when only a group is shown, so a group's listing is
  // aligned like the full overview.
  std::size_t width = 0;
  for (const CommandSpec& spec : Commands()) {
    width = std::max(width, spec.name.size() + 1 + spec.synopsis.size());
  }
  for (const CommandSpec& spec : Commands()) {
    // A group filter keeps only names beginning with the group and a space.
    if (!group.empty() && !spec.name.starts_with(JoinText(group, " "))) continue;
    std::string line = JoinText("  ", spec.name, spec.synopsis.empty() ? "" : " ", spec.synopsis);
    // Pads the name and synopsis to the widest one plus four spaces; since width is the maximum,
    // resize never cuts a line short.
    line.resize(width + 4, ' ');
    text += JoinText(line, spec.summary, "\n");
  }
  text += kCommonHelp;
  return text;
}

}  // namespace qingli::admin
