/*
 * Reset takes the same mutex as Hold, so it waits for the current holder.
 */
#include "db/GuardedConnection.h"

#include <utility>

namespace qingli {

void GuardedConnection::Reset(DbConnection connection) {
  const std::lock_guard lock(mutex_);
  connection_ = std::move(connection);
}

}  // namespace qingli
