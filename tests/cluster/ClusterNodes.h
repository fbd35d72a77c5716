// The three nodes of the private Galera cluster (scripts/db-cluster): the client's and the administrator's
// connection to each, and the script that starts them again. Node n (1-3) listens on 127.0.0.1:3306 + n, or on
// QINGLI_CLUSTER_PORT + n - 1 when that is set, as the script does.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <sys/wait.h>

#include "common/Text.h"
#include "db/Database.h"
#include "tests/support/DbAdministration.h"

namespace qingli::testing {

inline constexpr int kClusterNodes = 3;

inline unsigned ClusterPort(int node) {
  const char* first = std::getenv("QINGLI_CLUSTER_PORT");
  const unsigned base = first != nullptr && *first != '\0' ? static_cast<unsigned>(std::atoi(first)) : 3307;
  return base + static_cast<unsigned>(node - 1);
}

// The client's own account on node `node`, as a client pointed at that node connects.
inline DbParams ClusterClientParams(int node) {
  DbParams params = CompiledDbParams();
  params.host = "127.0.0.1";
  params.port = ClusterPort(node);
  params.socket.clear();
  return params;
}

// The administrator on node `node`, through that node's socket (as the node reports it); nowhere when the node
// cannot be reached.
inline DbParams ClusterAdminParams(int node) {
  DbParams params = ClusterClientParams(node);
  DbConnection client = DbConnect(params);
  std::string socket;
  DbReadField(DbSelect(client, "select @@socket"), 0, socket);
  params.user = SystemUserName();
  params.password.clear();
  if (socket.empty()) {
    params.port = 1;
    return params;
  }
  params.host = "localhost";
  params.port = 0;
  params.socket = socket;
  return params;
}

// Runs scripts/db-cluster with `arguments`; its exit status.
inline int RunClusterScript(const std::string& arguments) {
  const std::string command = JoinText(QINGLI_SOURCE_DIR, "/scripts/db-cluster ", arguments);
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process id of node `node`, when it runs.
inline std::optional<int> ClusterNodePid(int node) {
  const std::string command = JoinText(QINGLI_SOURCE_DIR, "/scripts/db-cluster pid ", NumberToText(node));
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  int pid = 0;
  const bool read = std::fscanf(pipe, "%d", &pid) == 1;
  const int status = pclose(pipe);
  if (!read || status != 0 || pid <= 0) return std::nullopt;
  return pid;
}

}  // namespace qingli::testing
