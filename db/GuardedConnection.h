// A connection shared by several threads, used by one holder at a time: the holder keeps it for one statement
// and the reading of its result, or for one whole transaction (DbRunTransaction on the held connection).
#pragma once

#include <mutex>

#include "db/Database.h"

namespace qingli {

class GuardedConnection {
 public:
  // Exclusive use of the connection while this object lives.
  class Hold {
   public:
    DbConnection& operator*() const { return connection_; }
    DbConnection* operator->() const { return &connection_; }

   private:
    friend class GuardedConnection;
    Hold(std::mutex& mutex, DbConnection& connection) : lock_(mutex), connection_(connection) {}

    std::unique_lock<std::mutex> lock_;
    DbConnection& connection_;
  };

  GuardedConnection() = default;
  GuardedConnection(const GuardedConnection&) = delete;
  GuardedConnection& operator=(const GuardedConnection&) = delete;

  [[nodiscard]] Hold Take() { return Hold(mutex_, connection_); }

  // Replaces the connection (closing the previous one) once its current holder is done.
  void Reset(DbConnection connection = {});

 private:
  std::mutex mutex_;
  DbConnection connection_;
};

}  // namespace qingli
