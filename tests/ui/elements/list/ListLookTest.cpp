// What the list looks like: the fills and text colours of hovered and selected rows, the background and border,
// the grid lines of each view mode, the pre-paint that follows a new skin colour, and the icon grid and the
// single-column list (view modes 1 and 2) with their cells, clicks and wheel. Colours are read from the list's own
// bitmap, which the host composes at the list's alpha.
#include <gtest/gtest.h>

#include <QPainter>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/ui/elements/list/ListFixture.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Primitives.h"

namespace qingli::ui {
namespace {

using namespace platform;

using ListLookTest = ListTest;

constexpr std::uint32_t kWhite210 = 0xD2FFFFFFu;  // the default background
// Column 4 far to the right of its short text: a row's fill and nothing else.
constexpr int kPlainDx = 440;

// `top` drawn over `bottom`, as the rows are drawn over the background.
QColor Over(std::uint32_t top, std::uint32_t bottom) {
  QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(0, 0, 1, 1, ColorFromArgb(bottom));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.fillRect(0, 0, 1, 1, ColorFromArgb(top));
  painter.end();
  return image.pixelColor(0, 0);
}

bool Near(QColor a, QColor b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

std::string Describe(QColor c) {
  return "(" + std::to_string(c.red()) + ", " + std::to_string(c.green()) + ", " + std::to_string(c.blue()) +
         ", alpha " + std::to_string(c.alpha()) + ")";
}

// The line height of the client's list font: rows are that plus 3 in modes 0 and 2, plus 8 in the icon grid.
int LineHeight() {
  StringFormat oneLine;
  oneLine.flags = kFormatNoWrap;
  const QFont font = MakeFont(Gbk("微软雅黑"), 12, 0).value();
  return static_cast<int>(MeasureFormattedText(u"0", font, QRectF(), oneLine).height() + 3);
}

// Where a row's rectangle (RowRect, in the rows buffer) lies in the list's bitmap.
QRectF InList(const List& list, int row) {
  return list.RowRect(row).translated(list.RowsArea().x() + list.ScrollX(), list.RowsArea().y());
}

// The cell's pixel that differs most from `fill`: the core of its text's strokes.
QColor Ink(const QImage& bitmap, const QRect& cell, QColor fill) {
  QColor ink = fill;
  int farthest = -1;
  for (int y = cell.top(); y <= cell.bottom(); ++y) {
    for (int x = cell.left(); x <= cell.right(); ++x) {
      const QColor c = bitmap.pixelColor(x, y);
      const int distance =
          std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue());
      if (distance > farthest) {
        farthest = distance;
        ink = c;
      }
    }
  }
  return ink;
}

TEST_F(ListLookTest, HoveredAndSelectedRowsTakeTheirFillsOverTheBackground) {
  const std::uint32_t hoverSkin = ToArgb(kSkin, 51);
  const std::uint32_t selectedSkin = ToArgb(kSkin, 102);
  struct Case {
    const char* what;
    ListOptions options;
    QColor plain, hovered, selected;
  };
  const Case cases[] = {
      {"defaults: the host's colour at alpha 51 and 102 over white alpha 210",
       {},
       Over(0, kWhite210),
       Over(hoverSkin, kWhite210),
       Over(selectedSkin, kWhite210)},
      {"fills of the list's own",
       {.hoverFill = 0x8000FF00u, .selectedFill = 0xC0FF0000u},
       Over(0, kWhite210),
       Over(0x8000FF00u, kWhite210),
       Over(0xC0FF0000u, kWhite210)},
      {"a transparent background", {.backColor = 0}, QColor(0, 0, 0, 0), Over(hoverSkin, 0), Over(selectedSkin, 0)},
      {"a background of the list's own",
       {.backColor = 0xFE204060u},
       Over(0, 0xFE204060u),
       Over(hoverSkin, 0xFE204060u),
       Over(selectedSkin, 0xFE204060u)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeClientList(6, c.options);
    Click(2);
    MoveTo(4);
    ASSERT_EQ(list.RowState(4), kRowHovered);
    const QColor plain = RowPixel(6, kPlainDx);
    const QColor hovered = RowPixel(4, kPlainDx);
    const QColor selected = RowPixel(2, kPlainDx);
    EXPECT_TRUE(c.plain.alpha() == 0 ? plain.alpha() == 0 : Near(plain, c.plain)) << Describe(plain);
    EXPECT_TRUE(Near(hovered, c.hovered)) << Describe(hovered) << " against " << Describe(c.hovered);
    EXPECT_TRUE(Near(selected, c.selected)) << Describe(selected) << " against " << Describe(c.selected);
    list.Destroy();
  }
}

// The fixture's list draws selected text in red; its rows' own colour is dark grey.
TEST_F(ListLookTest, TextTakesTheRowsColourUnlessTheHoveredOrSelectedOneIsSet) {
  for (const bool hoverColour : {false, true}) {
    SCOPED_TRACE(hoverColour ? "a hovered text colour" : "no hovered text colour");
    ListOptions options;
    if (hoverColour) options.hoverTextColor = 0xFE00A000u;  // green
    MakeClientList(6, options);
    Click(2);
    MoveTo(4);
    const auto inkOf = [&](int row) {
      const QRect cell = InList(list, row).toAlignedRect();
      return Ink(list.Bitmap(), QRect(cell.x() + 2, cell.y() + 2, 60, cell.height() - 4), RowPixel(row, kPlainDx));
    };
    const QColor plain = inkOf(6);
    EXPECT_LT(plain.lightness(), 120) << Describe(plain);
    EXPECT_LT(std::abs(plain.red() - plain.blue()), 20) << "grey " << Describe(plain);
    const QColor selected = inkOf(2);
    EXPECT_GT(selected.red(), selected.green() + 60) << Describe(selected);
    const QColor hovered = inkOf(4);
    if (hoverColour) {
      EXPECT_GT(hovered.green(), hovered.red() + 60) << Describe(hovered);
    } else {
      EXPECT_LT(std::abs(hovered.red() - hovered.green()), 30) << "the row's own " << Describe(hovered);
    }
    list.Destroy();
  }
}

TEST_F(ListLookTest, TheBorderIsAColourWithAWhiteLineInsideOrAStyle) {
  struct Case {
    const char* what;
    std::optional<std::uint32_t> border;
    bool edge;       // the outer pixel differs from the background
    bool innerLine;  // the pixel inside it is whiter, more opaque than the background
  };
  const Case cases[] = {
      {"default: black alpha 80", std::nullopt, true, true},
      {"none", 0u, false, false},
      {"a colour", 0xFEC00000u, true, true},
      {"the solid style", kBorderSolid, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeClientList(2, {.border = c.border});
    const int y = kH - 20;  // below the rows, beside no bar
    const QColor inside = Pixel(8, y);
    EXPECT_TRUE(Near(inside, Over(0, kWhite210))) << Describe(inside);
    EXPECT_EQ(!Near(Pixel(0, y), inside), c.edge) << Describe(Pixel(0, y));
    EXPECT_EQ(Pixel(1, y).alpha() > inside.alpha() + 5, c.innerLine) << Describe(Pixel(1, y));
    list.Destroy();
  }
}

TEST_F(ListLookTest, GridLinesFollowTheirBitsAndTheViewMode) {
  struct Case {
    int mode;
    std::optional<int> gridLines;
    bool vertical;
    bool horizontal;
  };
  const Case cases[] = {
      {0, std::nullopt, true, true},  // report mode: both by default
      {0, 0, false, false},
      {0, kGridHorizontal, false, true},
      {0, kGridVertical, true, false},
      {2, std::nullopt, false, false},  // single column: none by default, and never vertical ones
      {2, kGridHorizontal | kGridVertical, false, true},
      {1, kGridHorizontal | kGridVertical, false, false},  // the icon grid has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", grid lines "
                                      << (c.gridLines ? std::to_string(*c.gridLines) : "default"));
    MakeClientList(3, {.viewMode = c.mode, .gridLines = c.gridLines});
    const QRectF row = InList(list, 1);
    const int middle = static_cast<int>(row.center().y());
    const int bottom = static_cast<int>(row.bottom()) - 1;
    // After column 1 (100 wide): its right edge less one; in the icon grid the first cell's right edge.
    const int right = static_cast<int>(row.x()) + (c.mode == 1 ? static_cast<int>(row.width()) - 2 : 99);
    const int away = right - 3;
    const int darker = 15;
    EXPECT_EQ(Pixel(right, middle).lightness() < Pixel(away, middle).lightness() - darker, c.vertical)
        << Describe(Pixel(right, middle));
    EXPECT_EQ(Pixel(away, bottom).lightness() < Pixel(away, middle - 4).lightness() - darker, c.horizontal)
        << Describe(Pixel(away, bottom));
    list.Destroy();
  }
}

// A new skin colour pre-paints every element: the list draws its current row again in the new fill, or, with
// multiple selection, every row.
TEST_F(ListLookTest, APrePaintDrawsTheCurrentRowOrEveryRowInTheHostsNewColour) {
  constexpr std::uint32_t kNewSkin = 0x30C060;
  for (const bool single : {true, false}) {
    SCOPED_TRACE(single ? "single selection" : "multiple selection");
    MakeClientList(6, {.singleSelection = single});
    Click(2);
    MoveTo(4);
    const QColor hoveredBefore = RowPixel(4, kPlainDx);
    host.SetBackground(std::nullopt, kNewSkin, 0);
    EXPECT_TRUE(Near(RowPixel(2, kPlainDx), Over(ToArgb(kNewSkin, 102), kWhite210)))
        << "the current row " << Describe(RowPixel(2, kPlainDx));
    const QColor hovered = RowPixel(4, kPlainDx);
    if (single) {
      EXPECT_EQ(hovered, hoveredBefore) << "only the current row is drawn again";
    } else {
      EXPECT_TRUE(Near(hovered, Over(ToArgb(kNewSkin, 51), kWhite210))) << Describe(hovered);
    }
    list.Destroy();
    host.SetBackground(std::nullopt, kSkin, 0);
  }
}

// The icon grid: cells of the row height plus 20 wide, a line of as many as the rows area holds, the header hidden;
// a click picks the cell under the pointer and a wheel notch moves one line.
TEST_F(ListLookTest, TheIconGridLaysRowsOutInCellsLineByLine) {
  MakeClientList(120, {.viewMode = 1});
  const int height = LineHeight() + 8;
  const int width = height + 20;
  const int perLine = 461 / width;
  EXPECT_EQ(list.HeaderHeight(), 0);
  EXPECT_EQ(list.RowsArea(), QRectF(2, 2, kW - 4, kH - 4));
  EXPECT_EQ(list.RowHeight(), height);
  EXPECT_EQ(list.RowRect(perLine + 2), QRectF(width, height, width, height)) << "line 2, second cell";
  EXPECT_EQ(list.ContentHeight(), (120 + perLine - 1) / perLine * height);
  ASSERT_TRUE(list.VerticalBar().IsVisible());
  EXPECT_FALSE(list.HorizontalBar().IsVisible());

  // The second cell of line 2: its text is drawn in it, and a click there makes it current.
  const QRectF cell = InList(list, perLine + 2);
  const QColor back = Pixel(static_cast<int>(cell.x()) + 2, static_cast<int>(cell.y()) + 2);
  const QColor ink = Ink(list.Bitmap(), cell.toAlignedRect().adjusted(1, 1, -1, -1), back);
  EXPECT_LT(ink.lightness(), 120) << "the cell's caption " << Describe(ink);
  const QPoint at(kX + static_cast<int>(cell.center().x()), kY + static_cast<int>(cell.center().y()));
  Mouse(WM_LBUTTONDOWN, at.x(), at.y(), MK_LBUTTON);
  Mouse(WM_LBUTTONUP, at.x(), at.y());
  EXPECT_EQ(list.CurrentRow(), perLine + 2);

  Wheel(-1);
  EXPECT_EQ(list.ScrollY(), -height) << "one line, not three";
  EXPECT_EQ(list.FirstVisible(), 1 + perLine);
}

// The single-column list: rows as wide as the rows view, the header hidden, no horizontal bar; a click anywhere
// across a row picks it and a wheel notch moves one row.
TEST_F(ListLookTest, TheSingleColumnListSpansTheViewAndScrollsARowANotch) {
  MakeClientList(40, {.viewMode = 2});
  const int height = LineHeight() + 3;
  EXPECT_EQ(list.HeaderHeight(), 0);
  EXPECT_EQ(list.RowHeight(), height);
  ASSERT_TRUE(list.VerticalBar().IsVisible());
  EXPECT_FALSE(list.HorizontalBar().IsVisible());
  EXPECT_EQ(list.RowsView().width(), 461 - 10);
  EXPECT_EQ(list.RowRect(3), QRectF(0, 2 * height, 451, height));

  Click(3, 0, 440);  // far right of the only cell's text
  EXPECT_EQ(list.CurrentRow(), 3);
  const QColor selected = RowPixel(3, 440);
  EXPECT_TRUE(Near(selected, Over(ToArgb(kSkin, 102), kWhite210))) << "filled across " << Describe(selected);

  Wheel(-1);
  EXPECT_EQ(list.ScrollY(), -height);
  EXPECT_EQ(list.FirstVisible(), 2);
}

}  // namespace
}  // namespace qingli::ui
