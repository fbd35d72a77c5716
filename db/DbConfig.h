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
};

DbParams CompiledDbParams();

}  // namespace qingli
