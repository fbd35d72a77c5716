/*
 * Computes popup geometry from entry records and rectangles alone, with no windows involved.
 * MenuSize and MenuRows walk the entries the same way: they skip hidden ones, give separators 3
 * pixels and every other entry 22, so the popup's height and its rows' positions agree. The two
 * placement functions take screen coordinates and the work area, and flip a popup to the left or
 * upward when it would run past the right or bottom edge.
 */
#include "ui/elements/menu/MenuLayout.h"

#include <QFontMetrics>
#include <QString>

#include <algorithm>

namespace qingli::ui {
namespace {

constexpr int kEmptyHeight = 16;
constexpr int kCaptionRoom = 50;  // the icon column and the margins beside a caption
constexpr int kArrowRoom = 15;
constexpr int kRowInset = 8;
constexpr int kSeparatorLeft = 33;
constexpr int kSeparatorRightInset = 7;
constexpr int kSubMenuOverlap = 10;
constexpr int kSubMenuRise = 7;
constexpr int kEdgeSlack = 5;  // a popup may reach this far past the right edge, and past the pointer upwards

}  // namespace

QSize MenuSize(const std::vector<MenuItemRecord>& items, int minimumWidth, const QFont& font) {
  // Only a minimumWidth of exactly 0 measures captions. A negative one starts from 0 and ends at
  // the 50 pixel floor.
  int width = minimumWidth > 0 ? std::max(minimumWidth, kMenuMinimumWidth) : 0;
  // For example, two entries and one separator give 16 + 22 + 22 + 3 = 63.
  int height = kEmptyHeight;
  const bool measure = minimumWidth == 0;
  const QFontMetrics metrics(font);
  bool subMenu = false;
  for (const MenuItemRecord& item : items) {
    if (item.state == kMenuItemHidden) continue;
    if (item.kind == MenuItemKind::kSeparator) {
      height += kMenuSeparatorHeight;
      continue;
    }
    height += kMenuRowHeight;
    if (!measure) continue;
    // The caption as it is stored, "&" included.
    width = std::max(width, metrics.horizontalAdvance(QString::fromStdU16String(item.text)) + kCaptionRoom);
    subMenu = subMenu || item.kind == MenuItemKind::kSubMenu;
  }
  // Added once for the whole popup, and only when measuring, so a fixed width never grows.
  if (subMenu) width += kArrowRoom;
  return {std::max(width, kMenuMinimumWidth), height};
}

std::vector<MenuRow> MenuRows(const std::vector<MenuItemRecord>& items, int width) {
  std::vector<MenuRow> rows;
  int y = kMenuRowsTop;
  // The index counts hidden entries too, so a row's index points back into the full list.
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const MenuItemRecord& item = items[static_cast<std::size_t>(i)];
    if (item.state == kMenuItemHidden) continue;
    if (item.kind == MenuItemKind::kSeparator) {
      rows.push_back(
          {i, QRectF(kSeparatorLeft, y, width - kSeparatorLeft - kSeparatorRightInset, kMenuSeparatorHeight)});
      y += kMenuSeparatorHeight;
    } else {
      // In a popup 130 wide an entry spans x = 8 with width 114, and a separator spans x = 33 with
      // width 130 − 33 − 7 = 90.
      rows.push_back({i, QRectF(kRowInset, y, width - 2 * kRowInset, kMenuRowHeight)});
      y += kMenuRowHeight;
    }
  }
  return rows;
}

platform::Point PlaceAtPointer(platform::Point pointer, QSize size, const platform::Rect& workArea) {
  platform::Point place = pointer;
  // The edges are the work area's own, wherever it starts (a panel at the top or on the left moves its origin).
  if (place.x + size.width() - kEdgeSlack > workArea.Right()) place.x -= size.width();
  // Flipped upward, the popup's bottom ends 5 pixels below the pointer.
  if (place.y + size.height() > workArea.Bottom()) place.y = place.y - size.height() + kEdgeSlack;
  return place;
}

SubMenuPlace PlaceSubMenu(const platform::Rect& parent, const QRectF& entry, QSize size,
                          const platform::Rect& workArea) {
  SubMenuPlace place;
  const int entryTop = parent.y + static_cast<int>(entry.y());
  // The sub-menu starts 10 pixels inside the parent's right edge and 7 above the entry's top.
  place.position = {parent.Right() - kSubMenuOverlap, entryTop - kSubMenuRise};
  if (place.position.x + size.width() - kEdgeSlack > workArea.Right()) {
    // Mirrored, the sub-menu's right edge lies 10 pixels inside the parent's left edge.
    place.position.x = parent.x - size.width() + kSubMenuOverlap;
    place.toTheLeft = true;
  }
  if (place.position.y + size.height() > workArea.Bottom()) {
    // The sub-menu's bottom then ends 7 pixels below the entry's bottom.
    place.position.y = entryTop + static_cast<int>(entry.height()) - size.height() + kSubMenuRise;
  }
  return place;
}

}  // namespace qingli::ui
