// The database the client reaches, compiled in from the CMake cache (QINGLI_DB_*).
#pragma once

#include <string>

namespace qingli {

struct DbParams {
  std::string host;
  std::string user;
  std::string password;
  std::string database;
  unsigned port = 0;  // 0: the client library's default
  // The server's Unix socket, used with the host "localhost" (empty: the client library's default). The compiled-in
  // connection leaves it empty; the tests reach the private server's administration account through it.
  std::string socket = {};
  // Every connection is TLS, and the server's certificate must verify against this CA certificate (a PEM file) and
  // name the host; empty: against the system's trust store (a server whose certificate a public authority signed).
  // Over a socket named above the administrator's connection goes without TLS (it never leaves the machine).
  std::string tlsCa = {};
  // A server that stops answering fails a call after these many seconds instead of holding it (and the UI thread)
  // for as long as it stays silent. A lock wait gives up sooner than a read, so that it fails as a lock conflict
  // that can be retried rather than as a lost connection.
  unsigned connectTimeoutSeconds = 3;
  unsigned readTimeoutSeconds = 5;
  unsigned writeTimeoutSeconds = 5;
};

// The compiled-in connection, or the host, port and CA file that QINGLI_DB_HOST, QINGLI_DB_PORT and QINGLI_DB_TLS_CA
// name at run time. Its port is never 0: a port configured as 0 is the server's default port, 3306. A CA file
// configured as a relative path (an installed program's) is taken from the program's folder.
DbParams CompiledDbParams();

}  // namespace qingli
