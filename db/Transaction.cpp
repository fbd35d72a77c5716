#include "db/Transaction.h"

#include <chrono>
#include <random>
#include <thread>

namespace qingli {
namespace {

// A short pause of random length, so that two movements that collided do not collide again in step.
void PauseBeforeRetry(int attempt) {
  thread_local std::minstd_rand random{std::random_device{}()};
  std::uniform_int_distribution<int> spread(5, 25);
  std::this_thread::sleep_for(std::chrono::milliseconds(spread(random) * attempt));
}

}  // namespace

bool DbRunTransaction(DbConnection& connection, const std::function<bool(DbConnection&)>& work, int attempts) {
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (!DbBegin(connection)) return false;
    if (work(connection) && DbCommit(connection)) return true;
    // The error of the statement that made the work give up, or of the commit.
    const DbError error = connection.LastError();
    if (connection.InTransaction()) DbRollback(connection);
    if (error != DbError::kLockConflict) return false;
    if (attempt < attempts) PauseBeforeRetry(attempt);
  }
  return false;
}

}  // namespace qingli
