// The list's rows, columns and selection: creation and the operations callers use. Every index counts from 1.
#include <algorithm>

#include "ui/core/Accessibility.h"
#include "ui/core/Framework.h"
#include "ui/elements/list/List.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/TextStyle.h"

namespace qingli::ui {
namespace {

// Used only when the options give no backColor or border; an explicit 0 is kept, so it still means
// transparent or no border.
constexpr std::uint32_t kDefaultBackColour = 0xD2FFFFFFu;    // white alpha 210
constexpr std::uint32_t kDefaultBorderColour = 0x50000000u;  // black alpha 80

// The byte offset where cell `index` (0-based) starts in a row's NUL-ended cells.
std::size_t CellStart(const std::string& cells, int index) {
  // Each step jumps just past the next NUL, so index 0 answers 0; for bytes a b NUL c NUL NUL and
  // index 2, the first search finds the NUL at 2 (at 3) and the second the one at 4 (at 5).
  // Callers pass an index no greater than the number of NULs, so every search finds one.
  std::size_t at = 0;
  for (int i = 0; i < index; ++i) at = cells.find('\0', at) + 1;
  return at;
}

// The cell's text without its NUL, as a view into `cells`, so it holds only while that string is
// unchanged; index 1 of a b NUL c NUL starts at 3, ends at the NUL at 4 and gives "c".
std::string_view Cell(const std::string& cells, int index) {
  const std::size_t start = CellStart(cells, index);
  return std::string_view(cells).substr(start, cells.find('\0', start) - start);
}

// Bytes 0x81 to 0xFE open a two-byte GBK character; the search steps over such pairs whole.
bool IsGbkLead(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }
// Lowers only A to Z; every other byte, lead and trail bytes included, comes back as it is.
unsigned char FoldAscii(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Whether `needle` occurs in `haystack` starting and ending on character boundaries, with ASCII letters' case
// ignored. Bytes of double-byte characters compare exactly, so a trail byte never matches a letter.
bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle) {
  // An empty needle matches any cell, so a non-exact FindRow for "" answers its start row.
  if (needle.empty()) return true;
  // Tries each start that leaves room for the whole needle; start moves by whole characters.
  for (std::size_t start = 0; start + needle.size() <= haystack.size();) {
    std::size_t i = 0;
    bool matches = true;
    while (i < needle.size()) {
      const auto h = static_cast<unsigned char>(haystack[start + i]);
      const auto n = static_cast<unsigned char>(needle[i]);
      // A lead byte in the haystack's last place has no trail byte, so it falls through to the
      // single-byte comparison.
      const bool pair = IsGbkLead(h) && start + i + 1 < haystack.size();
      if (pair) {
        // A whole character must match: both its bytes, exactly.
        if (i + 1 >= needle.size() || h != n || haystack[start + i + 1] != needle[i + 1]) {
          matches = false;
          break;
        }
        i += 2;
      } else {
        // Folding touches only ASCII letters, so "Ab" matches "aB", while a needle's lead byte
        // against a single haystack byte compares exactly.
        if (FoldAscii(h) != FoldAscii(n)) {
          matches = false;
          break;
        }
        ++i;
      }
    }
    if (matches) return true;
    const auto first = static_cast<unsigned char>(haystack[start]);
    // Stepping over the trail byte keeps matches from starting inside a character: in bytes B0 41
    // the needle "a" is tried only at 0, where the pair fails, never at 1.
    start += IsGbkLead(first) && start + 1 < haystack.size() ? 2 : 1;
  }
  return false;
}

}  // namespace

List::~List() { Destroy(); }

ElementHandle List::Create(Hwnd window, int x, int y, int width, int height, const ListOptions& options) {
  // A live list keeps its state and ignores the new options.
  if (IsLive()) return Handle();
  // The format starts fresh, then holds cells to one line, with an ellipsis where they do not fit,
  // trailing spaces measured and no hotkey prefix.
  format_ = StringFormat{};
  format_.flags = kFormatNoWrap | kFormatMeasureTrailingSpaces;
  format_.trimming = kTrimmingEllipsisCharacter;
  format_.hotkeyPrefix = kHotkeyNone;
  font_ = Framework::RequestedFont(options.fontName, options.fontSize, options.fontStyle);

  viewMode_ = options.viewMode;
  // Modes 1 and 2 always hide the header, whatever the option says.
  hideHeader_ = options.hideHeader || viewMode_ == 1 || viewMode_ == 2;
  // Default grid lines are both kinds (3) in report mode and none otherwise; a given value is kept
  // in any mode.
  gridLines_ = options.gridLines.value_or(viewMode_ == 0 ? kGridHorizontal | kGridVertical : 0);
  singleSelection_ = options.singleSelection;
  textColor_ = options.textColor.value_or(kDefaultTextColour);
  hoverTextColor_ = options.hoverTextColor;
  selectedTextColor_ = options.selectedTextColor;
  hoverFill_ = options.hoverFill;
  selectedFill_ = options.selectedFill;
  backColor_ = options.backColor.value_or(kDefaultBackColour);
  borderColor_ = options.border.value_or(kDefaultBorderColour);
  itemArrangement_ = viewMode_ == 1 ? 6 : 4;

  ElementOptions element;
  element.visible = options.visible;
  // Unlike a label, a list is always created focusable.
  element.focusable = true;
  return ExElement::Create(window, QRectF(x, y, width, height), kKindList, element);
}

// The state is stored in one byte, so only its low 8 bits last (260 reads back as 4); it neither
// redraws the row nor changes the selection list. An invalid row answers 0 and stores nothing.
int List::RowState(int row, std::optional<int> state) {
  if (!ValidRow(row)) return 0;
  if (state) At(row).state = static_cast<std::uint8_t>(*state);
  return At(row).state;
}

void List::SetImageLists(std::optional<ImageList> first, std::optional<ImageList> header,
                         std::optional<ImageList> row) {
  // An absent list keeps the current one; a given one is moved in.
  if (first) firstImages_ = std::move(*first);
  if (header) headerImages_ = std::move(*header);
  if (row) rowImages_ = std::move(*row);
  // Row and header heights follow the icons: everything is laid out and drawn again, as after a resize.
  if (IsLive()) Relayout();
}

// Nothing is laid out or redrawn here.
void List::ReleaseFont() { font_ = Framework::DefaultFont(); }

void List::ComputeContentWidth() {
  // Outside report mode the content is exactly as wide as the rows view.
  if (viewMode_ != 0) {
    contentWidth_ = static_cast<int>(rowsView_.width());
    return;
  }
  int sum = 0;
  for (const ListColumn& column : columns_) sum += column.width;
  const int area = static_cast<int>(rowsArea_.width());
  // Wider columns get 12 extra pixels; narrower ones fill the area: columns of 100 and 150 give
  // 262 in a 200-wide area and 300 in a 300-wide one.
  contentWidth_ = sum > area ? sum + 12 : area;
}

int List::AddColumn(int position, const std::string& text, int width, int alignment, int image) {
  // Near alignment is forced only on the very first column; a column later inserted at position 1
  // keeps the alignment given.
  ListColumn column{
      .text = text, .alignment = columns_.empty() ? kAlignNear : alignment, .width = width, .image = image};
  const int count = ColumnCount();
  // Positions outside 1 to count+1 append: with 3 columns, 0, 4 and 9 all give index 3.
  const int at = position >= 1 && position - 1 <= count ? position - 1 : count;
  columns_.insert(columns_.begin() + at, std::move(column));
  for (ListRow& row : rows_) {
    // Every row gets an empty cell at the new index; at the end, CellStart answers the string's
    // length, so the NUL is appended.
    row.cells.insert(CellStart(row.cells, at), 1, '\0');
    // An existing row's new cell shows image 0, as it always has; cells made by AddRow start without one.
    if (row.images.empty()) row.images.assign(static_cast<std::size_t>(count), -1);
    row.images.insert(row.images.begin() + at, 0);
  }
  ComputeContentWidth();
  // Sent with lparam 1 because the rows' cells changed too; the answer counts from 1.
  SendEvent(kListColumnsChanged, 0, 1);
  return at + 1;
}

bool List::DeleteColumn(int column) {
  if (!ValidColumn(column)) return false;
  const int index = column - 1;
  columns_.erase(columns_.begin() + index);
  for (ListRow& row : rows_) {
    const std::size_t start = CellStart(row.cells, index);
    // Erases the cell's text together with its NUL, which works for the last cell as well.
    row.cells.erase(start, row.cells.find('\0', start) - start + 1);
    if (!row.images.empty()) row.images.erase(row.images.begin() + index);
  }
  // Less the column's width; without the extra 12 once the rest fits the rows area, and never narrower than it.
  ComputeContentWidth();
  SendEvent(kListColumnsChanged, 0, 1);
  return true;
}

std::string List::ColumnText(int column) const {
  return ValidColumn(column) ? columns_[static_cast<std::size_t>(column - 1)].text : std::string();
}

void List::SetColumnText(int column, const std::string& text) {
  if (!ValidColumn(column)) return;
  columns_[static_cast<std::size_t>(column - 1)].text = text;
  // lparam 0: only the header text changed.
  SendEvent(kListColumnsChanged, 0, 0);
}

int List::ColumnWidth(int column) const {
  return ValidColumn(column) ? columns_[static_cast<std::size_t>(column - 1)].width : 0;
}

bool List::SetColumnWidth(int column, int width) {
  if (!ValidColumn(column)) return false;
  columns_[static_cast<std::size_t>(column - 1)].width = width;
  ComputeContentWidth();
  // Queued with PostEvent, unlike the other column changes, which are sent.
  PostEvent(kListColumnsChanged, 0, 1);
  return true;
}

int List::ColumnImage(int column) const {
  // An invalid column answers 0, the same value as a column showing header image 0.
  return ValidColumn(column) ? columns_[static_cast<std::size_t>(column - 1)].image : 0;
}

bool List::SetColumnImage(int column, int image) {
  if (!ValidColumn(column)) return false;
  columns_[static_cast<std::size_t>(column - 1)].image = image;
  SendEvent(kListColumnsChanged, 0, 0);
  return true;
}

int List::AddRow(const NewRow& added) {
  if (columns_.empty()) return 0;
  // Cells past the last column are dropped: with 3 columns at most 2 of moreCells are used.
  const std::size_t given = std::min(added.moreCells.size(), columns_.size() - 1);
  // Reserves the first text, one NUL a column and each used cell: text "a" with moreCells "bc" and
  // "d" over 3 columns reserves 1 + 3 + 3 = 7.
  std::size_t size = added.text.size() + columns_.size();
  for (std::size_t i = 0; i < given; ++i) size += added.moreCells[i].size();
  std::string cells;
  cells.reserve(size);
  cells = added.text;
  cells += '\0';
  for (std::size_t i = 0; i < given; ++i) {
    const std::string& text = added.moreCells[i];
    // Each text is cut at its first NUL; find answers npos when there is none, which appends it
    // whole.
    cells.append(text, 0, text.find('\0')).append(1, '\0');
  }
  // Columns without a text get empty cells: with 3 columns and moreCells "x" only, the row is a
  // NUL x NUL NUL.
  cells.append(columns_.size() - 1 - given, '\0');
  // The second overload checks the shape again, so both ways of adding share one path.
  return AddRow(added, std::move(cells));
}

int List::AddRow(const NewRow& added, std::string joinedCells) {
  if (columns_.empty()) return 0;
  ListRow row;
  row.cells = std::move(joinedCells);
  // One cell a column: cut after the last column's, or the last text ended and the missing cells added.
  std::string& cells = row.cells;
  std::size_t count = 0;
  std::size_t at = 0;
  // Counts complete cells up to the column count; `at` ends just past the last NUL counted.
  while (count < columns_.size()) {
    const std::size_t end = cells.find('\0', at);
    if (end == std::string::npos) break;
    ++count;
    at = end + 1;
  }
  if (count == columns_.size()) {
    // With 2 columns, a NUL b NUL c NUL is cut to its first 4 bytes.
    cells.resize(at);
  } else {
    // Text after the last NUL is a cell without its end: a NUL b with 3 columns gains a NUL after
    // b and then one empty cell.
    if (at < cells.size()) {
      cells += '\0';
      ++count;
    }
    cells.append(columns_.size() - count, '\0');
  }
  // Images are stored only when the row has one; it goes to the first cell.
  if (added.image != -1) {
    row.images.assign(columns_.size(), -1);
    row.images[0] = added.image;
  }
  row.textColor = added.textColor.value_or(textColor_);
  row.userData = added.userData;
  row.indent = added.indent;

  // An absent or invalid position appends: with 5 rows, position 6 or 0 gives row 6.
  const int index = added.position && ValidRow(*added.position) ? *added.position : RowCount() + 1;
  rows_.insert(rows_.begin() + (index - 1), std::move(row));
  // In the icon grid rows fill lines of itemsPerLine_: 7 rows at 3 a line make 3 lines of
  // rowHeight_.
  if (viewMode_ == 1) {
    const int perLine = std::max(itemsPerLine_, 1);
    contentHeight_ = (RowCount() + perLine - 1) / perLine * rowHeight_;
  } else {
    contentHeight_ += rowHeight_;
  }
  // Selected rows at or after the new index shift down, so each entry still names the same row.
  for (int& selected : selection_) {
    if (selected >= index) ++selected;
  }
  // The current row moves with its row, so that it stays the highlighted one.
  if (currentRow_ >= index) ++currentRow_;
  // One update of the bars for a whole loop of additions: the first addition posts it, the rest find it waiting.
  if (!barsPending_) barsPending_ = PostEvent(kListUpdateBars, 1, 0);
  // Kind 1 means inserted; the row is drawn only when asked and inside the visible range.
  if (added.repaint && IsVisibleRow(index)) SendEvent(kListRowChanged, 1, index);
  return index;
}

bool List::DeleteRow(int row) {
  if (!ValidRow(row)) return false;
  // The deleted row leaves the selection, and later entries shift up by one.
  RemoveFromSelection(row);
  for (int& selected : selection_) {
    if (selected > row) --selected;
  }
  // A deleted current row leaves none; one below it moves up with it.
  if (currentRow_ == row) {
    currentRow_ = 0;
  } else if (currentRow_ > row) {
    --currentRow_;
  }
  if (hoverRow_ == row) hoverRow_ = 0;
  rows_.erase(rows_.begin() + (row - 1));
  if (viewMode_ != 1) contentHeight_ -= rowHeight_;
  // Sent, so the bars follow at once, unlike AddRow, which posts one update for a whole loop.
  SendEvent(kListUpdateBars, 0, 0);
  SendEvent(kListRowChanged, 2, row);
  return true;
}

void List::Clear() {
  rows_.clear();
  // shrink_to_fit hands back the rows' storage as well as the rows.
  rows_.shrink_to_fit();
  selection_.clear();
  // Scroll, visible range, hover and current row go back to none before the reset event and the
  // accessibility announcement.
  scrollX_ = scrollY_ = 0;
  firstVisible_ = lastVisible_ = 0;
  hoverRow_ = currentRow_ = 0;
  contentHeight_ = 0;
  SendEvent(kListRowsReset, 0, 0);
  AnnounceItemsReset(*this);
}

void List::SetCellText(int row, int column, const std::string& text, bool repaint) {
  if (!ValidRow(row) || !ValidColumn(column)) return;
  std::string& cells = At(row).cells;
  // A NUL would end the cell early.
  const std::string_view stored(text.data(), std::min(text.size(), text.find('\0')));
  // For a b NUL c d NUL and column 2, start is 3 and end 5; "xyz" gives a b NUL x y z NUL,
  // reserved at 6 - 2 + 3 = 7.
  const std::size_t start = CellStart(cells, column - 1);
  const std::size_t end = cells.find('\0', start);
  // Built at its exact size: a row filled cell by cell would otherwise keep the slack of each growth.
  std::string updated;
  updated.reserve(cells.size() - (end - start) + stored.size());
  updated.append(cells, 0, start).append(stored).append(cells, end);
  cells = std::move(updated);
  // Drawn at once only when asked.
  if (repaint) RenderRow(row, true);
}

std::string List::GetCellText(int row, int column) const {
  if (!ValidRow(row) || !ValidColumn(column)) return {};
  return std::string(Cell(At(row).cells, column - 1));
}

bool List::SetRowData(int row, std::int32_t value) {
  if (!ValidRow(row)) return false;
  At(row).userData = value;
  return true;
}

std::int32_t List::RowData(int row) const { return ValidRow(row) ? At(row).userData : 0; }

void List::SetRowTextColor(int row, std::uint32_t argb, bool repaint) {
  if (!ValidRow(row)) return;
  At(row).textColor = argb;
  if (repaint) RenderRow(row, true);
}

void List::ClearSelectionStates() {
  // Every selected row goes back to normal without a redraw; entries outside the rows are skipped.
  for (const int selected : selection_) {
    if (ValidRow(selected)) At(selected).state = kRowNormal;
  }
  selection_.clear();
}

int List::CurrentRow(std::optional<int> row) {
  // Without a value this only reads.
  if (!row) return currentRow_;
  // Setting replaces the whole selection; only the old and new current rows are redrawn.
  ClearSelectionStates();
  if (ValidRow(currentRow_)) {
    At(currentRow_).state = kRowNormal;
    RenderRow(currentRow_, true);
  }
  // An invalid row leaves no current row (0).
  currentRow_ = ValidRow(*row) ? *row : 0;
  if (currentRow_ != 0) {
    At(currentRow_).state = kRowSelected;
    RenderRow(currentRow_, true);
  }
  return currentRow_;
}

int List::FindRow(const std::string& text, int start, bool exact, int column) const {
  if (!ValidRow(start)) return 0;
  // Column -1 searches every column only in report mode; other modes fall back to column 1.
  const bool everyColumn = column == -1 && viewMode_ == 0;
  if (column == -1 && !everyColumn) column = 1;
  if (!everyColumn && !ValidColumn(column)) return 0;
  // Exact compares bytes, case included; otherwise ASCII letters' case is ignored and the text may
  // sit anywhere in the cell.
  const auto matches = [&](std::string_view cell) { return exact ? cell == text : ContainsIgnoringCase(cell, text); };
  // The search runs from start to the last row and does not wrap; 0 means not found.
  for (int row = start; row <= RowCount(); ++row) {
    const std::string& cells = At(row).cells;
    if (!everyColumn) {
      if (matches(Cell(cells, column - 1))) return row;
      continue;
    }
    for (int c = 0; c < ColumnCount(); ++c) {
      if (matches(Cell(cells, c))) return row;
    }
  }
  return 0;
}

int List::FindRowByData(int start, std::int32_t value) const {
  if (!ValidRow(start)) return 0;
  // The first row from start on whose userData equals value; no wrap, 0 for none.
  for (int row = start; row <= RowCount(); ++row) {
    if (At(row).userData == value) return row;
  }
  return 0;
}

bool List::EnsureVisible(int row) {
  if (!ValidRow(row)) return false;
  // A visible row needs no scrolling and still answers true.
  if (IsVisibleRow(row)) return true;
  // Never past the top (a row above the view would otherwise give a negative position) nor past the end.
  const int position = std::clamp(row * rowHeight_ - static_cast<int>(rowsView_.height()), 0, MaxScrollY());
  // Scrolls through the event rather than setting scrollY_ here.
  SendEvent(kListScrollTo, 0, position);
  return true;
}

bool List::SetCellImage(int row, int column, int image, bool repaint) {
  if (!ValidRow(row) || !ValidColumn(column)) return false;
  ListRow& target = At(row);
  if (target.images.empty()) {
    // Clearing an image on a row without images changes nothing and still succeeds.
    if (image == -1) return true;
    // The first image allocates one -1 a column.
    target.images.assign(columns_.size(), -1);
  }
  target.images[static_cast<std::size_t>(column - 1)] = image;
  if (repaint) RenderRow(row, true);
  return true;
}

int List::CellImage(int row, int column) const {
  if (!ValidRow(row) || !ValidColumn(column)) return 0;
  const ListRow& target = At(row);
  // An invalid cell answers 0; a row without images answers -1.
  return target.images.empty() ? -1 : target.images[static_cast<std::size_t>(column - 1)];
}

bool List::SingleSelection(std::optional<bool> on) {
  if (on) singleSelection_ = *on;
  return singleSelection_;
}

bool List::SelectRow(int row) {
  // Refused in single selection; in multiple selection a row is appended to selection_ once,
  // however often it is selected.
  if (singleSelection_ || !ValidRow(row)) return false;
  if (SelectionIndexOf(row) == 0) selection_.push_back(row);
  At(row).state = kRowSelected;
  RenderRow(row, true);
  return true;
}

void List::RemoveFromSelection(int row) {
  const auto found = std::find(selection_.begin(), selection_.end(), row);
  if (found != selection_.end()) selection_.erase(found);
}

bool List::DeselectRow(int row) {
  // Only a row in the selected state is deselected; this works in either selection mode.
  if (!ValidRow(row) || At(row).state != kRowSelected) return false;
  At(row).state = kRowNormal;
  RemoveFromSelection(row);
  RenderRow(row, true);
  return true;
}

bool List::IsRowSelected(int row) const { return ValidRow(row) && At(row).state == kRowSelected; }

bool List::HotTracking(std::optional<bool> on) {
  if (on) hotTracking_ = *on;
  return hotTracking_;
}

void List::FireRowEvent(const RowHandler& handler, int row) {
  if (!handler) return;
  // A copy: the handler may replace itself or destroy the list.
  const RowHandler routine = handler;
  routine(Parent(), Handle(), row);
}

bool List::RedrawRowsFrom(int row) {
  // Draws from row through lastVisible_, only when row itself is visible.
  if (!IsVisibleRow(row)) return false;
  RenderRowRange(row);
  return true;
}

bool List::RedrawRow(int row) {
  if (!IsVisibleRow(row)) return false;
  RenderRow(row, true);
  return true;
}

bool List::IsValidIndex(std::optional<int> row, std::optional<int> column) const {
  // An absent index is not checked, so two absent ones answer true.
  if (row && !ValidRow(*row)) return false;
  if (column && !ValidColumn(*column)) return false;
  return true;
}

int List::SelectionIndexOf(int row) const {
  const auto found = std::find(selection_.begin(), selection_.end(), row);
  // The 1-based place in selection order: with rows 5 then 2 selected, row 2 answers 2; 0 when not
  // selected.
  return found == selection_.end() ? 0 : static_cast<int>(found - selection_.begin()) + 1;
}

}  // namespace qingli::ui
