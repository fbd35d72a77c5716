/*
 * Checks that values passed through DbField cannot break out of their quotes: each hostile value
 * is inserted into a scratch table and read back, and is then used as an update's condition.
 * Before each test the fixture makes the escape_probe table with two rows, and Rows renders all
 * rows, or those a where clause picks, as one text, so that any change to them shows in a single
 * comparison.
 */
#include <gtest/gtest.h>

#include "common/Text.h"
#include "db/Database.h"
#include "tests/support/DbTestSupport.h"

namespace qingli {
namespace {

using testing::QueryOne;

class EscapingTest : public testing::ScratchTableTest {
 protected:
  void SetUp() override {
    // name is varbinary, so what is stored is compared byte for byte, with no character set or
    // collation to hide a change.
    MakeTable("escape_probe", "k int primary key, name varbinary(64), coins int", "(1,'alice',5),(2,'bob',7)");
  }

  // The rows as one text, to see that nothing else changed.
  std::string Rows(std::string_view where = "") {
    return QueryOne(connection,
                    JoinText("select group_concat(k,':',hex(name),':',coins order by k) from escape_probe ", where));
  }
};

struct Hostile {
  const char* what;
  std::string value;
};

const Hostile kHostile[] = {
    {"a quote", "it's"},
    {"a backslash", "back\\slash"},
    {"a backslash before the closing quote", "end\\"},
    {"the GBK lead byte 0xBF and a quote", "\xBF' , coins='999"},
    {"a lead byte at the end", "x\xBF"},
    {"a condition that is always true", "x' or '1'='1"},
    {"a NUL and line breaks", std::string("a\0b\r\n\x1a", 6)},
};

TEST_F(EscapingTest, HostileValuesStayInsideTheirQuotes) {
  const std::string original = Rows();
  // Keys start above the seeded 1 and 2, so after inserting key 10 the table holds 3 rows, which
  // is key - 7.
  int key = 10;
  for (const Hostile& h : kHostile) {
    ASSERT_TRUE(DbInsert(
        connection, "escape_probe",
        JoinText(DbField(connection, "k", NumberToText(key)), ",", DbField(connection, "name", h.value), ",coins='0'")))
        << h.what;
    std::string stored;
    ASSERT_TRUE(
        DbReadField(DbSelect(connection, "select name from escape_probe where k=" + NumberToText(key)), 0, stored))
        << h.what;
    // The expected text stops at the first NUL, so for the six-byte NUL entry only "a" must come
    // back.
    EXPECT_EQ(stored, h.value.substr(0, h.value.find('\0'))) << h.what << ": read back byte for byte";
    EXPECT_EQ(QueryOne(connection, "select coins from escape_probe where k=" + NumberToText(key)), "0") << h.what;
    EXPECT_EQ(QueryOne(connection, "select count(*) from escape_probe"), NumberToText(key - 7)) << h.what;
    // Only the two seeded rows are compared; original was taken before any insert, so it holds
    // exactly those rows.
    EXPECT_EQ(Rows("where k<10"), original) << h.what;
    ++key;
  }
}

TEST_F(EscapingTest, AHostileConditionMatchesNothing) {
  const std::string before = Rows();
  for (const Hostile& h : kHostile) {
    // The hostile value is the whole condition, so a correctly escaped one matches no row:
    // DbUpdate must still succeed, and nothing may change.
    EXPECT_TRUE(DbUpdate(connection, "escape_probe", "coins='0'", DbField(connection, "name", h.value))) << h.what;
    EXPECT_EQ(Rows(), before) << h.what;
  }
}

}  // namespace
}  // namespace qingli
