// The geometry of a shown popup menu: its size from its entries, where its rows go, and where its window opens
// (beside the pointer, or beside the entry of a sub-menu) so that it stays inside the desktop's work area.
#pragma once

#include <QFont>
#include <QRectF>
#include <QSize>

#include <vector>

#include "ui/elements/menu/MenuItem.h"
#include "ui/platform/Types.h"

namespace qingli::ui {

inline constexpr int kMenuRowHeight = 22;
inline constexpr int kMenuSeparatorHeight = 3;
inline constexpr int kMenuRowsTop = 8;
inline constexpr int kMenuMinimumWidth = 50;

// Width and height of a popup for `items`: 16 pixels plus 22 per entry and 3 per separator (hidden entries take no
// space). A minimumWidth of 0 sizes it to the widest caption measured with `font` plus 50, and 15 more when an
// entry opens a sub-menu; any other width is taken as it is. Never narrower than 50.
QSize MenuSize(const std::vector<MenuItemRecord>& items, int minimumWidth, const QFont& font);

// One row of a popup: the entry it shows and its bounds in the popup.
struct MenuRow {
  int index = 0;  // into the items, from 0
  QRectF bounds;
};
// The rows of a popup `width` wide, from y = 8 down: an entry spans x = 8 to width - 8, a separator x = 33 to
// width - 7.
std::vector<MenuRow> MenuRows(const std::vector<MenuItemRecord>& items, int width);

// Where a first popup of `size` opens at the pointer: to its right and below it, or to its left when it would
// reach past the work area's right edge, and above it when it would reach past the bottom edge.
platform::Point PlaceAtPointer(platform::Point pointer, QSize size, const platform::Rect& workArea);

struct SubMenuPlace {
  platform::Point position;
  bool toTheLeft = false;
};
// Where a sub-menu of `size` opens beside the entry `entry` (popup coordinates) of the popup window `parent`
// (screen): overlapping the parent's right edge by 10 pixels, 7 above the entry, or, past the work area's right
// edge, over its left edge; past the bottom, ending 7 below the entry.
SubMenuPlace PlaceSubMenu(const platform::Rect& parent, const QRectF& entry, QSize size,
                          const platform::Rect& workArea);

}  // namespace qingli::ui
