// The console's connection: as the server's administrator through its socket, or as an operator's account over
// TLS to the client's compiled-in server (or the one the options and the environment name).
#pragma once

#include <optional>
#include <string>

#include "admin/Answer.h"
#include "admin/CommandLine.h"
#include "db/Database.h"

namespace qingli::admin {

// The parameters the options and the environment give, or the refusal that says what is wrong with them (a port
// that is no number, a password file that cannot be read).
struct OperatorParams {
  std::optional<DbParams> params;
  Answer refusal;
};
OperatorParams ResolveParams(const ConnectionOptions& options);

// Connects with `params`; on failure, the answer says why: exit 1 when the server refused the account, exit 2 when
// it could not be reached or no secure connection could be made.
struct OperatorConnection {
  DbConnection connection;
  Answer refusal;
};
OperatorConnection ConnectOperator(const DbParams& params);

}  // namespace qingli::admin
