// The rows of one resource category, as the list page shows them: newest first, read with one select.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Database.h"

namespace qingli {

// The three category tables, as UTF-8 literals; Gbk() gives their names on the server.
inline constexpr std::string_view kCategoryTables[] = {"编程源码", "软件辅助", "活动线报"};

// The cells of one row in list order: publisher account (ID), 标题, 更新时间, 说明, 地址. GBK as stored; a NULL
// field is the empty text.
using ResourceCells = std::array<std::string, 5>;

// The fetched rows of a category. Each row is its five cells in list order, each ended by a NUL: the list's own
// form of a row, so that a category's rows move into the list without a copy or an allocation per cell.
using CategoryRows = std::vector<std::string>;

// The cells of a fetched row.
ResourceCells CellsOf(std::string_view row);

// The statement the fetch runs: SELECT * from `table` ORDER BY 更新时间 DESC (`table` in GBK).
std::string CategoryStatement(std::string_view table);

// Runs the category's select once and answers exactly the rows it returned, once each, in its order; a cell ends
// at its field's first NUL. Nothing (as opposed to no rows) when the statement failed or its result could not be
// read.
std::optional<CategoryRows> FetchCategory(DbConnection& connection, std::string_view table);

}  // namespace qingli
