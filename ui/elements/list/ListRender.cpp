// The list's layout and pixels. Three buffers: the background (element size), the header (as wide as the columns)
// and the rows (the rows area's height; only the visible rows are drawn into it, at their scrolled place). A full
// present composes them into the element's bitmap; one changed row is drawn again and composed as one strip that
// looks exactly like a full present there. The scroll bars are child elements that follow the content.
#include <algorithm>
#include <cmath>

#include <QRegion>

#include "common/Gbk.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/list/List.h"
#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Primitives.h"

namespace qingli::ui {
namespace {

// Used for both scroll bars and for the space they take from the rows view.
constexpr int kBarThickness = 10;
constexpr std::uint32_t kHeaderText = 0xD2000000u;    // black alpha 210
constexpr std::uint32_t kLineColour = 0x33000000u;    // black alpha 51
constexpr std::uint32_t kHeaderTop = 0xCCFFFFFFu;     // white alpha 204
constexpr std::uint32_t kHeaderBottom = 0x99FFFFFFu;  // white alpha 153
constexpr std::uint32_t kInnerBorder = 0x33FFFFFFu;   // white alpha 51

// A missing icon takes no room in LayoutIconText.
QSizeF IconSizeOf(const Image* icon) {
  return icon != nullptr ? QSizeF(ImageWidth(*icon), ImageHeight(*icon)) : QSizeF(0, 0);
}

// The size of an image list's icons; 0 x 0 for a list without icons (whose size is the invalid -1 x -1).
QSize IconsOf(const ImageList& images) { return images.IconSize().expandedTo(QSize(0, 0)); }

// Whether the value is a border style rather than a colour.
bool IsBorderStyle(std::uint32_t value) { return value >= kBorderSunken && value <= kBorderDashed; }

}  // namespace

void List::Layout() {
  const QRectF bounds = Bounds();
  // All three areas start as the bounds inset by 2 pixels on each side. The header and rows area
  // are then split from this rectangle below.
  frameRect_ = headerRect_ = rowsArea_ = QRectF(2, 2, bounds.width() - 4, bounds.height() - 4);
  StringFormat oneLine;
  oneLine.flags = kFormatNoWrap;
  // The text line height, measured on one character without wrapping, plus 3.
  rowHeight_ = static_cast<int>(MeasureFormattedText(u"0", font_, QRectF(), oneLine).height() + 3);

  int headerHeight = 0;
  if (!hideHeader_) {
    const int iconHeight = IconsOf(headerImages_).height();
    // The taller of the header icon and the text line, plus 6. For example, text 17 and icon 16
    // give 23.
    headerHeight = iconHeight >= rowHeight_ ? iconHeight + 6 : rowHeight_ + 6;
  }
  headerRect_.setHeight(headerHeight);
  // The rows start below the header. With the header hidden, the offset is 0.
  rowsArea_.setTop(rowsArea_.top() + headerHeight);
  rowsView_ = rowsArea_;

  const int rowIconHeight = IconsOf(rowImages_).height();
  if (viewMode_ == 1) {
    // In the icon grid, a cell holds the text line and the icon plus 8. For example, text 17 and
    // icon 32 give rowHeight_ 57 and itemWidth_ 77. A 400-wide view then fits 5 cells a line, and
    // 12 rows need 3 lines, for 171 pixels.
    rowHeight_ = rowHeight_ + rowIconHeight + 8;
    itemWidth_ = rowHeight_ + 20;
    // At least one cell a line, so that row arithmetic never divides by zero in a narrow list.
    itemsPerLine_ = std::max(1, static_cast<int>(rowsView_.width() / itemWidth_));
    contentHeight_ = (RowCount() + itemsPerLine_ - 1) / itemsPerLine_ * rowHeight_;
  } else {
    // For example, text 17 and icon 16 give 20, while icon 24 gives 30.
    rowHeight_ = rowIconHeight >= rowHeight_ ? rowIconHeight + 6 : rowHeight_ + 3;
    contentHeight_ = RowCount() * rowHeight_;
  }
}

// Layout must run first, because the content width, buffers and bar places all read the rectangles
// it sets. The event sent last has wParam 0, so its handler always runs UpdateScrollBars.
void List::Relayout() {
  Layout();
  ComputeContentWidth();
  RenderBackground();
  RenderHeader(true);
  RenderRows(true, true);
  PlaceScrollBars();
  SendEvent(kListUpdateBars, 0, 0);
}

// Both bars are created hidden at the element's corner, at bar size. PlaceScrollBars gives them
// their real place.
void List::CreateScrollBars() {
  const int x = Left();
  const int y = Top();
  ScrollBarOptions horizontal;
  horizontal.orientation = kScrollHorizontal;
  horizontal.step = 5;
  horizontal.visible = false;
  horzBar_.Create(Handle(), x, y, kBarThickness, kBarThickness, horizontal);
  // The vertical position counts pixels (ScrollToY), and the bar keeps its step of 1: an arrow moves the rows one
  // pixel a tick. The wheel scrolls by rows.
  ScrollBarOptions vertical;
  vertical.orientation = kScrollVertical;
  vertical.visible = false;
  vertBar_.Create(Handle(), x, y, kBarThickness, kBarThickness, vertical);
  // The callbacks store the negative of the bar position as the scroll offset.
  horzBar_.SetOnScroll([this](ElementHandle, int position) { ScrollToX(position); });
  vertBar_.SetOnScroll([this](ElementHandle, int position) { ScrollToY(position); });
  // Gives the range a starting value before the first RenderRows computes it.
  firstVisible_ = lastVisible_ = 1;
}

void List::PlaceScrollBars() {
  // Bar places are in the parent's coordinates: the element's position plus the rows area offset.
  const int x = Left() + static_cast<int>(rowsArea_.x());
  const int y = Top() + static_cast<int>(rowsArea_.y());
  const int w = static_cast<int>(rowsArea_.width());
  const int h = static_cast<int>(rowsArea_.height());
  // When the content is taller than the rows area, the horizontal bar stops short of the vertical
  // bar's column.
  const int narrower = contentHeight_ > h ? kBarThickness : 0;
  horzBar_.Move(x + 1, y + h - kBarThickness, w - 2 - narrower, kBarThickness);
  vertBar_.Move(x + w - kBarThickness, y + 1, kBarThickness, h - 2);
}

// For example, content 400 high in a 300-high view gives 100, so scrollY_ stays within -100 to 0.
int List::MaxScrollY() const { return std::max(0, contentHeight_ - static_cast<int>(rowsView_.height())); }

// Returns whether the rows view changed width, so the caller presents again.
bool List::UpdateScrollBars() {
  barsPending_ = false;
  if (barsToTop_) {
    // After a reset: a bar kept its old place when the next rows filled it again.
    horzBar_.Position(0);
    vertBar_.Position(0);
    barsToTop_ = false;
  }
  const int narrowed = static_cast<int>(rowsArea_.width()) - kBarThickness;
  if (contentHeight_ > rowsView_.height()) {
    vertShown_ = true;
    vertBar_.Visible(true);
    vertBar_.Maximum(contentHeight_ - static_cast<int>(rowsView_.height()));
    // The view narrows only when it is not already narrowed, so repeated calls return false.
    const bool narrow = static_cast<int>(rowsView_.width()) != narrowed;
    if (narrow) rowsView_.setWidth(narrowed);
    horzBar_.Width(static_cast<int>(rowsView_.width()) - 2);
    return narrow;
  }
  vertShown_ = false;
  vertBar_.Visible(false);
  // Once the content fits, the rows return to the top, along with the bar.
  if (scrollY_ != 0) {
    scrollY_ = 0;
    RenderRows(false, true);
    vertBar_.Position(0);
  }
  const bool widen = rowsView_.width() != rowsArea_.width();
  rowsView_.setWidth(rowsArea_.width());
  horzBar_.Width(static_cast<int>(rowsArea_.width()) - 2);
  // The rows reach under where the bar was.
  return widen;
}

void List::RenderBackground() {
  // Rebuilt on every call at the element size and the bitmap's device ratio.
  backBuffer_ = MakeSurface(static_cast<int>(Bounds().width()), static_cast<int>(Bounds().height()), Ratio());
  QPainter painter;
  if (!BeginSurfacePainting(painter, backBuffer_)) return;
  const QRectF whole(LogicalRect(backBuffer_));
  // A zero colour means no fill and no border.
  if (backColor_ != 0) FillReplacing(painter, whole, backColor_);
  if (borderColor_ != 0) {
    DrawBorder(painter, whole, borderColor_);
    if (!IsBorderStyle(borderColor_)) DrawBorder(painter, whole.adjusted(1, 1, -1, -1), kInnerBorder);
  }
}

void List::RenderHeader(bool rebuild) {
  // At least the header's width, and wider when the columns exceed it, so the header scrolls with
  // the rows.
  const int width = std::max(static_cast<int>(headerRect_.width()), contentWidth_);
  const int height = static_cast<int>(headerRect_.height());
  // The buffer is kept unless a rebuild is asked for, or the width or device ratio changed.
  if (rebuild || LogicalSize(headerBuffer_).width() != width || headerBuffer_.devicePixelRatio() != Ratio()) {
    headerBuffer_ = MakeSurface(width, height, Ratio());
  }

  // Only view mode 0 scrolls horizontally. Here the header width decides whether the bar shows.
  if (viewMode_ == 0) {
    horzShown_ = width > rowsArea_.width();
    if (horzShown_) {
      rowsView_.setHeight(rowsArea_.height() - kBarThickness);
      // The bar's maximum is the overflow beyond the view, less 2.
      horzBar_.Maximum(width - static_cast<int>(rowsView_.width()) - 2);
    } else {
      rowsView_.setHeight(rowsArea_.height());
      // Nothing to scroll to any more: the content starts at the left again.
      if (scrollX_ != 0) {
        scrollX_ = 0;
        horzBar_.Position(0);
      }
    }
    horzBar_.Visible(horzShown_);
  }

  QPainter painter;
  // A hidden header still sets the bar and view height above, but it is not painted.
  if (hideHeader_ || !BeginSurfacePainting(painter, headerBuffer_)) return;
  const QRectF whole(0, 0, width, height);
  // Cleared to transparent first, so the gradient is not drawn over an earlier header.
  FillReplacing(painter, whole, 0);
  FillGradientRect(painter, whole, kHeaderTop, kHeaderBottom, 1);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  int x = 0;
  for (const ListColumn& column : columns_) {
    // Zero-width columns draw nothing but still take part in the running offset.
    if (column.width > 0) {
      const QRectF cell(x + 1, 1, column.width - 1, height - 3);
      const Image* icon = headerImages_.At(column.image);
      const std::u16string text = ToWide(column.text);
      const QSizeF textSize = MeasureFormattedText(text, font_, cell, format_).size();
      const IconTextLayout layout =
          LayoutIconText(IconSizeOf(icon), IconLayout::kIconAtLeftEdge, cell, textSize, 0, 0, 0);
      if (icon != nullptr) DrawImageNatural(painter, *icon, layout.icon, true);
      if (!text.empty()) {
        StringFormat format = format_;
        format.align = column.alignment;
        DrawTextWithEffect(painter, layout.text, text, font_, kHeaderText, format, 0);
      }
      // Each column ends with a short separator line, kept 2 pixels from the top and bottom.
      const float right = static_cast<float>(cell.x() + cell.width() - 1);
      DrawLineColored(painter, kLineColour, right, static_cast<float>(cell.y() + 2), right,
                      static_cast<float>(cell.y() + cell.height() - 3));
    }
    x += column.width;
  }
  DrawLineColored(painter, kLineColour, 0, static_cast<float>(height - 2), static_cast<float>(width),
                  static_cast<float>(height - 2));
}

int List::RowAtOffset(int, int y) const {
  if (rowHeight_ <= 0 || y <= 0) return 1;
  const int line = y / rowHeight_;
  return viewMode_ == 1 ? 1 + line * itemsPerLine_ : 1 + line;
}

// Positions are in the rows buffer. They include scrollY_, so the visible rows land within the
// buffer's height.
QRectF List::RowRect(int row) const {
  if (viewMode_ == 1) {
    const int line = (row - 1) / itemsPerLine_;
    const int place = (row - 1) % itemsPerLine_;
    return QRectF(place * itemWidth_, line * rowHeight_ + scrollY_, itemWidth_, rowHeight_);
  }
  // In view mode 0 a row spans all columns, so it can extend past the view.
  const double width = viewMode_ == 0 ? contentWidth_ : rowsView_.width();
  return QRectF(0, (row - 1) * rowHeight_ + scrollY_, width, rowHeight_);
}

void List::RenderRows(bool rebuild, bool draw) {
  if (rebuild || rowsBuffer_.isNull() || rowsBuffer_.devicePixelRatio() != Ratio()) {
    // The buffer's height is the rows area, not the content. Only visible rows are ever drawn into
    // it.
    const int width = viewMode_ == 1 ? static_cast<int>(rowsArea_.width()) : contentWidth_;
    rowsBuffer_ = MakeSurface(width, static_cast<int>(rowsArea_.height()), Ratio());
  }
  firstVisible_ = RowAtOffset(-scrollX_, -scrollY_);
  const double viewHeight = rowsView_.height();
  if (viewMode_ == 1) {
    // A whole line of cells at a time.
    lastVisible_ = firstVisible_ + itemsPerLine_ - 1;
    while (((lastVisible_) / itemsPerLine_) * rowHeight_ + scrollY_ < viewHeight) lastVisible_ += itemsPerLine_;
  } else {
    // Steps past the last row whose top is above the view's bottom, then steps back. For example,
    // rowHeight_ 20, scrollY_ -45 and a view 100 high: first is 3, row 8's top is at 95, and row
    // 9's is at 115, so the last row is 8. The last row may lie past the data.
    lastVisible_ = firstVisible_;
    while ((lastVisible_ - 1) * rowHeight_ + scrollY_ < viewHeight) ++lastVisible_;
    --lastVisible_;
  }
  // Without drawing, only the visible range is updated.
  if (!draw) return;
  for (int row = firstVisible_; row <= lastVisible_; ++row) RenderRow(row, false);
}

void List::RenderRow(int row, bool immediate) {
  // Skips rows outside the drawn range and runs before the buffer exists.
  if (!IsVisibleRow(row) || rowsBuffer_.isNull()) return;
  const QRectF rect = RowRect(row);
  {
    QPainter painter;
    if (!BeginSurfacePainting(painter, rowsBuffer_)) return;
    // The row's area is cleared to transparent, so a row past the end of the data shows empty.
    painter.setClipRect(rect);
    FillReplacing(painter, rect, 0);
    if (ValidRow(row)) {
      const ListRow& data = At(row);
      std::uint32_t text = data.textColor;
      std::uint32_t fill = 0;
      // Without a host, white is used as the background colour.
      const std::uint32_t background = Host() != nullptr ? Host()->BackgroundColour() : kWhite;
      if (data.state == kRowHovered) {
        // Without set fills, ToArgb builds them from the host background, with 51 for hover and
        // 102 for selected.
        fill = hoverFill_ != 0 ? hoverFill_ : ToArgb(background, 51);
        if (hoverTextColor_ != 0) text = hoverTextColor_;
      } else if (data.state == kRowSelected) {
        fill = selectedFill_ != 0 ? selectedFill_ : ToArgb(background, 102);
        if (selectedTextColor_ != 0) text = selectedTextColor_;
      }
      // The icon width is also the indent unit. For example, indent 2 with 16-pixel icons moves
      // the first cell 32 pixels right.
      const QSizeF rowIcon = IconsOf(rowImages_);
      const auto drawCell = [&](int column, const QRectF& cell, IconLayout arrangement, float dx, float dy, float gap,
                                bool textAcross) {
        const Image* icon = rowImages_.At(CellImage(row, column));
        const std::u16string cellText = ToWide(GetCellText(row, column));
        const QSizeF textSize = MeasureFormattedText(cellText, font_, cell, format_).size();
        IconTextLayout layout = LayoutIconText(IconSizeOf(icon), arrangement, cell, textSize, dx, dy, gap);
        if (icon != nullptr) DrawImageNatural(painter, *icon, layout.icon, true);
        if (cellText.empty()) return;
        // The text box is widened to the whole cell, starting 2 pixels left, so the text is not
        // limited to the layout's text size.
        if (textAcross) layout.text = QRectF(layout.text.x() - 2, layout.text.y(), cell.width(), layout.text.height());
        StringFormat format = format_;
        format.align = columns_[static_cast<std::size_t>(column - 1)].alignment;
        DrawTextWithEffect(painter, layout.text, cellText, font_, text, format, 0);
      };

      // Used only to size the focus cue to the columns rather than the content width.
      int columnsWidth = 0;
      for (const ListColumn& column : columns_) columnsWidth += column.width;
      if (viewMode_ == 0) {
        FillReplacing(painter, rect, fill);
        int x = 0;
        for (int column = 1; column <= ColumnCount(); ++column) {
          const int width = columns_[static_cast<std::size_t>(column - 1)].width;
          if (width > 0) {
            // The cell is inset 1 pixel, and is 3 pixels narrower than its column, leaving room
            // for the grid line.
            QRectF cell(x + 1, rect.y() + 1, width - 3, rowHeight_ - 2);
            if (column == 1) cell.setLeft(cell.left() + data.indent * rowIcon.width());
            drawCell(column, cell, IconLayout::kIconAtLeftEdge, 1, 0, 0, false);
            if (gridLines_ & kGridVertical) {
              const float right = static_cast<float>(x + width - 1);
              DrawLineColored(painter, kLineColour, right, static_cast<float>(rect.y()), right,
                              static_cast<float>(rect.y() + rowHeight_));
            }
          }
          x += width;
        }
      } else if (ValidColumn(1)) {
        // The grid cell is inset 1 pixel so neighbouring cells' fills keep a gap.
        const QRectF inner = viewMode_ == 1 ? rect.adjusted(1, 1, -1, -1) : rect;
        FillReplacing(painter, inner, fill);
        // These are the offsets for LayoutIconText: 2 across in view mode 2, 3 down in view mode
        // 1, and a gap of 2.
        drawCell(1, inner, static_cast<IconLayout>(itemArrangement_), viewMode_ == 2 ? 2.0f : 0.0f,
                 viewMode_ == 1 ? 3.0f : 0.0f, 2, true);
      }
      // The icon grid never gets horizontal lines.
      if (viewMode_ != 1 && (gridLines_ & kGridHorizontal)) {
        const float bottom = static_cast<float>(rect.y() + rowHeight_ - 1);
        DrawLineColored(painter, kLineColour, static_cast<float>(rect.x()), bottom,
                        static_cast<float>(rect.x() + rect.width()), bottom);
      }
      // The focus cue: the current, selected row of a list the keyboard brought the focus to. It is drawn once:
      // the focus then no longer counts as the keyboard's, so the row's next drawing goes without it.
      if (ExHostWindow* host = Host();
          host != nullptr && host->KeyboardFocus() == Handle() && row == currentRow_ && data.state == kRowSelected) {
        QRectF cue = rect;
        // In view mode 0 the cue spans only the columns' total width.
        if (viewMode_ == 0) cue.setWidth(columnsWidth);
        DrawBorder(painter, cue, kBorderDashed);
        host->Input().DropKeyboardFocus();
      }
    }
  }
  if (immediate) {
    // Converts the row's buffer rectangle to element coordinates through the rows area and
    // horizontal scroll.
    PresentStrip(QRectF(rowsArea_.x() + scrollX_ + rect.x(), rowsArea_.y() + rect.y(), rect.width(), rect.height()));
  }
}

void List::PresentStrip(const QRectF& strip) {
  // Clipped to the rows view in both its exact and pixel-aligned forms, so the strip never reaches
  // the header or the bars.
  const QRect area = strip.intersected(rowsView_).toAlignedRect().intersected(rowsView_.toAlignedRect());
  QImage& bitmap = Bitmap();
  if (area.isEmpty() || bitmap.isNull()) return;
  {
    QPainter painter(&bitmap);
    painter.setClipRect(area);
    // The area is first cleared, then the background and the rows are drawn over it in the same
    // order as a full paint.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPoint(0, 0), backBuffer_);
    painter.drawImage(QPoint(static_cast<int>(rowsArea_.x()) + scrollX_, static_cast<int>(rowsArea_.y())), rowsBuffer_);
  }
  ExHostWindow* host = Host();
  // The bitmap is always updated. The host is asked to repaint only when the list is visible and
  // redrawing is on.
  if (host == nullptr || !IsVisible() || !RedrawEnabled()) return;
  host->InvalidateRect(QRectF(area).translated(Bounds().topLeft()), InvalidateMode::kQueueLast);
}

void List::RenderRowRange(int first) {
  // Starts from first or from the first visible row, whichever is later, and does nothing when
  // that lies below the view.
  const int from = std::max(first, firstVisible_);
  if (from > lastVisible_) return;
  for (int row = from; row <= lastVisible_; ++row) RenderRow(row, false);
  const QRectF top = RowRect(from);
  const QRectF bottom = RowRect(lastVisible_);
  // One strip from the first row's top to the last row's bottom. It is as wide as the further
  // right edge, since grid cells on different lines end at different places.
  PresentStrip(QRectF(rowsArea_.x() + scrollX_ + top.x(), rowsArea_.y() + top.y(),
                      std::max(top.right(), bottom.right()) - top.x(), bottom.bottom() - top.y()));
}

void List::Present() {
  // While redrawing is suspended, the buffers change but the element is not repainted.
  if (RedrawEnabled()) Paint();
}

// Falls back to 1.0 before the element has a bitmap.
qreal List::Ratio() { return Bitmap().isNull() ? 1.0 : Bitmap().devicePixelRatio(); }

void List::PaintContent(ElementPaintContext& context) {
  QPainter& painter = *context.painter;
  const QRect whole = context.rect.toAlignedRect();
  if (!hideHeader_ && !headerBuffer_.isNull()) {
    // The header clip is 1 pixel short on the right and bottom. After the header is drawn, the
    // clip excludes it, so the background does not cover it.
    const QRect header(static_cast<int>(headerRect_.x()), static_cast<int>(headerRect_.y()),
                       static_cast<int>(headerRect_.width()) - 1, static_cast<int>(headerRect_.height()) - 1);
    painter.setClipRect(header);
    painter.drawImage(QPoint(header.x() + scrollX_, header.y()), headerBuffer_);
    painter.setClipRegion(QRegion(whole).subtracted(QRegion(header)));
  }
  painter.drawImage(QPoint(0, 0), backBuffer_);
  painter.setClipRect(rowsView_.toAlignedRect());
  // The rows buffer is clipped to the rows view and shifted by the horizontal scroll.
  painter.drawImage(QPoint(static_cast<int>(rowsArea_.x()) + scrollX_, static_cast<int>(rowsArea_.y())), rowsBuffer_);
  painter.setClipping(false);
}

void List::ScrollToX(int position) {
  // The rows buffer already holds the full content width, so horizontal scrolling only presents.
  scrollX_ = -position;
  Present();
}

void List::ScrollToY(int position) {
  // The rows buffer holds only the visible rows, so vertical scrolling draws them again.
  scrollY_ = -position;
  RenderRows(false, true);
  Present();
}

}  // namespace qingli::ui
