// The list as assistive technology reads it: a table of the column headers and the cells, each cell where the list
// draws it (empty when scrolled out of view).
#include <QAccessibleActionInterface>

#include "common/GbkQString.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/list/List.h"

namespace qingli::ui {

// Begins from the base element's description and overrides only the table role and the two states
// that depend on the list.
AccessibleInfo List::Describe() const {
  AccessibleInfo info = ExElement::Describe();
  info.role = QAccessible::Table;
  info.state.focusable = true;
  info.state.multiSelectable = !singleSelection_;
  return info;
}

// One header item for each column comes first, then one item for each cell. For example, 3 columns
// and 4 rows give 3 + 12 = 15 items.
int List::ItemCount() const { return Columns() + Rows() * Columns(); }

// The accessible row and column from CellOf are zero-based, while ColumnText and GetCellText take
// one-based numbers, hence the + 1. A negative row marks a header item.
AccessibleInfo List::ItemInfo(int index) const {
  AccessibleInfo info;
  const auto [row, column] = CellOf(index);
  if (row < 0) {
    info.role = QAccessible::ColumnHeader;
    info.name = GbkToQString(ColumnText(column + 1));
    info.state.invisible = hideHeader_;
    return info;
  }
  info.role = QAccessible::Cell;
  info.name = GbkToQString(GetCellText(row + 1, column + 1));
  info.state.selectable = true;
  info.state.selected = RowSelected(row);
  // A cell reports focus only when its row is the current row and the host's focus is on this
  // list, not merely on the host.
  info.state.focused = currentRow_ == row + 1 && Host() != nullptr && Host()->Focus() == Handle();
  info.actions = QStringList{QAccessibleActionInterface::pressAction(), ActivateAction()};
  return info;
}

// Returns an empty rectangle for a hidden header and for rows outside the drawn range. Anything
// else is clipped to its visible area.
QRectF List::ItemRect(int index) const {
  const auto [row, column] = CellOf(index);
  // The column's span across the content, which scrolls left by scrollX_.
  double left = 0;
  double width = rowsView_.width();
  if (viewMode_ == 0 && ColumnCount() > 0) {
    left = 0;
    for (int c = 0; c < column; ++c) left += columns_[static_cast<std::size_t>(c)].width;
    width = columns_[static_cast<std::size_t>(column)].width;
  }
  if (row < 0) {
    if (hideHeader_) return {};
    return QRectF(headerRect_.x() + left + scrollX_, headerRect_.y(), width, headerRect_.height())
        .intersected(headerRect_);
  }
  // The drawn range is one-based, so accessible row 0 is compared as list row 1.
  if (row + 1 < firstVisible_ || row + 1 > lastVisible_) return {};
  const QRectF inRows = RowRect(row + 1);
  // In view mode 0 the cell takes its column's span. The other modes use the item's own rectangle
  // from RowRect, which already carries the vertical scroll.
  const QRectF cell(rowsArea_.x() + scrollX_ + (viewMode_ == 0 ? left : inRows.x()), rowsArea_.y() + inRows.y(),
                    viewMode_ == 0 ? width : inRows.width(), inRows.height());
  return cell.intersected(rowsView_);
}

// A header item gives row 0 here, and it goes through ValidRow like any other row. Both actions
// select the row before firing, so a handler sees it as current.
bool List::ItemAction(int index, const QString& action) {
  const int row = CellOf(index).first + 1;
  if (!ValidRow(row)) return false;
  if (action == QAccessibleActionInterface::pressAction()) {
    SetRowSelected(row - 1, true);
    FireRowEvent(onRowClick_, row);
    return true;
  }
  if (action == ActivateAction()) {
    SetRowSelected(row - 1, true);
    FireRowEvent(onRowDoubleClick_, row);
    return true;
  }
  return false;
}

// The current row counts as selected even when it is not in the selection.
bool List::RowSelected(int row) const { return IsRowSelected(row + 1) || currentRow_ == row + 1; }

// With single selection, or an empty selection, selecting makes the row current, scrolls it into
// view and announces it. Otherwise the row is added through SelectRow.
bool List::SetRowSelected(int row, bool on) {
  if (!ValidRow(row + 1)) return false;
  if (!on) return DeselectRow(row + 1);
  if (singleSelection_ || selection_.empty()) {
    CurrentRow(row + 1);
    EnsureVisible(row + 1);
    AnnounceItem(*this, CellItem(row, 0), QAccessible::SelectionAdd);
    return true;
  }
  return SelectRow(row + 1);
}

}  // namespace qingli::ui
