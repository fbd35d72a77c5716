// The list on a real host: its layout and scroll bars, the wheel, single-row repaints, hover and its tooltip, the
// selection rules under the mouse, the click handlers, hot tracking, the focus cue, and the bars hiding, fading and
// stepping with the list.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "tests/ui/elements/list/ListFixture.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::PumpFor;
using testing::PumpPosted;
using testing::PumpUntil;

using ListViewTest = ListTest;

TEST_F(ListViewTest, TheClientsListShowsBothBarsAndNarrowsItsRows) {
  MakeClientList(3);
  EXPECT_TRUE(list.HorizontalBar().IsVisible()) << "content 662 wide against 461";
  EXPECT_FALSE(list.VerticalBar().IsVisible()) << "three rows fit";
  EXPECT_EQ(list.RowsView().width(), 461);
  EXPECT_EQ(list.RowsView().height(), list.RowsArea().height() - 10);

  AddRows(20);
  EXPECT_TRUE(list.VerticalBar().IsVisible());
  EXPECT_EQ(list.RowsView().width(), 451);
  EXPECT_EQ(list.VerticalBar().Maximum(), list.ContentHeight() - static_cast<int>(list.RowsView().height()));
  // Both bars lie in the rows area, inside the list, the vertical one at its right edge.
  const QRectF& area = list.RowsArea();
  EXPECT_EQ(list.VerticalBar().Bounds(),
            QRectF(kX + area.x() + area.width() - 10, kY + area.y() + 1, 10, area.height() - 2));
  EXPECT_EQ(list.HorizontalBar().Bounds().y(), kY + area.y() + area.height() - 10);
  EXPECT_EQ(list.HorizontalBar().Bounds().width(), 451 - 2);
  EXPECT_EQ(list.HorizontalBar().Parent(), list.Handle());
  EXPECT_EQ(list.VerticalBar().Parent(), list.Handle());

  list.Clear();
  EXPECT_FALSE(list.VerticalBar().IsVisible());
  EXPECT_EQ(list.RowsView().width(), 461);
}

TEST_F(ListViewTest, TheHiddenFifthColumnIsNeverDrawn) {
  MakeClientList(3);
  list.HorizontalBar().Position(list.HorizontalBar().Maximum());
  list.ScrollToX(list.HorizontalBar().Position());
  ASSERT_LT(list.ScrollX(), -190);
  // Right of the fourth column's edge (content x 650) lies only the background: its text would start there.
  const int from = 2 + 651 + list.ScrollX();
  const int to = static_cast<int>(list.RowsView().right());
  ASSERT_LT(from + 5, to);
  for (int row = 1; row <= 3; ++row) {
    const QPoint at = RowPoint(row);
    for (int x = from; x < to; ++x) {
      for (int dy = -5; dy <= 5; ++dy) {
        EXPECT_GT(Pixel(x, at.y() - kY + dy).lightness(), 200) << "row " << row << " at x " << x;
      }
    }
  }
}

TEST_F(ListViewTest, RowsAndTheHeaderTakeTheirHeightFromTheFontAndTheIcons) {
  MakeClientList(1);
  StringFormat oneLine;
  oneLine.flags = kFormatNoWrap;
  const QFont font = MakeFont(Gbk("微软雅黑"), 12, 0).value();
  const int line = static_cast<int>(MeasureFormattedText(u"0", font, QRectF(), oneLine).height() + 3);
  EXPECT_EQ(list.RowHeight(), line + 3);
  EXPECT_EQ(list.HeaderHeight(), line + 6);
  EXPECT_EQ(list.RowsArea(), QRectF(2, 2 + line + 6, kW - 4, kH - 4 - line - 6));

  ImageList icons(24, 24);
  list.SetImageLists(std::nullopt, std::nullopt, icons);
  EXPECT_EQ(list.RowHeight(), 30) << "icons as high as a row or higher set it";
  EXPECT_EQ(list.ContentHeight(), 30);
}

TEST_F(ListViewTest, AWheelNotchMovesThreeRowsAndStopsAtBothEnds) {
  MakeClientList(40);
  const int row = list.RowHeight();
  const int view = static_cast<int>(list.RowsView().height());
  Wheel(-1);
  EXPECT_EQ(list.ScrollY(), -3 * row);
  EXPECT_EQ(list.VerticalBar().Position(), 3 * row);
  EXPECT_EQ(list.FirstVisible(), 4);

  Wheel(1);
  Wheel(1);
  EXPECT_EQ(list.ScrollY(), 0) << "no further than the top";

  for (int i = 0; i < 30; ++i) Wheel(-1);
  EXPECT_EQ(list.ScrollY(), -(list.ContentHeight() - view));
  EXPECT_EQ(list.LastVisible(), 40);
  EXPECT_EQ(40 * row + list.ScrollY(), view) << "the last row's bottom meets the view's bottom";
}

TEST_F(ListViewTest, TheWheelDoesNothingWhileTheRowsFit) {
  MakeClientList(3);
  Wheel(-1);
  EXPECT_EQ(list.ScrollY(), 0);
}

TEST_F(ListViewTest, ARowRepaintedAloneLooksLikeAFullPresent) {
  MakeClientList(12);
  list.CurrentRow(5);
  MoveTo(3);
  ASSERT_EQ(list.RowState(3), kRowHovered);
  Wheel(-1);
  list.SetCellText(6, 1, "changed");  // one strip, scrolled
  const QImage strips = list.Bitmap().copy();
  list.Refresh();
  EXPECT_EQ(list.Bitmap(), strips);
  PumpPosted();
  // And the window shows the list's pixels over the skin.
  const QPoint at = RowPoint(6);
  EXPECT_NE(host.Composition().pixelColor(at.x(), at.y()), host.Composition().pixelColor(kX + kW + 10, at.y()));
}

TEST_F(ListViewTest, MovingAcrossTwoCellsOfOneRowChangesTheTooltipAndRepaintsNothing) {
  MakeClientList(5);
  QWindow* qt = QtWindowOf(window);
  ASSERT_TRUE(PumpUntil([&] { return qt->isExposed(); }));
  const QPoint first = RowPoint(2, 20);
  QTest::mouseMove(qt, first);
  QTest::mouseMove(qt, first + QPoint(1, 0));
  ASSERT_TRUE(PumpUntil([] { return VisibleTooltip() == "row 2"; })) << VisibleTooltip();
  ASSERT_EQ(list.RowState(2), kRowHovered);

  const QImage held = list.Bitmap();  // shares the pixels: any drawing would have to copy them
  QTest::mouseMove(qt, RowPoint(2, 120));
  EXPECT_EQ(held.constBits(), list.Bitmap().constBits()) << "nothing repainted";
  EXPECT_TRUE(PumpUntil([] { return VisibleTooltip() == "publisher 2"; }, 3000)) << VisibleTooltip();
}

TEST_F(ListViewTest, ACellCutShortShowsItsWholeTextInTheTooltip) {
  MakeClientList(3);
  const std::string date = "2026-04-05 14:30:00";
  list.SetCellText(2, 3, date);
  // The third column is 70 pixels wide: the text is drawn cut short, with an ellipsis.
  const QFont font = MakeFont(Gbk("微软雅黑"), 12, 0).value();
  StringFormat oneLine;
  oneLine.flags = kFormatNoWrap;
  ASSERT_GT(MeasureFormattedText(ToWide(date), font, QRectF(), oneLine).width(), 70);

  QWindow* qt = QtWindowOf(window);
  ASSERT_TRUE(PumpUntil([&] { return qt->isExposed(); }));
  const QPoint cell = RowPoint(2, 100 + 130 + 20);
  QTest::mouseMove(qt, cell);
  QTest::mouseMove(qt, cell + QPoint(1, 0));
  EXPECT_TRUE(PumpUntil([&] { return VisibleTooltip() == date; }, 3000)) << VisibleTooltip();

  // Off the rows onto a scroll bar, and back onto the same cell: the tooltip is the cell's again.
  const QRectF bar = list.HorizontalBar().Bounds();
  QTest::mouseMove(qt, bar.center().toPoint());
  ASSERT_TRUE(PumpUntil([] { return VisibleTooltip().empty(); }, 3000)) << VisibleTooltip();
  QTest::mouseMove(qt, cell);
  QTest::mouseMove(qt, cell + QPoint(1, 0));
  EXPECT_TRUE(PumpUntil([&] { return VisibleTooltip() == date; }, 3000)) << VisibleTooltip();
}

TEST_F(ListViewTest, SingleSelectionUnderTheMouse) {
  MakeClientList(8);
  std::vector<int> clicked;
  list.OnRowClick([&](ElementHandle, ElementHandle, int row) { clicked.push_back(row); });
  MoveTo(3);
  Click(3);
  MoveTo(5);
  Click(5);
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0, 4, 0, 0, 0}));
  EXPECT_EQ(list.CurrentRow(), 5);
  EXPECT_EQ(clicked, (std::vector<int>{3, 5}));

  // Pressed over 5, released over 4: no click.
  const QPoint five = RowPoint(5);
  const QPoint four = RowPoint(4);
  Mouse(WM_LBUTTONDOWN, five.x(), five.y(), MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, four.x(), four.y(), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, four.x(), four.y());
  EXPECT_EQ(clicked, (std::vector<int>{3, 5}));

  // The selected fill shows on row 5 only; the hovered row 4 has the lighter one.
  const QColor selected = RowPixel(5);
  const QColor hovered = RowPixel(4);
  const QColor plain = RowPixel(7);
  EXPECT_NE(selected, plain);
  EXPECT_NE(hovered, plain);
  EXPECT_NE(selected, hovered);
  EXPECT_EQ(RowPixel(3), plain);
}

TEST_F(ListViewTest, APressSelectsTheRowUnderThePointerWhateverWasHovered) {
  MakeClientList(30);
  // A click with no move before it.
  Click(4);
  EXPECT_EQ(list.CurrentRow(), 4);
  EXPECT_EQ(list.RowState(4), kRowSelected);
  // After a wheel scroll the hover row is stale: the row under the pointer is pressed all the same.
  const QPoint at = RowPoint(6);
  MoveTo(6);
  Wheel(-1);
  Mouse(WM_LBUTTONDOWN, at.x(), at.y(), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, at.x(), at.y());
  const int under = 6 + 3;
  EXPECT_EQ(list.CurrentRow(), under);
  EXPECT_EQ(list.RowState(under), kRowSelected);
  EXPECT_EQ(list.RowState(4), kRowNormal);
}

TEST_F(ListViewTest, ARightClickOnTheCurrentRowGoesToTheRightClickHandler) {
  MakeClientList(8);
  std::vector<int> left;
  std::vector<int> right;
  list.OnRowClick([&](ElementHandle, ElementHandle, int row) { left.push_back(row); });
  list.OnRowRightClick([&](ElementHandle parent, ElementHandle clicked, int row) {
    EXPECT_EQ(parent, ElementHandle()) << "a list without a parent element";
    EXPECT_EQ(clicked, list.Handle());
    right.push_back(row);
  });
  const auto press = [&](std::uint32_t down, int row, std::optional<int> releaseRow) {
    const QPoint at = RowPoint(row);
    Mouse(down, at.x(), at.y(), down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON);
    // Released over another row, or over the header (no row).
    const QPoint up = releaseRow ? RowPoint(*releaseRow) : QPoint(at.x(), kY + 5);
    if (releaseRow) Mouse(WM_MOUSEMOVE, up.x(), up.y(), down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON);
    Mouse(down + 1, up.x(), up.y());
  };
  press(WM_RBUTTONDOWN, 3, 3);
  EXPECT_EQ(right, std::vector<int>{3});
  EXPECT_EQ(list.CurrentRow(), 3) << "the right press made the row current";
  EXPECT_EQ(list.RowState(3), kRowSelected);
  press(WM_RBUTTONDOWN, 5, 6);
  press(WM_RBUTTONDOWN, 2, std::nullopt);
  EXPECT_EQ(right, std::vector<int>{3}) << "released over another row or over no row: nothing";
  press(WM_LBUTTONDOWN, 6, 6);
  EXPECT_EQ(right, std::vector<int>{3});
  EXPECT_EQ(left, std::vector<int>{6}) << "a left click goes to the other handler";
}

TEST_F(ListViewTest, MultipleSelectionWithCtrlShiftAndTheRightButton) {
  MakeClientList(8, {.singleSelection = false});
  std::vector<int> pressed;
  list.OnRowPress([&](ElementHandle, ElementHandle, int row) { pressed.push_back(row); });
  struct Step {
    const char* what;
    int row;
    WParam keys;
    std::uint32_t down;
    std::vector<int> selection;
    int current;
  };
  const Step steps[] = {
      {"plain", 2, 0, WM_LBUTTONDOWN, {2}, 2},
      {"ctrl adds", 4, MK_CONTROL, WM_LBUTTONDOWN, {2, 4}, 4},
      {"ctrl removes", 2, MK_CONTROL, WM_LBUTTONDOWN, {4}, 2},
      {"right on a selected row keeps the selection", 4, 0, WM_RBUTTONDOWN, {4}, 4},
      {"shift from the current row up", 1, MK_SHIFT, WM_LBUTTONDOWN, {4, 3, 2, 1}, 4},
      {"right elsewhere selects that row alone", 7, 0, WM_RBUTTONDOWN, {7}, 7},
      {"plain again", 6, 0, WM_LBUTTONDOWN, {6}, 6},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const QPoint at = RowPoint(step.row);
    Mouse(step.down, at.x(), at.y(), step.keys | (step.down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON));
    Mouse(step.down + 1, at.x(), at.y(), step.keys);
    EXPECT_EQ(list.SelectedRows(), step.selection);
    EXPECT_EQ(list.CurrentRow(), step.current);
    for (int row = 1; row <= 8; ++row) {
      const bool in = std::find(step.selection.begin(), step.selection.end(), row) != step.selection.end();
      EXPECT_EQ(list.IsRowSelected(row), in) << "row " << row;
    }
  }
  EXPECT_EQ(pressed, (std::vector<int>{2, 4, 2, 4, 1, 7, 6}));
}

TEST_F(ListViewTest, HotTrackingSelectsEachRowThePointerCrosses) {
  MakeClientList(6);
  list.HotTracking(true);
  std::vector<int> pressed;
  list.OnRowPress([&](ElementHandle, ElementHandle, int row) { pressed.push_back(row); });
  for (const int row : {2, 3, 3, 5}) MoveTo(row);
  EXPECT_EQ(pressed, (std::vector<int>{2, 3, 5}));
  EXPECT_EQ(States(), (std::vector<int>{0, 0, 0, 0, 4, 0}));
  EXPECT_EQ(list.CurrentRow(), 5);
}

TEST_F(ListViewTest, ASelectedRowKeepsItsFillUnderThePointerAndAfterItLeaves) {
  MakeClientList(6);
  Click(2);
  const QColor selected = RowPixel(2);
  MoveTo(2);
  EXPECT_EQ(RowPixel(2), selected);
  Mouse(WM_MOUSEMOVE, 5, 5);  // off the list
  EXPECT_EQ(list.RowState(2), kRowSelected);
  EXPECT_EQ(RowPixel(2), selected);
}

// Dark pixels along the row's left edge, where the dashed focus rectangle runs.
int CueInk(const QImage& bitmap, const QRectF& area, int rowHeight) {
  int dark = 0;
  const int x = static_cast<int>(area.x());
  for (int y = static_cast<int>(area.y()) + 1; y < static_cast<int>(area.y()) + rowHeight - 1; ++y) {
    dark += bitmap.pixelColor(x, y).lightness() < 150;
  }
  return dark;
}

// The cue shows once, when the keyboard brings the focus; drawing it takes the keyboard's mark off the focus, so
// the row's next drawing goes without it while the list keeps the focus.
TEST_F(ListViewTest, TheFocusCueMarksTheCurrentRowOnceInEveryViewMode) {
  for (const int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    ListOptions options;
    options.viewMode = mode;
    MakeClientList(4, options);
    list.CurrentRow(1);
    EXPECT_EQ(CueInk(list.Bitmap(), list.RowsArea(), list.RowHeight()), 0) << "no keyboard focus, no cue";
    host.SetFocus(list.Handle(), true);
    EXPECT_GT(CueInk(list.Bitmap(), list.RowsArea(), list.RowHeight()), 2);
    EXPECT_EQ(host.Focus(), list.Handle());
    EXPECT_EQ(host.KeyboardFocus(), ElementHandle()) << "the keyboard's mark is gone once the cue is drawn";
    list.RedrawRow(1);
    EXPECT_EQ(CueInk(list.Bitmap(), list.RowsArea(), list.RowHeight()), 0) << "the next drawing has no cue";
    host.SetFocus(0, false);
    list.Destroy();
  }
}

TEST_F(ListViewTest, TheKeyboardMarkStaysWhileNoCueIsDrawn) {
  MakeClientList(4);
  host.SetFocus(list.Handle(), true);
  EXPECT_EQ(host.KeyboardFocus(), list.Handle()) << "no current row: nothing drawn, the mark stays";
  list.CurrentRow(2);
  EXPECT_EQ(host.KeyboardFocus(), ElementHandle());
}

TEST_F(ListViewTest, TheBarsHideMoveAndFadeWithTheList) {
  MakeClientList(30);
  EXPECT_EQ(list.HorizontalBar().CurrentAlpha(), 230) << "the list's alpha reaches its bars";
  EXPECT_EQ(list.VerticalBar().CurrentAlpha(), 230);
  const QRectF bar = list.VerticalBar().Bounds();
  const QPoint inBar(static_cast<int>(bar.center().x()), static_cast<int>(bar.center().y()));
  EXPECT_EQ(host.HitTest(inBar.x(), inBar.y()), list.VerticalBar().Handle());

  list.Visible(false);
  PumpPosted();
  EXPECT_EQ(host.HitTest(inBar.x(), inBar.y()), ElementHandle());
  EXPECT_EQ(host.Composition().pixelColor(inBar), host.Composition().pixelColor(kX + kW + 10, inBar.y()))
      << "only the skin there";

  list.Visible(true);
  list.Move(kX + 10, kY + 5);
  EXPECT_EQ(list.VerticalBar().Bounds(), bar.translated(10, 5));
}

TEST_F(ListViewTest, ALoopOfAdditionsUpdatesTheBarsOnce) {
  MakeClientList(0);
  int updates = 0;
  list.AddEventHandler(kListUpdateBars, EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) { ++updates; }));
  for (int i = 0; i < 500; ++i) list.AddRow({.text = "row"});
  EXPECT_FALSE(list.VerticalBar().IsVisible()) << "not before the loop has ended";
  PumpPosted();
  EXPECT_EQ(updates, 1);
  EXPECT_TRUE(list.VerticalBar().IsVisible());
}

TEST_F(ListViewTest, NewRowsAfterAClearStartAtTheTopWithTheirBar) {
  MakeClientList(60);
  Wheel(-5);
  ASSERT_GT(list.VerticalBar().Position(), 0);
  list.Clear();
  AddRows(60);
  EXPECT_EQ(list.ScrollY(), 0);
  EXPECT_EQ(list.VerticalBar().Position(), 0) << "the thumb where the rows are";
}

// A category load: the list cleared and filled again while its redrawing is suspended shows nothing in between
// (no empty list, no bar hidden and shown again) and is drawn once by the refresh, with its bars as they end up.
TEST_F(ListViewTest, ARefillWhileRedrawingIsSuspendedIsDrawnOnceByTheRefresh) {
  MakeClientList(60);
  Wheel(-2);
  PumpPosted();
  const QImage before = host.Composition().copy();
  list.DisableRedraw();
  list.Clear();
  for (int i = 0; i < 30; ++i) list.AddRow({.text = "other " + std::to_string(i), .textColor = 0xFE333333u});
  PumpPosted();  // the additions' posted bar update, which waits for the refresh
  EXPECT_EQ(host.Composition(), before);
  EXPECT_TRUE(list.VerticalBar().IsVisible());

  list.EnableRedraw();
  list.Refresh();
  EXPECT_EQ(list.ScrollY(), 0);
  EXPECT_EQ(list.FirstVisible(), 1);
  EXPECT_EQ(list.VerticalBar().Maximum(), list.ContentHeight() - static_cast<int>(list.RowsView().height()));
  EXPECT_EQ(list.VerticalBar().Position(), 0);
  const QImage refreshed = host.Composition().copy();
  EXPECT_NE(refreshed, before);
  PumpPosted();
  EXPECT_EQ(host.Composition(), refreshed) << "nothing left to draw after the refresh";
}

// The vertical position counts pixels and the vertical bar keeps the step of 1; the horizontal bar's step is 5.
TEST_F(ListViewTest, AHeldArrowScrollsOnePixelDownOrFivePixelsAcrossATick) {
  MakeClientList(30);
  struct Case {
    const char* bar;
    ScrollBar* scrollBar;
    int step;
  };
  const Case cases[] = {{"vertical", &list.VerticalBar(), 1}, {"horizontal", &list.HorizontalBar(), 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    ScrollBar& bar = *c.scrollBar;
    EXPECT_EQ(bar.Step(), c.step);
    // The second arrow: at the bottom of the vertical bar, at the right end of the horizontal one.
    const QPointF arrow = bar.SecondArrowRect().center() + bar.Bounds().topLeft();
    const int x = static_cast<int>(arrow.x());
    const int y = static_cast<int>(arrow.y());
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    for (int tick = 0; tick < 3; ++tick) SendMessage(window, WM_TIMER, bar.Handle().Value(), 0);
    Mouse(WM_LBUTTONUP, x, y);
    EXPECT_EQ(bar.Position(), 3 * c.step);
    EXPECT_EQ(bar.IsHorizontal() ? list.ScrollX() : list.ScrollY(), -3 * c.step);
  }
  EXPECT_EQ(list.FirstVisible(), 1) << "three pixels down, the first row still shows";
}

TEST_F(ListViewTest, DraggingTheVerticalThumbScrollsTheRows) {
  MakeClientList(60);
  ScrollBar& bar = list.VerticalBar();
  const QRectF thumb = bar.ThumbRect().translated(bar.Bounds().topLeft());
  const int x = static_cast<int>(thumb.center().x());
  const int y = static_cast<int>(thumb.center().y());
  Mouse(WM_MOUSEMOVE, x, y);
  Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, x, y + 40, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, x, y + 40);
  EXPECT_GT(bar.Position(), 0);
  EXPECT_EQ(list.ScrollY(), -bar.Position());
  EXPECT_GT(list.FirstVisible(), 1);
}

}  // namespace
}  // namespace qingli::ui
