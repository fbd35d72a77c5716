// The console's command line: its commands, their options and help texts, and the parsing of argv into one
// invocation. Everything here is UTF-8, as the terminal gives it; nothing is checked against the server.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qingli::admin {

struct CommandSpec {
  std::string_view name;                   // "review approve"
  std::vector<std::string_view> operands;  // what the positional arguments are, in order: "ID"
  std::vector<std::string_view> options;   // the command's own options, without "--": "reason"
  std::vector<std::string_view> required;  // those of them it cannot go without
  std::string_view synopsis;               // "ID [--category NAME]"
  std::string_view summary;                // one line for the overview
  std::string_view details;                // the rest of its --help
};

// Every command, in the order the overview lists them.
const std::vector<CommandSpec>& Commands();

// How to reach the server, as the command line and the environment say.
struct ConnectionOptions {
  std::string socket;  // as the server's administrator, through this socket
  std::string host;
  std::string port;
  std::string user;
  std::string passwordFile;
  std::string ca;
};

struct Invocation {
  const CommandSpec* command = nullptr;  // none: the overview
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> options;  // the command's own, by name without "--"
  ConnectionOptions connection;
  bool json = false;
  bool help = false;  // print the command's help (or the overview) and do nothing else
};

// The parsed command line, or what is wrong with it (one line, for the operator).
struct ParsedCommandLine {
  std::optional<Invocation> invocation;
  std::string error;
  bool json = false;  // --json was among the arguments, also when they are wrong
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The overview (no command), a command's help, or a group's ("review", "member").
std::string HelpText(const CommandSpec* command, std::string_view group = {});

}  // namespace qingli::admin
