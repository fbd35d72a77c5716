/*
 * Reads a category table with one select and packs each row's five cells, in list order, into a
 * single string with a NUL after each cell; CellsOf splits such a string back into its cells.
 */
#include "app/CategoryFetch.h"

#include "common/Gbk.h"
#include "common/Text.h"

namespace qingli {

ResourceCells CellsOf(std::string_view row) {
  ResourceCells cells;
  for (std::string& cell : cells) {
    // A cell ends at the next NUL or at the row's end, so a short row leaves its last cells empty:
    // "a\0b\0" gives "a", "b" and three empty cells.
    const std::size_t end = std::min(row.find('\0'), row.size());
    cell.assign(row.substr(0, end));
    row.remove_prefix(std::min(end + 1, row.size()));
  }
  return cells;
}

std::string CategoryStatement(std::string_view table) {
  return JoinText("SELECT * from ", table, Gbk(" ORDER BY 更新时间 DESC"));
}

std::optional<CategoryRows> FetchCategory(DbConnection& connection, std::string_view table) {
  DbResult result = DbSelect(connection, CategoryStatement(table));
  if (!result) return std::nullopt;
  const char* const names[] = {"ID", "标题", "更新时间", "说明", "地址"};
  std::array<int, 5> columns{};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    columns[i] = result.Column(Gbk(names[i]));
    if (columns[i] < 0) return std::nullopt;  // not a category table
  }
  // Exactly the rows returned: past the end the cursor would repeat the last row.
  CategoryRows rows(result.RowCount());
  std::array<std::string_view, 5> cells;
  for (std::string& row : rows) {
    // Starts at one byte per cell for the NULs: cells "ab", "", "c", "", "" reserve 3 + 5 = 8
    // bytes.
    std::size_t size = cells.size();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      result.ReadCell(columns[i], cells[i]);
      size += cells[i].size();
    }
    row.reserve(size);
    for (const std::string_view cell : cells) row.append(cell).push_back('\0');
    result.Next();
  }
  return rows;
}

}  // namespace qingli
