/*
 * Exercises the database layer against a live server. A scratch gbk table of three rows feeds the
 * cursor tests: DbSelect opens a result, DbReadField reads the row under the cursor without moving
 * it, and DbNextRow advances it. Further tests cover refused statements, a missing connection, and
 * the insert and update builders. Others cover connecting and closing, DbCall draining a
 * procedure's later results, the resume callback run after a reconnect, and GBK bytes kept as they
 * are.
 */
#include "db/Database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "common/Gbk.h"
#include "common/Text.h"
#include "tests/support/DbTestSupport.h"

namespace qingli {
namespace {

using testing::ConnectOrFail;
using testing::QueryOne;

// A scratch table of three rows: (1, 'one', NULL), (2, 'two', 'b'), (3, 'three', 'c').
class DatabaseTest : public testing::ScratchTableTest {
 protected:
  // SetUp runs before each test, so every test starts from MakeTable's three rows; the table's gbk
  // character set is what ChineseTextIsStoredAsGbk relies on.
  void SetUp() override {
    MakeTable("layer_probe", "k int primary key, Name varchar(64), note varchar(64) null",
              "(1,'one',NULL),(2,'two','b'),(3,'three','c')", "engine=InnoDB character set gbk");
  }

  // `where` is pasted in as given, so an empty string selects all three rows; order by k puts k=1
  // first in every case.
  DbResult Select(std::string_view where) {
    return DbSelect(connection, std::string("select * from layer_probe ") + std::string(where) + " order by k");
  }
};

TEST_F(DatabaseTest, ReadsTheRowUnderTheCursorWithoutMovingIt) {
  DbResult result = Select("");
  ASSERT_TRUE(result);
  std::string name;
  ASSERT_TRUE(DbReadField(result, "Name", name));
  EXPECT_EQ(name, "one");
  ASSERT_TRUE(DbReadField(result, "Name", name));
  EXPECT_EQ(name, "one") << "a read must not move the cursor";

  // The cursor starts on the first row, so one DbNextRow reaches k=2, where index 1 is Name
  // because k is index 0.
  ASSERT_TRUE(DbNextRow(result));
  ASSERT_TRUE(DbReadField(result, 1, name));
  EXPECT_EQ(name, "two");
  std::int64_t key = 0;
  ASSERT_TRUE(DbReadField(result, "k", key));
  EXPECT_EQ(key, 2);
}

TEST_F(DatabaseTest, ReadsPastTheEndSeeTheLastRow) {
  struct Case {
    const char* where;
    int steps;  // DbNextRow calls before the read
    const char* expected;
  };
  // With three rows, two steps put the cursor on row three and a third moves past it; a read after
  // that still sees the last row, as it does after moving past a single row.
  const Case cases[] = {
      {"where k=1", 1, "one"},  // the one row, after the cursor moved past it
      {"where k=1", 3, "one"},  // and further attempts
      {"", 3, "three"},         // past the last of three rows
      {"", 2, "three"},         // on the last row itself
  };
  for (const Case& c : cases) {
    DbResult result = Select(c.where);
    for (int i = 0; i < c.steps; ++i) DbNextRow(result);
    std::string name;
    EXPECT_TRUE(DbReadField(result, "Name", name)) << c.where << " after " << c.steps;
    EXPECT_EQ(name, c.expected) << c.where << " after " << c.steps;
  }
}

// Three rows give three true answers, and every later call gives false, as in a loop that reads a
// row and then advances.
TEST_F(DatabaseTest, NextRowReportsTheEnd) {
  DbResult result = Select("");
  EXPECT_TRUE(DbNextRow(result));
  EXPECT_TRUE(DbNextRow(result));
  EXPECT_TRUE(DbNextRow(result));
  EXPECT_FALSE(DbNextRow(result));
  EXPECT_FALSE(DbNextRow(result));
}

TEST_F(DatabaseTest, AFailedReadLeavesTheVariableAsItWas) {
  struct Case {
    const char* what;
    bool emptyResult;
    std::string_view field;  // empty: read by index
    int index;
  };
  // Each case fails a different way: no row at all, "name" against the column "Name", an unknown
  // name, or index -1 or 3 when the columns are 0 to 2.
  const Case cases[] = {
      {"empty result", true, "Name", 0},
      {"empty result by index", true, "", 0},
      {"name in another letter case", false, "name", 0},
      {"unknown name", false, "nothing", 0},
      {"index below 0", false, "", -1},
      {"index past the last field", false, "", 3},
  };
  for (const Case& c : cases) {
    const DbResult result = Select(c.emptyResult ? "where k=0" : "");
    ASSERT_TRUE(result) << c.what;
    // The sentinel shows that a failed read writes nothing into its output.
    std::string variable = "kept from before";
    const bool read = c.field.empty() ? DbReadField(result, c.index, variable) : DbReadField(result, c.field, variable);
    EXPECT_FALSE(read) << c.what;
    EXPECT_EQ(variable, "kept from before") << c.what;
  }
}

TEST_F(DatabaseTest, FindsFieldsByNameInAnyOrderAndTakesTheFirstOfTwoEqualNames) {
  // Two columns are named a, and the lookup takes the first, so a reads 'x' and not 'z'. Reading b
  // before a shows that read order does not matter, and the second round gives the same answers.
  const DbResult result = DbSelect(connection, "select 'x' as a, 'y' as b, 'z' as a");
  std::string a, b;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(DbReadField(result, "b", b));
    ASSERT_TRUE(DbReadField(result, "a", a));
    EXPECT_EQ(a, "x");
    EXPECT_EQ(b, "y");
  }
  const DbResult probe = Select("");
  std::string note, key, name;
  // The reads go in an order unlike the columns' (note, k, Name); k read into a string gives its
  // decimal text, so key + name is "1one".
  ASSERT_TRUE(DbReadField(probe, "note", note) && DbReadField(probe, "k", key) && DbReadField(probe, "Name", name));
  EXPECT_EQ(key + name, "1one");
}

TEST_F(DatabaseTest, ANullFieldReadsAsEmpty) {
  const DbResult result = Select("where k=1");
  std::string note = "previous";
  // Row k=1 has a NULL note, and the read succeeds and overwrites "previous" with empty, unlike a
  // failed read.
  ASSERT_TRUE(DbReadField(result, "note", note));
  EXPECT_EQ(note, "");
}

TEST_F(DatabaseTest, RefusedStatementsReportFalseAndStoreNoResult) {
  EXPECT_FALSE(DbExecute(connection, "select * from no_such_table"));
  EXPECT_FALSE(DbStoreResult(connection));
  EXPECT_FALSE(DbSelect(connection, "selec 1"));
  // An unknown column makes the built insert and update statements fail on the server, so both
  // report false.
  EXPECT_FALSE(DbInsert(connection, "layer_probe", "nothing='1'"));
  EXPECT_FALSE(DbUpdate(connection, "layer_probe", "nothing='1'", "k='1'"));
  // The connection stays usable.
  EXPECT_EQ(QueryOne(connection, "select count(*) from layer_probe"), "3");
}

TEST_F(DatabaseTest, InsertAndUpdateBuildTheirStatementsAndRunThem) {
  // The builders only join text: the set clause follows "set" as given, and an empty where clause
  // drops the word where.
  EXPECT_EQ(DbInsertStatement("t", "a='1',b='2'"), "insert into t set a='1',b='2'");
  EXPECT_EQ(DbUpdateStatement("t", "a='2'", ""), "update t set a='2'");
  EXPECT_EQ(DbUpdateStatement("t", "a='2'", "x='1'"), "update t set a='2' where x='1'");

  ASSERT_TRUE(DbInsert(connection, "layer_probe", "k='4',Name='four'"));
  EXPECT_EQ(QueryOne(connection, "select Name from layer_probe where k=4"), "four");
  ASSERT_TRUE(DbUpdate(connection, "layer_probe", "Name='FOUR'", "k='4'"));
  EXPECT_EQ(QueryOne(connection, "select group_concat(Name order by k) from layer_probe"), "one,two,three,FOUR");
  EXPECT_TRUE(DbUpdate(connection, "layer_probe", "Name='x'", "k='99'")) << "no row matched, still true";
  // An empty where clause updates every row, which is four after the insert of k=4, so the count
  // is 4.
  ASSERT_TRUE(DbUpdate(connection, "layer_probe", "note='all'", ""));
  EXPECT_EQ(QueryOne(connection, "select count(*) from layer_probe where note='all'"), "4");
}

TEST(DatabaseWithoutConnection, EveryOperationFailsAndSendsNothing) {
  DbConnection none;
  EXPECT_FALSE(DbExecute(none, "select 1"));
  EXPECT_FALSE(DbStoreResult(none));
  EXPECT_FALSE(DbSelect(none, "select 1"));
  EXPECT_FALSE(DbInsert(none, "t", "a='1'"));
  EXPECT_FALSE(DbUpdate(none, "t", "a='1'", "b='2'"));

  DbResult noResult;
  std::string variable = "kept";
  EXPECT_FALSE(DbReadField(noResult, "a", variable));
  EXPECT_FALSE(DbReadField(noResult, 0, variable));
  EXPECT_FALSE(DbNextRow(noResult));
  EXPECT_EQ(variable, "kept");
  // DbField still quotes and escapes without a connection: it's becomes 'it\'s'.
  EXPECT_EQ(DbField(none, "a", "it's"), "a='it\\'s'");
}

TEST(DbConnect, FailsWithAnEmptyConnection) {
  // Each set of params differs from the working ones in one field, so each failure comes from that
  // field alone.
  const DbParams good = CompiledDbParams();
  DbParams wrongPassword = good;
  wrongPassword.password = "not the password";
  DbParams wrongDatabase = good;
  wrongDatabase.database = "no_such_database";
  DbParams closedPort = good;
  closedPort.port = 1;
  for (const DbParams& params : {wrongPassword, wrongDatabase, closedPort}) {
    EXPECT_FALSE(DbConnect(params)) << params.user << "@" << params.host << ":" << params.port << "/"
                                    << params.database;
  }
}

// The compiled-in port names the port the server listens on, also in a build that left it at the default (0), so
// that what reaches the server by that port itself (a relay in front of it, a script) finds it.
TEST(DbConnect, TheCompiledInPortIsTheOneTheServerListensOn) {
  DbConnection client = testing::ClientConnectOrFail();
  ASSERT_TRUE(client);
  EXPECT_NE(CompiledDbParams().port, 0u);
  // @@port is what the server listens on, written as decimal text, so NumberToText gives the form
  // to compare with.
  EXPECT_EQ(QueryOne(client, "select @@port"), NumberToText(static_cast<std::int64_t>(CompiledDbParams().port)));
}

TEST(DbConnect, ClosesTheConnectionWhenItsObjectGoes) {
  DbConnection observer = ConnectOrFail();
  const auto sessions = [&] { return QueryOne(observer, "select count(*) from information_schema.processlist"); };
  const std::string before = sessions();
  {
    const DbConnection other = ConnectOrFail();
    // Opening other adds exactly one session to the count seen through observer.
    EXPECT_EQ(TextToNumber(sessions()), TextToNumber(before) + 1);
  }
  // The server notices the close a moment later.
  std::string after;
  // Polls up to 100 times, 10 ms apart (about a second), and stops once the count is back; after
  // keeps the last count read.
  for (int i = 0; i < 100 && (after = sessions()) != before; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(after, before);
}

TEST(DbConnect, ManyThreadsMayConnectAtOnce) {
  std::vector<std::thread> threads;
  // connected is atomic because the eight threads may increment it at once; all eight must connect
  // and answer.
  std::atomic<int> connected = 0;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      DbConnection connection = DbConnect(CompiledDbParams());
      if (connection && QueryOne(connection, "select 1") == "1") ++connected;
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(connected, 8);
}

// A procedure answers its selects and then its own status: DbCall gives the first result and reads the rest, so the
// next statement finds the connection ready; a failure after the first select is reported, and the first result,
// which came, stands.
TEST(DbCall, GivesTheFirstResultAndLeavesTheConnectionReady) {
  DbConnection connection = ConnectOrFail();
  ASSERT_TRUE(connection);
  ASSERT_TRUE(DbExecute(connection,
                        "create or replace procedure layer_two_selects() begin select 'first' as outcome; "
                        "select 'second'; end"));
  ASSERT_TRUE(DbExecute(connection,
                        "create or replace procedure layer_fails_late() begin select 'early' as outcome; "
                        "signal sqlstate '45000' set message_text='late'; end"));
  // This runs twice. If DbCall left the second select or the procedure's status unread, the
  // following select 'ready' or the second call would fail.
  for (int i = 0; i < 2; ++i) {
    std::string outcome;
    EXPECT_TRUE(DbReadField(DbCall(connection, "call layer_two_selects()"), "outcome", outcome));
    EXPECT_EQ(outcome, "first");
    EXPECT_EQ(QueryOne(connection, "select 'ready'"), "ready");
  }
  std::string early;
  // The signal comes after the first select, so the result still holds 'early' while LastError
  // reports kRefused.
  EXPECT_TRUE(DbReadField(DbCall(connection, "call layer_fails_late()"), "outcome", early));
  EXPECT_EQ(early, "early");
  EXPECT_EQ(connection.LastError(), DbError::kRefused);
  EXPECT_EQ(QueryOne(connection, "select 'ready'"), "ready");
  // A missing procedure fails before any result, so DbCall returns an empty result.
  EXPECT_FALSE(DbCall(connection, "call layer_no_such_procedure()"));
  DbExecute(connection, "drop procedure layer_two_selects");
  DbExecute(connection, "drop procedure layer_fails_late");
}

// A connection made afresh runs its resume first, once, before the statement that needed it; DbResume runs it on
// demand.
TEST(DbSetResume, RunsWhenTheLayerConnectsAgain) {
  DbConnection connection = ConnectOrFail();
  DbConnection admin = ConnectOrFail();
  ASSERT_TRUE(connection && admin);
  int resumed = 0;
  // The callback counts its runs and sets a session variable, which exists only in the session it
  // ran in.
  DbSetResume(connection, [&](DbConnection& c) {
    ++resumed;
    return DbExecute(c, "set @layer_resumed = 'yes'");
  });
  EXPECT_EQ(QueryOne(connection, "select coalesce(@layer_resumed, 'no')"), "no");
  // Killing the session from admin makes the next statement on connection fail; the layer then
  // connects anew and runs the resume.
  ASSERT_TRUE(DbExecute(admin, JoinText("kill ", QueryOne(connection, "select connection_id()"))));
  EXPECT_EQ(QueryOne(connection, "select 1"), "<none>") << "the first statement finds the connection gone";
  // The fresh session has @layer_resumed set, so the resume ran on the new connection before this
  // statement, and only once.
  EXPECT_EQ(QueryOne(connection, "select coalesce(@layer_resumed, 'no')"), "yes");
  EXPECT_EQ(resumed, 1);
  // DbResume runs the callback again without any reconnect, so the count reaches 2.
  EXPECT_TRUE(DbResume(connection));
  EXPECT_EQ(resumed, 2);
}

TEST_F(DatabaseTest, ChineseTextIsStoredAsGbk) {
  ASSERT_TRUE(DbExecute(connection, "alter table layer_probe modify Name varchar(64) character set gbk"));
  const std::string value = Gbk("青砾资源社区：帐号与账号");
  // DbField quotes the GBK bytes into a set clause, which follows k='9' in a single insert.
  ASSERT_TRUE(DbInsert(connection, "layer_probe", JoinText("k='9',", DbField(connection, "Name", value))));

  std::string readBack;
  ASSERT_TRUE(DbReadField(DbSelect(connection, "select Name from layer_probe where k=9"), "Name", readBack));
  // GBK uses two bytes for each of these twelve characters, so the hex read below is 24 bytes
  // long.
  EXPECT_EQ(readBack, value) << "byte for byte";
  // Stored as the GBK bytes themselves, which a UTF-8 client sees as the right characters.
  EXPECT_EQ(QueryOne(connection, "select hex(Name) from layer_probe where k=9"),
            "C7E0C0F9D7CAD4B4C9E7C7F8A3BAD5CABAC5D3EBD5CBBAC5");
  // A UTF-8 client reading the gbk column gets the same characters, so the stored bytes were never
  // reinterpreted.
  EXPECT_EQ(testing::MariadbClientUtf8("select Name from layer_probe where k=9"), "青砾资源社区：帐号与账号\n");
}

}  // namespace
}  // namespace qingli
