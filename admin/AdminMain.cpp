// qingli-admin: the operators' console. It parses the command line, checks what was typed, connects (as the
// server's administrator through its socket, or as an operator over TLS), calls the command's routine and prints
// the answer, as text or as JSON; the exit status says done (0), refused (1) or not reached (2).
#include <cstdio>
#include <string>
#include <vector>

#include "admin/Commands.h"
#include "admin/OperatorConnection.h"
#include "admin/Output.h"

namespace {

using namespace qingli::admin;

int Finish(const Answer& answer, bool json) {
  if (json) {
    std::fputs(AsJson(answer).c_str(), stdout);
  } else {
    const std::string text = AsText(answer);
    if (answer.exitStatus == kDone) {
      std::fputs(text.c_str(), stdout);
    } else {
      std::fprintf(stderr, "qingli-admin: %s", text.c_str());
    }
  }
  return answer.exitStatus;
}

int Run(const std::vector<std::string>& arguments) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments);
  if (!parsed.invocation) return Finish(Refusal("bad_input", parsed.error), parsed.json);
  const Invocation& invocation = *parsed.invocation;
  if (invocation.help) {
    const std::string group = invocation.operands.empty() ? std::string() : invocation.operands.front();
    std::fputs(HelpText(invocation.command, group).c_str(), stdout);
    return kDone;
  }
  const PreparedRequest prepared = PrepareRequest(invocation);
  if (!prepared.request) return Finish(prepared.refusal, invocation.json);
  const OperatorParams params = ResolveParams(invocation.connection);
  if (!params.params) return Finish(params.refusal, invocation.json);
  OperatorConnection made = ConnectOperator(*params.params);
  if (!made.connection) return Finish(made.refusal, invocation.json);
  return Finish(RunRequest(made.connection, *prepared.request), invocation.json);
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
