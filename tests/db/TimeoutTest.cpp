// A server that stops answering (paused with SIGSTOP, as a stalled server or a dropped network path looks to the
// client) fails each call within its time-out, and the next call after it answers again works.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/Database.h"
#include "tests/support/DbServerProcess.h"
#include "tests/support/DbTestSupport.h"
#include "tests/support/LocalHttpServer.h"

namespace qingli {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Used for the connect, read and write time-outs alike, so each bound below is a multiple of 2000
// ms.
constexpr unsigned kTimeoutSeconds = 2;
// What a loaded machine may add to a time-out before the call returns.
constexpr milliseconds kSlack{1500};

// Starts from the compiled parameters, so host, account and database match the private server, and
// only the three time-outs are shortened.
DbParams ShortTimeouts() {
  DbParams params = CompiledDbParams();
  params.connectTimeoutSeconds = kTimeoutSeconds;
  params.readTimeoutSeconds = kTimeoutSeconds;
  params.writeTimeoutSeconds = kTimeoutSeconds;
  return params;
}

milliseconds Since(Clock::time_point start) { return std::chrono::duration_cast<milliseconds>(Clock::now() - start); }

class DbTimeoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    admin = testing::ConnectOrFail();
    ASSERT_TRUE(admin);
    // DbServerProcess is found through the admin connection; Pause and Resume then stop and
    // continue that server process.
    server = std::make_unique<testing::DbServerProcess>(admin);
    ASSERT_TRUE(server->Found()) << "the test pauses the private server, which must run on this machine";
    connection = DbConnect(ShortTimeouts());
    ASSERT_TRUE(connection);
  }

  DbConnection admin;
  DbConnection connection;
  std::unique_ptr<testing::DbServerProcess> server;
};

// The statement takes one second, and the pause comes 300 ms into it, so the reply never arrives
// and only the read time-out can end the call.
TEST_F(DbTimeoutTest, AReadOfAPausedServerFailsWithinItsTimeoutAndTheNextStatementReconnects) {
  // The server stops while it works on the statement.
  std::thread pauser([this] {
    std::this_thread::sleep_for(milliseconds(300));
    server->Pause();
  });
  const Clock::time_point start = Clock::now();
  const DbResult stalled = DbSelect(connection, "select sleep(1)");
  const milliseconds took = Since(start);
  // Joined before Resume, so the server is never resumed ahead of being paused.
  pauser.join();
  server->Resume();

  EXPECT_FALSE(stalled);
  EXPECT_EQ(connection.LastError(), DbError::kConnectionLost);
  // At least 1900 ms: a failure much earlier than the time-out would mean the call ended for some
  // other reason.
  EXPECT_GE(took, milliseconds(kTimeoutSeconds * 1000 - 100));
  // At most 2000 + 1500 = 3500 ms.
  EXPECT_LE(took, milliseconds(kTimeoutSeconds * 1000) + kSlack) << "took " << took.count() << " ms";
  RecordProperty("stalled_read_ms", static_cast<int>(took.count()));

  // A lost connection leaves the object truthy, so the caller can keep using it, and the next
  // statement reconnects by itself.
  EXPECT_TRUE(connection) << "the connection object stays";
  EXPECT_EQ(testing::QueryOne(connection, "select 6*7"), "42") << "the next statement connects afresh";
  EXPECT_EQ(connection.LastError(), DbError::kNone);
}

TEST_F(DbTimeoutTest, StatementsAndConnectsWhileThePauseLastsEachFailWithinTheirTimeout) {
  // The server is paused before any statement, so each call waits on a connection that no longer
  // answers.
  ASSERT_TRUE(server->Pause());
  for (int i = 0; i < 2; ++i) {
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(DbSelect(connection, "select 1")) << "statement " << i;
    EXPECT_EQ(connection.LastError(), DbError::kConnectionLost) << connection.LastErrorNumber();
    EXPECT_LE(Since(start), milliseconds(kTimeoutSeconds * 1000) + kSlack) << "statement " << i;
  }
  const Clock::time_point start = Clock::now();
  // A fresh connect to the paused server must fail too, here within 2 × 2000 + 1500 = 5500 ms.
  EXPECT_FALSE(DbConnect(ShortTimeouts()));
  const milliseconds connectTook = Since(start);
  RecordProperty("stalled_connect_ms", static_cast<int>(connectTook.count()));
  EXPECT_LE(connectTook, milliseconds(2 * kTimeoutSeconds * 1000) + kSlack)
      << "a connect waits for the connection and then for the server's greeting";
  server->Resume();

  // After Resume, the same connection object works again with no explicit reconnect.
  EXPECT_EQ(testing::QueryOne(connection, "select 1"), "1");
}

// Outside a transaction a lost connection reconnects on the next statement; inside one, it must
// stay failed until the transaction is closed.
TEST_F(DbTimeoutTest, AConnectionLostInsideATransactionDoesNotReconnectUntilTheTransactionEnds) {
  ASSERT_TRUE(DbBegin(connection));
  ASSERT_TRUE(server->Pause());
  EXPECT_FALSE(DbSelect(connection, "select 1"));
  server->Resume();

  EXPECT_FALSE(DbSelect(connection, "select 1")) << "the transaction's work is gone; no silent new session";
  EXPECT_EQ(connection.LastError(), DbError::kConnectionLost);
  // The connection still counts as in a transaction, so only DbRollback ends that state and allows
  // a reconnect.
  EXPECT_TRUE(connection.InTransaction());
  DbRollback(connection);
  EXPECT_FALSE(connection.InTransaction());
  EXPECT_EQ(testing::QueryOne(connection, "select 1"), "1") << "after the transaction the next statement reconnects";
}

// A server that accepts the connection and never sends its greeting.
TEST(DbConnectTimeout, ASilentServerFailsTheConnectInTimeAndHoldsUpNoOtherConnect) {
  // The local HTTP server accepts the TCP connection but, once stalled, sends nothing, so the
  // connect waits for a greeting that never comes.
  testing::LocalHttpServer silent;
  silent.Stall();
  DbParams params = ShortTimeouts();
  params.port = static_cast<unsigned>(silent.Port());

  // Written by the other thread and read only after join, which orders the write before the read.
  Clock::time_point otherDone{};
  std::thread other([&] {
    std::this_thread::sleep_for(milliseconds(200));  // while the silent connect waits
    const DbConnection connection = DbConnect(CompiledDbParams());
    EXPECT_TRUE(connection);
    otherDone = Clock::now();
  });
  const Clock::time_point start = Clock::now();
  EXPECT_FALSE(DbConnect(params));
  const milliseconds took = Since(start);
  other.join();
  EXPECT_GE(took, milliseconds(kTimeoutSeconds * 1000 - 100));
  EXPECT_LE(took, milliseconds(kTimeoutSeconds * 1000) + kSlack);
  // The other connect starts at 200 ms and must finish before 1500 ms, well before the silent
  // connect's 2000 ms time-out, so it cannot have waited for it.
  EXPECT_LT(otherDone - start, milliseconds(kTimeoutSeconds * 1000) - milliseconds(500))
      << "the other connect finished while the silent one still waited";
}

}  // namespace
}  // namespace qingli
