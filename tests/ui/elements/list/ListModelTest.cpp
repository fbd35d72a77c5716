// The list's operations on a live list: columns and cells, indexes out of range, selection bookkeeping, the
// searches, and scrolling a row into view.
#include <gtest/gtest.h>

#include <array>

#include "tests/ui/elements/list/ListFixture.h"

namespace qingli::ui {
namespace {

using ListModelTest = ListTest;

TEST_F(ListModelTest, TheClientsColumnsHideTheFifthButKeepItsTexts) {
  MakeClientList(3);
  // The fixture's client list has columns totalling 650 pixels, more than the 461-pixel rows area,
  // so the content width is those 650 plus 12.
  EXPECT_EQ(list.ContentWidth(), 650 + 12) << "wider than the rows area (461): 12 more";
  EXPECT_EQ(list.RowsArea().width(), 461);
  EXPECT_EQ(list.GetCellText(2, 5), "http://example.org/2");
  EXPECT_EQ(list.GetCellText(2), "row 2");
  EXPECT_EQ(list.ColumnWidth(5), 0);
  // The fourth argument -1 makes FindRow search every column, so the URL held only in the
  // zero-width fifth column still finds row 3.
  EXPECT_EQ(list.FindRow("http://example.org/3", 1, true, -1), 3) << "the hidden column is searched too";

  // Deleting column 3 takes 70 pixels off (650 to 580); that is still wider than 461, so the extra
  // 12 stays.
  EXPECT_TRUE(list.DeleteColumn(3));
  EXPECT_EQ(list.ContentWidth(), 580 + 12);
  // After the second deletion the columns fit, so the content width falls back to the rows area's
  // width with no extra 12.
  EXPECT_TRUE(list.DeleteColumn(3));
  EXPECT_EQ(list.ContentWidth(), 461) << "the rest fits: the rows area's width";
  // The hidden column's texts move left with it: old column 5 is now column 3.
  EXPECT_EQ(list.GetCellText(2, 3), "http://example.org/2");
}

// Columns count from 1: AddColumn with 0 appends, and any index returns the new column's place, so
// a, c, then b before 2, gives a, b, c, then d.
TEST_F(ListModelTest, ColumnsAlignAndInsert) {
  ASSERT_NE(list.Create(window, kX, kY, kW, kH), ElementHandle());
  // With no columns a row has no cell to hold, so AddRow returns 0 and adds nothing.
  EXPECT_EQ(list.AddRow({.text = "no columns"}), 0);
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(list.AddColumn(0, "a", 80, kAlignCenter), 1);
  EXPECT_EQ(list.AddColumn(0, "c", 80, kAlignCenter), 2);
  EXPECT_EQ(list.AddColumn(2, "b", 80, kAlignFar), 2) << "before column 2";
  EXPECT_EQ(list.AddColumn(9, "d"), 4) << "past the end appends";
  EXPECT_EQ(list.ColumnText(2), "b");
  EXPECT_EQ(list.ColumnText(3), "c");
  EXPECT_EQ(list.ContentWidth(), 461) << "narrower than the rows area: the area's width";

  // The row's image belongs to its first cell only; the other cells report -1.
  const int row = list.AddRow({.text = "first", .image = 3});
  list.SetCellText(row, 3, "third");
  EXPECT_EQ(list.CellImage(row, 1), 3);
  EXPECT_EQ(list.CellImage(row, 2), -1);
  // Inserting at column 1 shifts every cell right: "first" moves to 2 and "third" from 3 to 4,
  // while the new cell shows image 0 but a row added later has -1 there.
  list.AddColumn(1, "new");
  EXPECT_EQ(list.CellImage(row, 1), 0) << "an existing row's new cell shows image 0";
  EXPECT_EQ(list.GetCellText(row, 1), "");
  EXPECT_EQ(list.GetCellText(row, 2), "first");
  EXPECT_EQ(list.GetCellText(row, 4), "third");
  EXPECT_EQ(list.CellImage(list.AddRow({.text = "later"}), 1), -1);

  // Deleting column 2 drops "first"; "third" moves back from 4 to 3 and five columns become four.
  EXPECT_TRUE(list.DeleteColumn(2));
  EXPECT_EQ(list.GetCellText(row, 1), "");
  EXPECT_EQ(list.GetCellText(row, 3), "third");
  EXPECT_EQ(list.ColumnCount(), 4);
}

// moreCells fills columns 2 onward; here three columns leave room for two extra cells.
TEST_F(ListModelTest, ARowAddedWithAllItsCellsAtOnce) {
  ASSERT_NE(list.Create(window, kX, kY, kW, kH), ElementHandle());
  for (const char* title : {"a", "b", "c"}) list.AddColumn(0, title);
  const std::string some[] = {"second"};
  // The explicit length 6 keeps the NUL inside the string, so the cell is cut at the NUL rather
  // than at the literal's end.
  const std::string more[] = {"second", std::string("thi\0rd", 6), "past the last column"};
  const int partial = list.AddRow({.text = "first", .moreCells = some});
  const int full = list.AddRow({.text = "first", .moreCells = more});
  EXPECT_EQ(list.GetCellText(partial, 2), "second");
  EXPECT_EQ(list.GetCellText(partial, 3), "") << "the cells not given are empty";
  EXPECT_EQ(list.GetCellText(full, 1), "first");
  EXPECT_EQ(list.GetCellText(full, 3), "thi") << "a text ends at a NUL";
  // A fourth column added afterwards is empty, so the third extra cell was never stored.
  list.AddColumn(0, "d");
  EXPECT_EQ(list.GetCellText(full, 4), "") << "cells past the last column were left out";
}

// The second AddRow argument is split at each NUL, one piece per column: pieces past the third
// column are dropped, an unterminated last piece still makes a cell, and missing pieces leave
// cells empty.
TEST_F(ListModelTest, ARowAddedWithItsCellsAlreadyJoinedHasOneCellAColumn) {
  ASSERT_NE(list.Create(window, kX, kY, kW, kH), ElementHandle());
  for (const char* title : {"a", "b", "c"}) list.AddColumn(0, title);
  using namespace std::string_literals;
  // The s suffix keeps the embedded NULs; a plain literal would end each string at its first NUL.
  const struct {
    std::string joined;
    std::array<std::string, 3> cells;
  } cases[] = {
      {"one\0two\0three\0"s, {"one", "two", "three"}},
      {"one\0two\0three\0past\0the end"s, {"one", "two", "three"}},
      {"one\0two\0"s, {"one", "two", ""}},
      {"one\0unended"s, {"one", "unended", ""}},
      {"just one"s, {"just one", "", ""}},
      {""s, {"", "", ""}},
  };
  for (const auto& c : cases) {
    const int row = list.AddRow({.textColor = 0xFE333333u}, c.joined);
    for (int column = 1; column <= 3; ++column) {
      // cells counts from 0 while columns count from 1, hence column - 1.
      EXPECT_EQ(list.GetCellText(row, column), c.cells[static_cast<std::size_t>(column - 1)])
          << "row " << row << ", column " << column;
    }
  }
  list.AddColumn(0, "d");
  // Rows follow the order of cases, so row 2 is the one whose joined text ran past the third
  // column.
  EXPECT_EQ(list.GetCellText(2, 4), "") << "a cell past the last column was left out, not kept for a later one";
}

TEST_F(ListModelTest, AlignmentOfTheFirstColumnIsAlwaysNear) {
  ASSERT_NE(list.Create(window, kX, kY, kW, kH), ElementHandle());
  list.AddColumn(0, "a", 80, kAlignCenter);
  list.AddColumn(0, "b", 80, kAlignCenter);
  // Seen in the cells: "x" at the left edge of column 1, in the middle of column 2.
  const int row = list.AddRow({.text = "x"});
  list.SetCellText(row, 2, "x");
  list.Refresh();
  // Scans left to right along the row's middle, 4 pixels above and below, and returns how far in
  // the first dark pixel (lightness under 120) lies, or -1.
  const auto firstInk = [&](int from, int to) {
    const int y = static_cast<int>(list.RowsArea().y()) + list.RowHeight() / 2;
    for (int x = from; x < to; ++x) {
      for (int dy = -4; dy <= 4; ++dy) {
        if (Pixel(x, y + dy).lightness() < 120) return x - from;
      }
    }
    return -1;
  };
  const int left = static_cast<int>(list.RowsArea().x());
  // Both columns are 80 wide, so column 1 spans left to left+80 and column 2 the next 80; a
  // centred single letter would start far past 8 pixels, and column 2's start beyond 25 shows its
  // centring.
  EXPECT_LT(firstInk(left, left + 80), 8);
  EXPECT_GT(firstInk(left + 80, left + 160), 25);
}

// Rows count from 1, so with two rows 0, -1 and 3 are out of range; the five columns make 0 and 6
// out of range below.
TEST_F(ListModelTest, IndexesOutOfRangeAnswerNothingAndChangeNothing) {
  MakeClientList(2);
  for (const int bad : {0, -1, 3}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(list.GetCellText(bad, 1), "");
    EXPECT_EQ(list.RowData(bad), 0);
    EXPECT_FALSE(list.SetRowData(bad, 5));
    EXPECT_FALSE(list.DeleteRow(bad));
    EXPECT_FALSE(list.SetCellImage(bad, 1, 2));
    EXPECT_EQ(list.CellImage(bad, 1), 0);
    EXPECT_EQ(list.RowState(bad, kRowSelected), 0);
    EXPECT_FALSE(list.IsRowSelected(bad));
    EXPECT_FALSE(list.EnsureVisible(bad));
    // A bad start row makes FindRow return 0 even though "row 1" exists.
    EXPECT_EQ(list.FindRow("row 1", bad), 0);
    list.SetCellText(bad, 1, "x");
    EXPECT_EQ(list.CurrentRow(bad), 0);
  }
  for (const int bad : {0, 6}) {
    EXPECT_EQ(list.ColumnText(bad), "");
    EXPECT_EQ(list.ColumnWidth(bad), 0);
    EXPECT_FALSE(list.SetColumnWidth(bad, 10));
    EXPECT_FALSE(list.DeleteColumn(bad));
    EXPECT_EQ(list.GetCellText(1, bad), "");
  }
  EXPECT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.GetCellText(1), "row 1");
  EXPECT_FALSE(list.IsValidIndex(3));
  // Row 2, column 5 is the last valid cell of this two-row list.
  EXPECT_TRUE(list.IsValidIndex(2, 5));
}

TEST_F(ListModelTest, SelectionFollowsInsertedAndDeletedRows) {
  // Selecting a row twice keeps one entry, and inserted or deleted rows shift the stored indexes:
  // 2 and 5 become 3 and 6 after an insert at 2, then the deletion of 3 drops it and moves 6 back
  // to 5.
  MakeClientList(6, {.singleSelection = false});
  EXPECT_TRUE(list.SelectRow(2));
  EXPECT_TRUE(list.SelectRow(5));
  EXPECT_TRUE(list.SelectRow(5));
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{2, 5})) << "once each";

  list.AddRow({.position = 2, .text = "inserted"});
  EXPECT_EQ(list.SelectedRows(), (std::vector<int>{3, 6}));
  EXPECT_TRUE(list.IsRowSelected(3));
  EXPECT_EQ(list.GetCellText(3), "row 2");

  EXPECT_TRUE(list.DeleteRow(3));
  EXPECT_EQ(list.SelectedRows(), std::vector<int>{5});
  // SelectionIndexOf gives a place in the selection list, counted from 1.
  EXPECT_EQ(list.SelectionIndexOf(5), 1);
  EXPECT_TRUE(list.DeselectRow(5));
  EXPECT_FALSE(list.DeselectRow(5)) << "not selected any more";
  EXPECT_EQ(list.SelectedCount(), 0);
  EXPECT_EQ(list.RowState(5), kRowNormal);
}

TEST_F(ListModelTest, SingleSelectionKeepsOnlyTheCurrentRow) {
  // In single selection SelectRow refuses; CurrentRow(n) sets and returns the current row, which
  // alone takes the nonzero state, and is not counted by SelectedCount.
  MakeClientList(4);
  EXPECT_FALSE(list.SelectRow(2));
  EXPECT_EQ(list.RowState(2), kRowNormal);
  EXPECT_EQ(list.CurrentRow(3), 3);
  EXPECT_EQ(list.CurrentRow(2), 2);
  EXPECT_EQ(States(), (std::vector<int>{0, 4, 0, 0}));
  EXPECT_EQ(list.SelectedCount(), 0);
  // Inserting at position 1 pushes the current row from 2 to 3.
  list.AddRow({.position = 1, .text = "above"});
  EXPECT_EQ(list.CurrentRow(), 3) << "the current row stays the highlighted one";
  EXPECT_EQ(list.RowState(3), kRowSelected);
  list.Clear();
  EXPECT_EQ(list.CurrentRow(), 0);
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(list.ContentHeight(), 0);
}

// The expectations need a match to begin on a character's first byte: "A" never matches 丄's trail
// byte, and the bytes spanning 中 and 文 are not found; exact compares whole cells case-sensitively.
TEST_F(ListModelTest, FindRowComparesBytesAndFoldsOnlyAsciiLetters) {
  MakeClientList(0);
  const char* cells[] = {"Hello", "中文", "丄", "World"};  // 丄 is 0x81 0x41: its trail byte reads as 'A'
  for (const char* cell : cells) list.AddRow({.text = Gbk(cell)});
  struct Case {
    std::string needle;
    bool exact;
    int found;
  };
  const Case cases[] = {
      {"ell", false, 1},      {"ELL", false, 1},     {"ell", true, 0},       {"Hello", true, 1},
      {"hello", true, 0},     {"orl", false, 4},     {"a", false, 0},        {"A", false, 0},
      {Gbk("中文"), true, 2}, {Gbk("文"), false, 2}, {"\xD0\xCE", false, 0},  // the end of 中 and the start of 文
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GbkToUtf8(c.needle));
    EXPECT_EQ(list.FindRow(c.needle, 1, c.exact), c.found);
  }
  // Starting at row 2 skips "Hello"; neither Chinese cell has an 'o', so "World" at 4 is found.
  EXPECT_EQ(list.FindRow("o", 2, false), 4) << "from the start row down";
}

TEST_F(ListModelTest, FindRowByDataAndEveryColumn) {
  MakeClientList(5);
  list.SetRowData(4, 77);
  EXPECT_EQ(list.FindRowByData(1, 77), 4);
  // The search runs from the start row down, so starting past row 4 finds nothing.
  EXPECT_EQ(list.FindRowByData(5, 77), 0);
  EXPECT_EQ(list.FindRow("about 3", 1, true, -1), 3);
  // With column 1 only, "about 3", held in another column, is not found.
  EXPECT_EQ(list.FindRow("about 3", 1, true, 1), 0);
}

// EnsureVisible lines the row's bottom up with the view's bottom: row 60 gives -(60 × row height −
// view), and the bar's position is that offset negated.
TEST_F(ListModelTest, EnsureVisibleScrollsARowIntoViewButNeverPastTheTop) {
  MakeClientList(100);
  const int view = static_cast<int>(list.RowsView().height());
  EXPECT_TRUE(list.EnsureVisible(60));
  EXPECT_EQ(list.ScrollY(), -(60 * list.RowHeight() - view));
  EXPECT_EQ(list.VerticalBar().Position(), -list.ScrollY());
  EXPECT_EQ(list.LastVisible(), 60);

  // For row 2 the same formula gives a positive offset, which is clamped to 0, so the list stays
  // at its top.
  EXPECT_TRUE(list.EnsureVisible(2));
  EXPECT_EQ(list.ScrollY(), 0) << "at the top, not above it";
  EXPECT_EQ(list.FirstVisible(), 1);

  EXPECT_TRUE(list.EnsureVisible(100));
  EXPECT_EQ(list.ScrollY(), -(list.ContentHeight() - view));
}

}  // namespace
}  // namespace qingli::ui
