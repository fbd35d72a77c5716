// The commands: what each one asks of the operators' routines on the server (db/sealed/operator-*.sql), and what
// each answer means for the operator.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admin/Answer.h"
#include "admin/CommandLine.h"
#include "db/Database.h"

namespace qingli::admin {

// A command's call, its texts checked and in GBK: call routine(arguments...).
struct Request {
  const CommandSpec* command = nullptr;
  std::vector<std::string> arguments;
  std::vector<std::string> typed;  // the operands as typed (UTF-8), for the messages
};

// The request of an invocation, or the refusal that says which input is wrong (nothing is sent then).
struct PreparedRequest {
  std::optional<Request> request;
  Answer refusal;
};
PreparedRequest PrepareRequest(const Invocation& invocation);

// Calls the command's routine (a lock conflict is asked again) and reads its answer.
Answer RunRequest(DbConnection& connection, const Request& request);

}  // namespace qingli::admin
