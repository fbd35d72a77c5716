// One unit of work run as a transaction, run again when it lost a lock conflict: what a coin movement needs.
#pragma once

#include <functional>

#include "db/Database.h"

namespace qingli {

inline constexpr int kTransactionAttempts = 3;

// Begins a transaction on `connection`, runs `work` in it and commits when `work` answers true. When `work`
// answers false, or the commit fails, everything is rolled back; when that was a deadlock or a lock-wait
// time-out (DbError::kLockConflict) the whole of `work` runs again, up to `attempts` times in all. True when the
// work was committed. `work` must not wait for the member (no message box, no nested loop): the decisions it
// reports are shown once this returns.
bool DbRunTransaction(DbConnection& connection, const std::function<bool(DbConnection&)>& work,
                      int attempts = kTransactionAttempts);

enum class TransactionOutcome {
  kRolledBack,  // nothing of the work is kept
  kCommitted,
  kUnknown,  // the commit was sent and its answer lost (DbAnswerLost): the server may have kept the work or not
};

// DbRunTransaction, telling a commit whose answer was lost from a rolled-back transaction. Such a commit is never
// run again: the work may already be kept.
TransactionOutcome DbRunTransactionOutcome(DbConnection& connection, const std::function<bool(DbConnection&)>& work,
                                           int attempts = kTransactionAttempts);

}  // namespace qingli
