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

TransactionOutcome DbRunTransactionOutcome(DbConnection& connection, const std::function<bool(DbConnection&)>& work,
                                           int attempts) {
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (!DbBegin(connection)) return TransactionOutcome::kRolledBack;
    if (work(connection)) {
      if (DbCommit(connection)) return TransactionOutcome::kCommitted;
      if (DbAnswerLost(connection)) return TransactionOutcome::kUnknown;
    }
    // The error of the statement that made the work give up, or of the commit.
    const DbError error = connection.LastError();
    if (connection.InTransaction()) DbRollback(connection);
    if (error != DbError::kLockConflict) return TransactionOutcome::kRolledBack;
    if (attempt < attempts) PauseBeforeRetry(attempt);
  }
  return TransactionOutcome::kRolledBack;
}

bool DbRunTransaction(DbConnection& connection, const std::function<bool(DbConnection&)>& work, int attempts) {
  return DbRunTransactionOutcome(connection, work, attempts) == TransactionOutcome::kCommitted;
}

}  // namespace qingli
