// The private server's administration account, for test fixtures and benchmark data: the server's account of the
// system user who runs the tests, reached only through the server's own socket and authenticated by the socket's
// peer credentials, without a password (scripts/db-server sets it up). The client's account may do no more than the
// client's statements need (db/least-privilege.sql), so whatever a test prepares, checks behind the client's back or
// cleans up goes through this account.
#pragma once

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <string>

#include "db/Database.h"

namespace qingli::testing {

// The Unix socket of the server that the compiled-in connection reaches, as that server reports it; empty when
// the server cannot be reached.
inline std::string DbServerSocket() {
  DbConnection client = DbConnect(CompiledDbParams());
  std::string socket;
  DbReadField(DbSelect(client, "select @@socket"), 0, socket);
  return socket;
}

// The name of the system user who runs the process (tests call this from several threads at once).
inline std::string SystemUserName() {
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 4096> buffer{};
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return "";
  return found->pw_name;
}

// The administration account in the compiled-in database, through the socket of the compiled-in server.
inline DbParams AdminDbParams() {
  DbParams params = CompiledDbParams();
  params.user = SystemUserName();
  params.password.clear();
  params.socket = DbServerSocket();
  if (params.socket.empty()) {
    // Nowhere: never the client library's default socket, which may be the system's own server.
    params.host = "127.0.0.1";
    params.port = 1;
    return params;
  }
  params.host = "localhost";
  params.port = 0;
  return params;
}

}  // namespace qingli::testing
