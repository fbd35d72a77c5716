// The list's events: creation, geometry, focus and its own row and scroll events, then the mouse (hover with the
// cell's tooltip, presses and releases with the selection rules, hot tracking) and the wheel. The keyboard never
// moves the selection. Every event is left to the handlers and the base as well (-1).
#include <algorithm>

#include "ui/core/HostWindow.h"
#include "ui/elements/list/List.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {

LResult List::HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) {
  switch (code) {
    case platform::WM_CREATE:
      Layout();
      CreateScrollBars();
      RenderBackground();
      RenderHeader(true);
      RenderRows(true, true);
      PlaceScrollBars();
      break;
    case platform::WM_PAINT:
      // At the bars' final width, so the rows are drawn once.
      if (barsPending_) UpdateScrollBars();
      RenderRows(false, true);
      Present();
      break;
    case platform::WM_DESTROY:
      backBuffer_ = headerBuffer_ = rowsBuffer_ = QImage();
      rows_.clear();
      columns_.clear();
      selection_.clear();
      font_ = QFont();
      scrollX_ = scrollY_ = firstVisible_ = lastVisible_ = 0;
      hoverRow_ = hoverColumn_ = currentRow_ = contentHeight_ = contentWidth_ = 0;
      horzShown_ = vertShown_ = barsPending_ = barsToTop_ = false;
      break;
    case EXM_RESIZED:
      Relayout();
      break;
    case EXM_ALPHACHANGED:
      horzBar_.Alpha(static_cast<int>(lParam));
      vertBar_.Alpha(static_cast<int>(lParam));
      break;
    case EXM_PREPAINT:
      // The fills follow the host's background colour.
      if (singleSelection_) {
        RenderRow(currentRow_, true);
      } else {
        RenderRows(false, true);
        Present();
      }
      break;
    case EXM_SETFOCUS:
    case EXM_KILLFOCUS:
      RenderRow(currentRow_, true);
      break;
    case EXM_MOUSELEAVE:
      SetHover(0, hoverColumn_);
      break;
    case kListRowChanged:
      RowChanged(static_cast<int>(wParam), static_cast<int>(lParam));
      break;
    case kListRowsReset:
      barsToTop_ = true;
      if (!RedrawEnabled()) {
        barsPending_ = true;  // for the refresh
        break;
      }
      UpdateScrollBars();
      RenderRows(false, true);
      Present();
      break;
    case kListScrollTo:
      ScrollToY(static_cast<int>(lParam));
      vertBar_.Position(static_cast<int>(lParam));
      break;
    case kListUpdateBars:
      // The update posted by additions (wParam 1) waits while redrawing is suspended, and is gone once a refresh
      // has done it.
      if (wParam == 1 && (!barsPending_ || !RedrawEnabled())) break;
      if (UpdateScrollBars()) Present();
      break;
    case kListColumnsChanged:
      RenderHeader(false);
      if (lParam == 1) RenderRows(true, true);
      Present();
      if (UpdateScrollBars()) Present();
      break;
    default:
      break;
  }
  return -1;
}

void List::RowChanged(int kind, int row) {
  if (kind == 0) {
    RenderRow(row, true);
    return;
  }
  if (row < firstVisible_ && vertShown_) {
    // The rows above the view moved every visible row.
    if (kind == 2) scrollY_ = std::clamp(scrollY_, -MaxScrollY(), 0);
    RenderRows(false, true);
    Present();
    return;
  }
  if (kind == 2 && scrollY_ < -MaxScrollY()) {
    // The end of the content came up: show it at the bottom of the view.
    scrollY_ = -MaxScrollY();
    vertBar_.Position(-scrollY_);
    RenderRows(false, true);
    Present();
    return;
  }
  RedrawRowsFrom(row);
}

void List::SetHover(int row, int column) {
  if (row == hoverRow_) {
    hoverColumn_ = column;
    return;
  }
  if (ValidRow(hoverRow_) && At(hoverRow_).state != kRowSelected) {
    At(hoverRow_).state = kRowNormal;
    RenderRow(hoverRow_, true);
  }
  hoverRow_ = row;
  hoverColumn_ = column;
  if (ValidRow(row) && At(row).state != kRowSelected) {
    At(row).state = kRowHovered;
    RenderRow(row, true);
  }
}

void List::Deselect(int row) {
  if (!ValidRow(row)) return;
  At(row).state = kRowNormal;
  RenderRow(row, true);
}

void List::Select(int row) {
  if (!ValidRow(row)) return;
  At(row).state = kRowSelected;
  RenderRow(row, true);
  AnnounceItem(*this, CellItem(row - 1, 0), QAccessible::SelectionAdd);
}

void List::OnMouseMove(const MouseEvent& event) {
  const ListHit hit = HitTest(event.WindowPosition().x(), event.WindowPosition().y(), true);
  if (hotTracking_) {
    if (!hit.found || hit.row == currentRow_) return;
    const ElementHandle self = Handle();
    FireRowEvent(onRowPress_, hit.row);
    if (FindElementByHandle(self) != this || !ValidRow(hit.row)) return;
    if (currentRow_ != 0) Deselect(currentRow_);
    Select(hit.row);
    currentRow_ = hit.row;
    return;
  }
  if (!hit.found) {
    if (hoverRow_ != 0) ApplyTooltip({});
    SetHover(0, hoverColumn_);
    return;
  }
  if (hit.row == hoverRow_ && hit.column == hoverColumn_) return;
  ApplyTooltip(GetCellText(hit.row, hit.column));
  SetHover(hit.row, hit.column);
}

void List::OnMouseDown(const MouseEvent& event) {
  const ListHit hit = HitTest(event.WindowPosition().x(), event.WindowPosition().y(), false);
  if (!hit.found) return;
  const int row = hit.row;
  const ElementHandle self = Handle();
  FireRowEvent(onRowPress_, row);
  // The handler may have emptied or destroyed the list.
  if (FindElementByHandle(self) != this || !ValidRow(row)) return;
  SelectPressedRow(row, event);
  // A double-click on a row is told once the row is selected and current. Not on the header or below the rows:
  // the row current before it is not the one meant.
  if (event.DoubleClick() && event.Button() == MouseButton::kLeft) FireRowEvent(onRowDoubleClick_, row);
}

void List::SelectPressedRow(int row, const MouseEvent& event) {
  const bool right = event.Button() == MouseButton::kRight;

  if (singleSelection_) {
    // The row under the pointer becomes the selected, current row whether or not it was hovered first, so that
    // the highlighted row is always the current one.
    if (currentRow_ != 0 && currentRow_ != row) Deselect(currentRow_);
    Select(row);
  } else if (event.Ctrl()) {
    if (At(row).state == kRowSelected) {
      RemoveFromSelection(row);
      Deselect(row);
    } else {
      selection_.push_back(row);
      Select(row);
    }
  } else if (event.Shift()) {
    ClearSelectionStates();
    const int from = currentRow_ != 0 ? currentRow_ : row;
    const int step = row >= from ? 1 : -1;
    for (int r = from;; r += step) {
      if (ValidRow(r)) {
        At(r).state = kRowSelected;
        selection_.push_back(r);
      }
      if (r == row) break;
    }
    RenderRows(false, true);
    Present();
    return;
  } else if (!right || At(row).state != kRowSelected) {
    for (const int selected : std::exchange(selection_, {})) {
      if (selected != row) Deselect(selected);
    }
    if (currentRow_ != 0 && currentRow_ != row) Deselect(currentRow_);
    selection_.push_back(row);
    if (At(row).state != kRowSelected) Select(row);
  }
  currentRow_ = row;
}

void List::OnMouseUp(const MouseEvent& event) {
  const ListHit hit = HitTest(event.WindowPosition().x(), event.WindowPosition().y(), false);
  const int row = hit.found ? hit.row : 0;
  if (row == 0 || row != currentRow_) return;
  FireRowEvent(event.Button() == MouseButton::kRight ? onRowRightClick_ : onRowClick_, currentRow_);
}

bool List::OnWheel(const MouseEvent& event) {
  if (!vertShown_) return false;
  const int step = viewMode_ == 0 ? 3 * rowHeight_ : rowHeight_;
  scrollY_ = std::clamp(event.WheelDelta() < 1 ? scrollY_ - step : scrollY_ + step, -MaxScrollY(), 0);
  vertBar_.Position(-scrollY_);
  RenderRows(false, true);
  Present();
  return false;
}

ListHit List::HitTest(double hostX, double hostY, bool wantColumn) const {
  const double x = hostX - Bounds().x();
  const double y = hostY - Bounds().y();
  if (!PointInRect(rowsView_, x, y)) return {};
  const double viewX = x - rowsArea_.x();
  const double viewY = y - rowsArea_.y();
  ListHit hit;
  for (int row = firstVisible_; row <= lastVisible_ && ValidRow(row); ++row) {
    // Rows sit in the rows buffer, which moves left by the horizontal scroll.
    if (PointInRect(RowRect(row), viewX - scrollX_, viewY)) {
      hit.found = true;
      hit.row = row;
      break;
    }
  }
  if (!hit.found || !wantColumn) return hit;
  hit.column = 1;
  if (viewMode_ != 0) return hit;
  const double contentX = viewX - scrollX_;
  int start = 0;
  for (int column = 1; column <= ColumnCount(); ++column) {
    const int width = columns_[static_cast<std::size_t>(column - 1)].width;
    if (width > 0 && start <= contentX && contentX <= start + width) {
      hit.column = column;
      break;
    }
    start += width;
  }
  return hit;
}

}  // namespace qingli::ui
