// List: the multi-column list element. A header of columns over rows of text cells, each cell with an optional
// icon from an image list, per-row text colours, hover and selection fills, single or multiple selection, row
// events, the tooltip of the cell under the pointer and two scroll bars of its own (child elements, so they move
// and hide with it). Rows and columns count from 1; 0 means none, and an index out of range changes nothing and
// answers 0 or an empty text. View modes: 0 report (columns), 1 icon grid, 2 single-column list.
//
// The class is one element in three files: List.cpp keeps the rows, columns and selection (the operations),
// ListRender.cpp lays the list out and renders it through three buffers (background, header, the visible rows),
// ListInput.cpp answers events, the mouse and the wheel. Only visible rows are ever drawn; a changed row is drawn
// again into the rows buffer and composed as one strip of the element.
//
// Used on the UI thread only, like every element.
#pragma once

#include <QFont>
#include <QImage>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/core/Accessible.h"
#include "ui/core/Element.h"
#include "ui/elements/list/ImageList.h"
#include "ui/elements/scrollbar/ScrollBar.h"
#include "ui/gfx/StringFormat.h"

namespace qingli::ui {

// Events the list sends (or posts) to itself.
inline constexpr std::uint32_t kListRowChanged = 4102;      // wparam kind 0 one row, 1 inserted, 2 deleted; lparam row
inline constexpr std::uint32_t kListRowsReset = 4105;       // rows cleared
inline constexpr std::uint32_t kListScrollTo = 4115;        // lparam the vertical position
inline constexpr std::uint32_t kListUpdateBars = 4116;      // the content's height changed
inline constexpr std::uint32_t kListColumnsChanged = 4122;  // lparam 1: the rows too

// Row states.
inline constexpr int kRowNormal = 0;
inline constexpr int kRowHovered = 1;
inline constexpr int kRowSelected = 4;

// Grid line bits.
inline constexpr int kGridHorizontal = 1;
inline constexpr int kGridVertical = 2;

struct ListColumn {
  std::string text;  // GBK
  int alignment = kAlignNear;
  int width = 50;  // 0 hides the column; its cells keep their texts
  int image = -1;  // in the header image list; -1 none
};

// One row. The cells' texts are kept end to end in one string, each ended by a NUL (texts never hold one), so a
// row costs one allocation however many columns it has. Image indices are kept only once one is not -1.
struct ListRow {
  std::string cells;
  std::vector<std::int32_t> images;  // empty: every cell -1
  std::uint32_t textColor = 0;       // ARGB
  std::int32_t userData = 0;
  std::int32_t indent = 0;
  std::uint8_t state = kRowNormal;
};

struct ListOptions {
  int viewMode = 0;
  bool hideHeader = false;         // forced on in modes 1 and 2
  std::optional<int> gridLines{};  // default 3 in mode 0, else 0
  bool singleSelection = true;
  std::optional<std::uint32_t> textColor{};  // ARGB; default black alpha 210
  std::uint32_t hoverTextColor = 0;          // 0: the row's own colour
  std::uint32_t selectedTextColor = 0;
  std::uint32_t hoverFill = 0;               // 0: the host's background colour at alpha 51
  std::uint32_t selectedFill = 0;            // 0: the host's background colour at alpha 102
  std::optional<std::uint32_t> backColor{};  // default white alpha 210; 0 transparent
  // Without any of the three the list draws with the framework's DefaultFont; with one, the others default to the
  // DefaultFont's family, 12 pixels and regular.
  std::optional<std::string> fontName{};  // GBK
  std::optional<float> fontSize{};
  std::optional<int> fontStyle{};
  std::optional<std::uint32_t> border{};  // default black alpha 80; 0 none, 1..4 a border style, other a colour
  bool visible = true;
};

// Row handlers: (list, row), or (parent, list, row) for a list inside another element.
using RowHandler = std::function<void(ElementHandle, ElementHandle, int)>;

struct ListHit {
  bool found = false;
  int row = 0;
  int column = 0;
};

class List : public ExElement, private AccessibleItems {
 public:
  List() = default;
  ~List() override;

  ElementHandle Create(Hwnd window, int x, int y, int width, int height, const ListOptions& options = {});

  // Scrolling: the content moves left and up by the position.
  void ScrollToX(int position);
  void ScrollToY(int position);
  int RowState(int row, std::optional<int> state = std::nullopt);
  // The row at (x, y) of the scrolled content.
  int RowAtOffset(int x, int y) const;
  // Where the row is in the rows buffer.
  QRectF RowRect(int row) const;
  // The row (and, when asked, the column) at a point of the host window.
  ListHit HitTest(double hostX, double hostY, bool wantColumn) const;

  void SetImageLists(std::optional<ImageList> first, std::optional<ImageList> header, std::optional<ImageList> row);
  void ReleaseFont();

  int AddColumn(int position, const std::string& text, int width = 50, int alignment = kAlignNear, int image = -1);
  bool DeleteColumn(int column);
  std::string ColumnText(int column) const;
  void SetColumnText(int column, const std::string& text);
  int ColumnWidth(int column) const;
  bool SetColumnWidth(int column, int width);
  int ColumnImage(int column) const;
  bool SetColumnImage(int column, int image);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  int RowCount() const { return static_cast<int>(rows_.size()); }

  struct NewRow {
    std::optional<int> position{};  // before this row; none appends
    std::string text{};             // the first cell
    // The cells after the first, in column order (one row built at once, not cell by cell); texts end at a NUL,
    // and cells past the last column are left out.
    std::span<const std::string> moreCells{};
    int image = -1;
    std::int32_t userData = 0;
    std::int32_t indent = 0;
    std::optional<std::uint32_t> textColor{};  // none: the list's
    bool repaint = false;
  };
  int AddRow(const NewRow& row);
  // A row whose cells come already joined, each ended by a NUL, in column order: the list's own form of a row,
  // taken as it is (a long list fills without a copy of each cell). Cells past the last column are left out and
  // missing ones are empty; the rest of `row` as above, its text and moreCells unread.
  int AddRow(const NewRow& row, std::string joinedCells);
  bool DeleteRow(int row);
  void Clear();
  void SetCellText(int row, int column, const std::string& text, bool repaint = true);
  std::string GetCellText(int row, int column = 1) const;
  bool SetRowData(int row, std::int32_t value);
  std::int32_t RowData(int row) const;
  void SetRowTextColor(int row, std::uint32_t argb, bool repaint = true);
  int CurrentRow(std::optional<int> row = std::nullopt);
  // From `start` down: the first row whose cell equals `text` byte for byte or, not exact, contains it with
  // ASCII letters' case ignored. Column -1 searches every column (report mode; other modes search column 1).
  int FindRow(const std::string& text, int start = 1, bool exact = true, int column = 1) const;
  int FindRowByData(int start, std::int32_t value) const;
  bool EnsureVisible(int row);
  bool SetCellImage(int row, int column, int image, bool repaint = false);
  int CellImage(int row, int column) const;
  bool SingleSelection(std::optional<bool> on = std::nullopt);
  bool SelectRow(int row);
  std::vector<int> SelectedRows() const { return selection_; }
  bool DeselectRow(int row);
  int SelectedCount() const { return static_cast<int>(selection_.size()); }
  bool IsRowSelected(int row) const;
  bool HotTracking(std::optional<bool> on = std::nullopt);
  void OnRowClick(RowHandler handler) { onRowClick_ = std::move(handler); }
  void OnRowRightClick(RowHandler handler) { onRowRightClick_ = std::move(handler); }
  void OnRowPress(RowHandler handler) { onRowPress_ = std::move(handler); }
  // A left double-click on a row, after the press has made it the selected, current row.
  void OnRowDoubleClick(RowHandler handler) { onRowDoubleClick_ = std::move(handler); }
  void FireRowEvent(const RowHandler& handler, int row);
  bool RedrawRowsFrom(int row);
  bool RedrawRow(int row);
  bool IsValidIndex(std::optional<int> row, std::optional<int> column = std::nullopt) const;
  int SelectionIndexOf(int row) const;

  // Layout results, in the element's own coordinates.
  int RowHeight() const { return rowHeight_; }
  int HeaderHeight() const { return static_cast<int>(headerRect_.height()); }
  const QRectF& RowsArea() const { return rowsArea_; }
  const QRectF& RowsView() const { return rowsView_; }
  int ContentWidth() const { return contentWidth_; }
  int ContentHeight() const { return contentHeight_; }
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  int FirstVisible() const { return firstVisible_; }
  int LastVisible() const { return lastVisible_; }
  ScrollBar& HorizontalBar() { return horzBar_; }
  ScrollBar& VerticalBar() { return vertBar_; }

  // A table (ListAccessible.cpp): the column headers, then the cells row by row; a cell's press selects its row as
  // a click does, its "activate" opens it as a double click does.
  AccessibleInfo Describe() const override;
  AccessibleItems* Items() override { return this; }
  static QString ActivateAction() { return QStringLiteral("activate"); }

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  void PaintContent(ElementPaintContext& context) override;
  void OnMouseMove(const MouseEvent& event) override;
  void OnMouseDown(const MouseEvent& event) override;
  void OnMouseUp(const MouseEvent& event) override;
  bool OnWheel(const MouseEvent& event) override;

 private:
  // Operations (List.cpp).
  bool ValidRow(int row) const { return row >= 1 && row <= RowCount(); }
  bool ValidColumn(int column) const { return column >= 1 && column <= ColumnCount(); }
  ListRow& At(int row) { return rows_[static_cast<std::size_t>(row - 1)]; }
  const ListRow& At(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }
  void ComputeContentWidth();
  void RemoveFromSelection(int row);
  void ClearSelectionStates();
  // A press on a row: the selection and the current row by the button, Ctrl and Shift (ListInput.cpp).
  void SelectPressedRow(int row, const MouseEvent& event);

  // Layout and rendering (ListRender.cpp).
  void Layout();
  // Layout and every buffer again, the bars placed and updated: after a resize or new icons.
  void Relayout();
  void CreateScrollBars();
  void PlaceScrollBars();
  // Makes the bars follow the rows; true when the rows view changed its width (the rows must be presented again).
  bool UpdateScrollBars();
  void RenderBackground();
  void RenderHeader(bool rebuild);
  void RenderRows(bool rebuild, bool draw);
  void RenderRow(int row, bool immediate);
  // Draws the rows from `first` to lastVisible into the rows buffer and composes them as one strip.
  void RenderRowRange(int first);
  // Composes the buffers into the bitmap and hands it to the host; nothing while redrawing is suspended
  // (DisableRedraw): a Refresh after EnableRedraw draws the list once, bars and rows as they are then.
  void Present();
  // The device pixel ratio of the bitmap, which the buffers share.
  qreal Ratio();
  bool IsVisibleRow(int row) const { return row >= firstVisible_ && row <= lastVisible_; }
  int MaxScrollY() const;
  void PresentStrip(const QRectF& strip);

  // As a table (ListAccessible.cpp); rows and columns from 0.
  int ItemCount() const override;
  AccessibleInfo ItemInfo(int index) const override;
  QRectF ItemRect(int index) const override;
  bool ItemAction(int index, const QString& action) override;
  int Rows() const override { return RowCount(); }
  int Columns() const override { return std::max(1, ColumnCount()); }
  bool RowSelected(int row) const override;
  bool SetRowSelected(int row, bool on) override;

  // Events (ListInput.cpp).
  void RowChanged(int kind, int row);
  void SetHover(int row, int column);
  void Deselect(int row);
  void Select(int row);
  void Press(const MouseEvent& event);

  // Set when the list is created.
  QFont font_;
  StringFormat format_;
  std::uint32_t textColor_ = 0;
  std::uint32_t backColor_ = 0;
  std::uint32_t borderColor_ = 0;
  int viewMode_ = 0;
  bool hideHeader_ = false;
  int gridLines_ = 0;
  int itemArrangement_ = 4;
  std::uint32_t hoverFill_ = 0;
  std::uint32_t selectedFill_ = 0;
  std::uint32_t hoverTextColor_ = 0;
  std::uint32_t selectedTextColor_ = 0;

  std::vector<ListColumn> columns_;
  std::vector<ListRow> rows_;
  std::vector<int> selection_;  // in the order the rows were selected
  ImageList firstImages_;
  ImageList headerImages_;
  ImageList rowImages_;

  QImage backBuffer_;
  QImage headerBuffer_;
  QImage rowsBuffer_;
  ScrollBar horzBar_;
  ScrollBar vertBar_;
  bool horzShown_ = false;
  bool vertShown_ = false;
  // The bars do not follow the rows yet: additions posted one update for all of them, or the rows changed while
  // redrawing was suspended. A refresh brings them up to date before it draws.
  bool barsPending_ = false;
  // The rows were reset: the next update of the bars puts them back to the top.
  bool barsToTop_ = false;

  QRectF frameRect_;
  QRectF headerRect_;
  QRectF rowsArea_;
  QRectF rowsView_;
  int scrollX_ = 0;
  int scrollY_ = 0;
  int firstVisible_ = 0;
  int lastVisible_ = 0;
  int hoverRow_ = 0;
  int hoverColumn_ = 0;
  int currentRow_ = 0;
  int itemWidth_ = 0;
  int itemsPerLine_ = 1;
  int rowHeight_ = 0;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  bool singleSelection_ = true;
  bool hotTracking_ = false;
  RowHandler onRowClick_;
  RowHandler onRowRightClick_;
  RowHandler onRowPress_;
  RowHandler onRowDoubleClick_;
};

}  // namespace qingli::ui
