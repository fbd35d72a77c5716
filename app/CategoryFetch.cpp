#include "app/CategoryFetch.h"

#include "common/Gbk.h"
#include "common/Text.h"

namespace qingli {

std::string CategoryStatement(std::string_view table) {
  return JoinText("SELECT * from ", table, Gbk(" ORDER BY 更新时间 DESC"));
}

std::optional<std::vector<ResourceCells>> FetchCategory(DbConnection& connection, std::string_view table) {
  DbResult result = DbSelect(connection, CategoryStatement(table));
  if (!result) return std::nullopt;
  const char* const names[] = {"ID", "标题", "更新时间", "说明", "地址"};
  std::array<int, 5> columns{};
  for (std::size_t i = 0; i < columns.size(); ++i) {
    columns[i] = result.Column(Gbk(names[i]));
    if (columns[i] < 0) return std::nullopt;  // not a category table
  }
  // Exactly the rows returned: past the end the cursor would repeat the last row.
  std::vector<ResourceCells> rows(result.RowCount());
  for (ResourceCells& cells : rows) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      std::string_view cell;
      result.ReadCell(columns[i], cell);
      cells[i].assign(cell);
    }
    result.Next();
  }
  return rows;
}

}  // namespace qingli
