// What the operator types, checked before anything is sent: each mistake gets its message and exit status 1, also
// with a server that cannot be reached (--port 1), so nothing went to a server; every command has its --help.
#include <gtest/gtest.h>

#include "admin/CommandLine.h"
#include "tests/admin/AdminFixture.h"

namespace qingli {
namespace {

using testing::Printed;
using testing::RunAdmin;

// Each case runs twice, as text and with --json, always with --port 1 in front. A run can only end
// with the case's own message and exit 1 if the check happened on the command line, because
// nothing would answer on that port.
TEST(CommandLineTest, MistakesAreRefusedWithAMessageBeforeTheServerIsAsked) {
  struct Case {
    std::vector<std::string> arguments;
    // Only a substring of stderr has to match, so a case can check just the telling part, such as
    // "not '01'" for a number with a leading zero.
    std::string message;  // a part of it
  };
  // 201 characters, one past the 200 that a reject reason may have.
  const std::string longReason(201, 'x');
  // 2026 is no leap year, so "2026-02-29" must be refused even though it fits the date pattern.
  // Coin amounts need an explicit sign, and 5, +0, +1.5 and -2147483648 all get the same hint.
  const Case cases[] = {
      {{}, "no command given"},
      {{"reviews"}, "unknown command 'reviews'"},
      {{"review"}, "review needs a command: list, show, approve, reject"},
      {{"review", "accept", "1"}, "unknown command 'review accept'"},
      {{"review", "approve"}, "review approve needs ID"},
      {{"review", "approve", "1", "2"}, "unexpected argument '2'"},
      {{"review", "approve", "01"}, "not '01'"},
      {{"review", "show", "abc"}, "not 'abc'"},
      {{"review", "approve", "1", "--category", "电影"}, "'电影' is no category"},
      {{"review", "approve", "1", "--reason", "x"}, "unknown option --reason for review approve"},
      {{"review", "reject", "1"}, "review reject needs --reason"},
      {{"review", "reject", "1", "--reason"}, "--reason needs a value"},
      {{"review", "reject", "1", "--reason", "  "}, "the reason is empty"},
      {{"review", "reject", "1", "--reason", longReason}, "201 characters long; at most 200"},
      {{"review", "reject", "1", "--reason", "two\nlines"}, "one line"},
      {{"review", "reject", "1", "--reason", "好\xF0\x9F\x98\x80"}, "GBK"},
      {{"review", "reject", "1", "--reason", "a", "--reason", "b"}, "--reason is given twice"},
      {{"member", "show", "bad\xFFname"}, "not UTF-8"},
      {{"member", "coins", "xiaoming", "5", "--reason", "x"}, "+N or -N"},
      {{"member", "coins", "xiaoming", "+0", "--reason", "x"}, "+N or -N"},
      {{"member", "coins", "xiaoming", "-2147483648", "--reason", "x"}, "+N or -N"},
      {{"member", "coins", "xiaoming", "+1.5", "--reason", "x"}, "+N or -N"},
      {{"member", "ban", std::string(65, 'a'), "--reason", "x"}, "at most 64 characters"},
      {{"announce", std::string(513, 'x')}, "longer than 512"},
      {{"publish-version", "1.5.1", "--notes", "x"}, "X.Y in digits"},
      {{"publish-version", "1.6"}, "publish-version needs --notes"},
      {{"publish-version", "1.6", "--notes", " "}, "the notes are empty"},
      {{"audit", "--since", "2026-02-29"}, "not '2026-02-29'"},
      {{"audit", "--since", "yesterday"}, "not 'yesterday'"},
      {{"stats", "--verbose", "1"}, "unknown option --verbose"},
      {{"stats", "-v"}, "unknown option -v"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    // The global options go in front of the command words. --json is added the same way below, so
    // the case list stays free of options.
    arguments.insert(arguments.begin(), {"--port", "1"});
    // A password is supplied through the environment, so each run differs from a complete one only
    // by the case's mistake.
    const testing::AdminRun text = RunAdmin(arguments, {"QINGLI_ADMIN_PASSWORD=x"});
    EXPECT_EQ(text.exit, 1) << Printed(text);
    EXPECT_NE(text.err.find(c.message), std::string::npos) << Printed(text) << "\nexpected: " << c.message;
    // In text mode a refusal writes only to stderr.
    EXPECT_TRUE(text.out.empty()) << text.out;
    arguments.insert(arguments.begin(), "--json");
    const testing::AdminRun json = RunAdmin(arguments, {"QINGLI_ADMIN_PASSWORD=x"});
    EXPECT_EQ(json.exit, 1);
    EXPECT_EQ(json.Outcome(), "bad_input") << Printed(json);
    // toBool(true) defaults to true, so a reply without an "ok" field fails just as one with ok
    // true does.
    EXPECT_FALSE(json.Json().value("ok").toBool(true));
  }
}

TEST(CommandLineTest, EveryCommandHasItsHelp) {
  const testing::AdminRun overview = RunAdmin({"--help"});
  EXPECT_EQ(overview.exit, 0);
  // Walking Commands() makes any command that is missing from the overview help, or that has no
  // --help of its own, fail here.
  for (const admin::CommandSpec& command : admin::Commands()) {
    EXPECT_NE(overview.out.find(JoinText("  ", command.name)), std::string::npos) << command.name;
    std::vector<std::string> arguments;
    // Splits a name like "member coins" at its spaces. With at=0 the space is found at 6 and
    // "member" is taken, then at=7. No further space is found, so substr(7, npos) takes "coins"
    // and at becomes npos, which ends the loop.
    for (std::size_t at = 0; at != std::string_view::npos;) {
      const std::size_t space = command.name.find(' ', at);
      arguments.emplace_back(command.name.substr(at, space == std::string_view::npos ? space : space - at));
      at = space == std::string_view::npos ? space : space + 1;
    }
    arguments.push_back("--help");
    const testing::AdminRun help = RunAdmin(arguments);
    EXPECT_EQ(help.exit, 0) << command.name;
    // Every command's help starts with its usage line and states the exit statuses.
    EXPECT_TRUE(help.out.starts_with(JoinText("usage: qingli-admin ", command.name))) << help.out;
    EXPECT_NE(help.out.find("Exit status: 0 done, 1 refused"), std::string::npos) << help.out;
  }
  // Help for a group word alone lists that group's commands and none from another group.
  const testing::AdminRun group = RunAdmin({"member", "--help"});
  EXPECT_EQ(group.exit, 0);
  EXPECT_NE(group.out.find("member coins ACCOUNT +N|-N --reason TEXT"), std::string::npos) << group.out;
  EXPECT_EQ(group.out.find("review list"), std::string::npos) << group.out;
}

}  // namespace
}  // namespace qingli
