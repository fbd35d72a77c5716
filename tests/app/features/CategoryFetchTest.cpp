// A category's rows as the list shows them, from one ordered select against the private server.
#include "app/CategoryFetch.h"

#include <gtest/gtest.h>

#include "common/Gbk.h"
#include "tests/support/DbTestSupport.h"

namespace qingli {
namespace {

constexpr const char* kTable = "t13_category";

// A scratch GBK table in the categories' shape, holding three rows whose dates are out of
// insertion order and one NULL description.
class CategoryFetchTest : public testing::ScratchTableTest {
 protected:
  void SetUp() override {
    // The categories' shape, with fields that may be NULL.
    MakeTable(kTable,
              Gbk("编号 int auto_increment primary key, ID varchar(64), 标题 varchar(255), 更新时间 varchar(32), "
                  "说明 text, 地址 varchar(1024)"),
              Gbk("(1, 'alice', '旧', '2026-01-01', '第一', 'https://a.example/1'), "
                  "(2, 'carol', '新', '2026-03-01', NULL, 'https://a.example/3'), "
                  "(3, 'bob', '中', '2026-02-01', '第二', 'https://a.example/2')"),
              "engine=InnoDB default charset=gbk");
  }
};

// Rows come back by 更新时间 descending: carol (March), then bob (February), then alice (January). The
// NULL 说明 reads as an empty cell.
TEST_F(CategoryFetchTest, ListsEveryRowOnceNewestFirstWithNullAsEmpty) {
  const auto rows = FetchCategory(connection, kTable);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 3u);
  const ResourceCells expected[] = {
      {"carol", Gbk("新"), "2026-03-01", "", "https://a.example/3"},
      {"bob", Gbk("中"), "2026-02-01", Gbk("第二"), "https://a.example/2"},
      {"alice", Gbk("旧"), "2026-01-01", Gbk("第一"), "https://a.example/1"},
  };
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(CellsOf((*rows)[i]), expected[i]) << "row " << i + 1;
}

// An empty table gives an engaged, empty list, while a missing table or an unopened connection
// gives no list at all. This lets callers tell "no rows" apart from "read failed".
TEST_F(CategoryFetchTest, AnEmptyCategoryIsNoRowsAndAFailedOneIsNothing) {
  ASSERT_TRUE(DbExecute(connection, JoinText("delete from ", kTable)));
  const auto empty = FetchCategory(connection, kTable);
  ASSERT_TRUE(empty) << "an empty category is not a failure";
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(FetchCategory(connection, "t13_no_such_table"));
  DbConnection none;
  EXPECT_FALSE(FetchCategory(none, kTable));
}

TEST_F(CategoryFetchTest, TheDemoCategoriesReadWhole) {
  // The statement reads whole rows, newest first, with the table name inserted as given.
  EXPECT_EQ(GbkToUtf8(CategoryStatement(Gbk("编程源码"))), "SELECT * from 编程源码 ORDER BY 更新时间 DESC");
  // The demo data's row counts, in kCategoryTables order.
  const std::size_t sizes[] = {7, 6, 6};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto rows = FetchCategory(connection, Gbk(kCategoryTables[i]));
    ASSERT_TRUE(rows) << kCategoryTables[i];
    EXPECT_EQ(rows->size(), sizes[i]) << kCategoryTables[i];
  }
  const auto programming = FetchCategory(connection, Gbk("编程源码"));
  ASSERT_TRUE(programming && !programming->empty());
  // Because the order is descending, front() is the most recently updated entry.
  const ResourceCells newest = CellsOf(programming->front());
  EXPECT_EQ(GbkToUtf8(newest[1]), "GBK 与 UTF-8 互转工具函数") << "the newest first";
  EXPECT_EQ(newest[4], "https://qingli.example/src/gbk-utf8");
}

}  // namespace
}  // namespace qingli
