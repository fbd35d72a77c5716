// Transactions, locking reads, matched rows and lock conflicts: what coin movements are built from.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "db/Database.h"
#include "db/GuardedConnection.h"
#include "db/Transaction.h"
#include "tests/support/DbTestSupport.h"

namespace qingli {
namespace {

using testing::QueryOne;

// Some statements below spell tx_coins out in full, so a new name here must be made there too.
constexpr const char* kTable = "tx_coins";

// Short time-outs, so that a lock wait gives up after a second (the read time-out less two seconds). The scratch
// table is the administration account's.
DbConnection Connect() {
  DbParams params = testing::AdminDbParams();
  // Three seconds is also the bound that SelectForUpdateLocksTheRowsUntilTheTransactionEnds
  // checks, to show that a lock wait gives up before the connection is dropped.
  params.readTimeoutSeconds = 3;
  return DbConnect(params);
}

// One coin from `from` to `to`: both rows read with FOR UPDATE (in account order, so that two movements never
// wait for each other in a circle, or in movement order when `fixedOrder` is false), new balances computed
// here, each update required to match its row.
bool MoveOne(DbConnection& c, const char* from, const char* to, bool fixedOrder) {
  // Example: from "b" to "a" with fixedOrder, "a" < "b", so first is "a" and second is "b";
  // without fixedOrder, first is always from.
  const char* first = fixedOrder && std::string_view(to) < from ? to : from;
  const char* second = first == from ? to : from;
  std::int64_t balances[2] = {};
  const char* accounts[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    const DbResult row =
        DbSelectForUpdate(c, JoinText("select coins from ", kTable, " where account='", accounts[i], "'"));
    // A failed locking read (a lock wait timing out, or a deadlock) returns false, so
    // DbRunTransaction can roll the work back and retry it.
    if (!DbReadField(row, "coins", balances[i])) return false;
    // Lets the other movement take its first lock, so that the orders really meet.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // balances follows lock order, so each side's index is looked up again: in the example above
  // fromCoins is balances[1] and toCoins is balances[0].
  const std::int64_t fromCoins = balances[first == from ? 0 : 1];
  const std::int64_t toCoins = balances[first == to ? 0 : 1];
  const auto update = [&](const char* account, std::int64_t coins) {
    // Requiring exactly one matched row makes a missing account fail, just as a refused statement
    // does (nullopt is not 1).
    return DbUpdateMatched(c, kTable, JoinText("coins='", NumberToText(coins), "'"),
                           JoinText("account='", account, "'")) == 1u;
  };
  // If the debit fails, the credit is never tried, and the false result makes the caller roll
  // back.
  return update(from, fromCoins - 1) && update(to, toCoins + 1);
}

class TransactionTest : public testing::ScratchTableTest {
 protected:
  void SetUp() override {
    // Both accounts start at 100, so every movement test expects the sum to stay 200.
    MakeTable(kTable, "account varchar(20) primary key, coins int not null", "('a', 100), ('b', 100)");
  }

  std::string Coins(const char* account) {
    return QueryOne(connection, JoinText("select coins from ", kTable, " where account='", account, "'"));
  }
};

TEST_F(TransactionTest, ARollbackLeavesBothRowsAsTheyWere) {
  ASSERT_TRUE(DbBegin(connection));
  EXPECT_TRUE(connection.InTransaction());
  ASSERT_TRUE(DbUpdate(connection, kTable, "coins='90'", "account='a'"));
  ASSERT_TRUE(DbUpdate(connection, kTable, "coins='110'", "account='b'"));
  // Coins reads through the same connection, inside its open transaction.
  EXPECT_EQ(Coins("a"), "90") << "the transaction sees its own work";
  EXPECT_TRUE(DbRollback(connection));
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_EQ(Coins("a"), "100");
  EXPECT_EQ(Coins("b"), "100");
}

TEST_F(TransactionTest, ACommitKeepsTheWorkForOtherConnections) {
  DbConnection other = Connect();
  ASSERT_TRUE(DbBegin(connection));
  ASSERT_TRUE(DbUpdate(connection, kTable, "coins='90'", "account='a'"));
  // other is a separate session, so until the commit it sees the last committed value.
  EXPECT_EQ(QueryOne(other, "select coins from tx_coins where account='a'"), "100") << "not before the commit";
  EXPECT_TRUE(DbCommit(connection));
  EXPECT_EQ(QueryOne(other, "select coins from tx_coins where account='a'"), "90");
}

// Commit and rollback are refused outside a transaction, a second begin is refused without ending
// the first, and a default-constructed connection is refused everywhere.
TEST_F(TransactionTest, BeginIsRefusedInsideATransactionAndCommitOutsideOne) {
  EXPECT_FALSE(DbCommit(connection));
  EXPECT_FALSE(DbRollback(connection));
  ASSERT_TRUE(DbBegin(connection));
  EXPECT_FALSE(DbBegin(connection));
  EXPECT_TRUE(connection.InTransaction());
  EXPECT_TRUE(DbRollback(connection));
  DbConnection none;
  EXPECT_FALSE(DbBegin(none));
  EXPECT_FALSE(DbSelectForUpdate(none, "select 1"));
}

TEST_F(TransactionTest, AnUpdateAnswersTheRowsItMatched) {
  // Rows matched, not rows changed, are counted: setting 100 over 100 still yields 1.
  EXPECT_EQ(DbUpdateMatched(connection, kTable, "coins='100'", "account='a'"), 1u)
      << "a row left as it was still matched";
  EXPECT_EQ(DbUpdateMatched(connection, kTable, "coins='5'", "account='nobody'"), 0u);
  // An empty condition updates every row: both seeded rows, so 2.
  EXPECT_EQ(DbUpdateMatched(connection, kTable, "coins='7'", ""), 2u);
  // A statement the server refuses yields nullopt rather than 0, so "no row" and "error" stay
  // distinct.
  EXPECT_EQ(DbUpdateMatched(connection, kTable, "no_such_column='7'", "account='a'"), std::nullopt);
  EXPECT_EQ(connection.LastError(), DbError::kRefused);
  EXPECT_EQ(connection.LastErrorNumber(), 1054u);
  DbConnection none;
  EXPECT_EQ(DbUpdateMatched(none, kTable, "coins='7'", "account='a'"), std::nullopt);
}

TEST_F(TransactionTest, SelectForUpdateLocksTheRowsUntilTheTransactionEnds) {
  // DbSelectForUpdate itself refuses to run outside a transaction.
  EXPECT_FALSE(DbSelectForUpdate(connection, "select coins from tx_coins where account='a'"))
      << "outside a transaction the lock would end with the statement";

  ASSERT_TRUE(DbBegin(connection));
  std::string coins;
  EXPECT_TRUE(DbReadField(DbSelectForUpdate(connection, "select coins from tx_coins where account='a'"), 0, coins));
  EXPECT_EQ(coins, "100");

  DbConnection other = Connect();
  ASSERT_TRUE(DbBegin(other));
  const auto start = std::chrono::steady_clock::now();
  // other waits for the row lock held by connection until the lock wait gives up.
  EXPECT_FALSE(DbSelectForUpdate(other, "select coins from tx_coins where account='a'"));
  EXPECT_EQ(other.LastError(), DbError::kLockConflict) << "lock-wait time-out, error " << other.LastErrorNumber();
  EXPECT_EQ(other.LastErrorNumber(), 1205u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3))
      << "the lock wait gives up before the read time-out would drop the connection";
  // After a lock conflict the transaction is still open and must be rolled back before the
  // connection is reused.
  EXPECT_TRUE(DbRollback(other));
  EXPECT_EQ(QueryOne(other, "select 1"), "1") << "the connection stays usable";

  // Ending the holder's transaction frees the row, so other's locking read now succeeds.
  EXPECT_TRUE(DbRollback(connection));
  ASSERT_TRUE(DbBegin(other));
  EXPECT_TRUE(DbSelectForUpdate(other, "select coins from tx_coins where account='a'")) << "free again";
  DbRollback(other);
}

TEST_F(TransactionTest, ADeadlockIsRecognisedAsALockConflict) {
  DbConnection first = Connect();
  DbConnection second = Connect();
  ASSERT_TRUE(DbBegin(first) && DbBegin(second));
  ASSERT_TRUE(DbSelectForUpdate(first, "select * from tx_coins where account='a'"));
  ASSERT_TRUE(DbSelectForUpdate(second, "select * from tx_coins where account='b'"));
  std::atomic<bool> firstGot = false;
  std::thread waiter(
      [&] { firstGot = static_cast<bool>(DbSelectForUpdate(first, "select * from tx_coins where account='b'")); });
  // The wait gives first time to block on b before second asks for a and closes the circle.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the first now waits for the second's lock
  const bool secondGot = static_cast<bool>(DbSelectForUpdate(second, "select * from tx_coins where account='a'"));
  // If second got a, first was the deadlock victim; second releases its locks here, so waiter is
  // not left waiting.
  if (secondGot) DbRollback(second);  // the first was chosen; let it go on
  waiter.join();
  // The server rolls back one side of the deadlock, so one read succeeds and one fails.
  EXPECT_NE(firstGot.load(), secondGot) << "exactly one of them loses";
  const DbConnection& loser = secondGot ? first : second;
  EXPECT_EQ(loser.LastError(), DbError::kLockConflict);
  EXPECT_EQ(loser.LastErrorNumber(), 1213u);
  DbRollback(first);
  DbRollback(second);
}

TEST_F(TransactionTest, WorkThatGivesUpIsRolledBackAndNotRunAgain) {
  int runs = 0;
  // The work returns false, so DbRunTransaction rolls back and, since this is no lock conflict,
  // does not run the work again.
  const bool committed = DbRunTransaction(connection, [&](DbConnection& c) {
    ++runs;
    // The second update matches no row (a missing recipient): the first must not stay.
    return DbUpdateMatched(c, kTable, "coins='90'", "account='a'") == 1u &&
           DbUpdateMatched(c, kTable, "coins='110'", "account='zz'") == 1u;
  });
  EXPECT_FALSE(committed);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_EQ(Coins("a"), "100");
}

TEST_F(TransactionTest, ALockConflictRunsTheWorkAgainAndThenReportsFailure) {
  DbConnection holder = Connect();
  ASSERT_TRUE(DbBegin(holder));
  ASSERT_TRUE(DbSelectForUpdate(holder, "select * from tx_coins where account='a'"));

  DbConnection mover = Connect();
  int runs = 0;
  const bool committed = DbRunTransaction(
      mover, [&](DbConnection& c) { return ++runs, MoveOne(c, "a", "b", true); }, 2);
  EXPECT_FALSE(committed) << "the row stayed locked";
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(mover.InTransaction());

  runs = 0;
  // Released after 500 ms, while the first run's roughly one-second lock wait is still going, so
  // that run can get the row.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    DbRollback(holder);
  });
  EXPECT_TRUE(DbRunTransaction(mover, [&](DbConnection& c) { return ++runs, MoveOne(c, "a", "b", true); }));
  release.join();
  EXPECT_GE(runs, 1);
  // One coin moved from a to b, whatever the number of runs.
  EXPECT_EQ(Coins("a"), "99");
  EXPECT_EQ(Coins("b"), "101");
}

// Two members send each other coins at the same moment, many times.
struct Movements {
  std::array<int, 2> committed;  // per direction
  int runs;                      // of the work, retries included
};

// Two threads on their own connections each make kMovements movements, one from a to b and one
// from b to a; attempts is passed to DbRunTransaction for each movement.
Movements MoveInOppositeDirectionsAtOnce(bool fixedOrder, int attempts) {
  constexpr int kMovements = 25;
  std::array<std::atomic<int>, 2> committed{};
  std::atomic<int> runs = 0;
  std::array<std::thread, 2> movers;
  for (int direction = 0; direction < 2; ++direction) {
    movers[direction] = std::thread([&, direction] {
      DbConnection c = Connect();
      const char* from = direction == 0 ? "a" : "b";
      const char* to = direction == 0 ? "b" : "a";
      for (int i = 0; i < kMovements; ++i) {
        // A committed movement adds 1 (true); one that used up its attempts adds 0.
        committed[direction] += DbRunTransaction(
            c, [&](DbConnection& t) { return ++runs, MoveOne(t, from, to, fixedOrder); }, attempts);
      }
    });
  }
  for (std::thread& mover : movers) mover.join();
  return {{committed[0].load(), committed[1].load()}, runs.load()};
}

TEST_F(TransactionTest, MovementsInOppositeDirectionsWithLocksInAFixedOrderAllFinish) {
  // With locks in account order, both directions lock a first and never deadlock, so every
  // movement commits.
  const Movements movements = MoveInOppositeDirectionsAtOnce(true, kTransactionAttempts);
  RecordProperty("runs", movements.runs);
  // 25 coins each way, so both balances end where they started.
  EXPECT_EQ(movements.committed[0], 25);
  EXPECT_EQ(movements.committed[1], 25);
  EXPECT_EQ(Coins("a"), "100");
  EXPECT_EQ(Coins("b"), "100");
}

TEST_F(TransactionTest, MovementsThatDeadlockAreRetriedAndLoseNoCoin) {
  // Locks taken in movement order meet in a circle; the loser of each deadlock is rolled back and run again.
  const Movements movements = MoveInOppositeDirectionsAtOnce(false, 20);
  RecordProperty("runs", movements.runs);
  EXPECT_EQ(movements.committed[0], 25);
  EXPECT_EQ(movements.committed[1], 25);
  // Each committed movement is one debit and one credit, so the sum stays 200 even if some
  // movement had failed.
  EXPECT_EQ(TextToNumber(Coins("a")) + TextToNumber(Coins("b")), 200) << "no coin made or lost";
  EXPECT_EQ(Coins("a"), "100");
}

// The guard must be held from DbBegin to DbCommit so that no other holder's statement lands inside
// the transaction.
TEST_F(TransactionTest, TheMainConnectionsGuardSpansAWholeTransaction) {
  GuardedConnection guarded;
  guarded.Reset(Connect());
  std::atomic<bool> holding = false;
  std::string seen;
  std::thread other;
  {
    // held lives until the end of the block, after the commit; other blocks in Take until then.
    const GuardedConnection::Hold held = guarded.Take();
    ASSERT_TRUE(DbBegin(*held));
    ASSERT_TRUE(DbUpdate(*held, kTable, "coins='90'", "account='a'"));
    other = std::thread([&] {
      const GuardedConnection::Hold next = guarded.Take();
      holding = true;
      seen = QueryOne(*next, "select coins from tx_coins where account='a'");
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // After 200 ms other is still waiting in Take, because held has not been released yet.
    EXPECT_FALSE(holding) << "no statement of another holder runs inside the transaction";
    ASSERT_TRUE(DbCommit(*held));
  }
  other.join();
  // other runs only after the commit, so it sees the committed 90.
  EXPECT_EQ(seen, "90");
}

}  // namespace
}  // namespace qingli
