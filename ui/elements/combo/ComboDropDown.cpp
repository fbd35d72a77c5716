// The combo box's drop-down: a translucent popup window with a host whose skin is the box's highlighted look,
// holding a List of the entries, placed under the box (or over it near the bottom of the work area), and the loop
// that runs until it has closed.
#include <algorithm>
#include <memory>

#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/core/PopupWindow.h"
#include "ui/elements/combo/ComboBox.h"
#include "ui/elements/list/List.h"
#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Window.h"

namespace qingli::ui {

using namespace platform;

namespace {

// With these, a drop-down is 19 pixels a row plus 6, capped at 130. For example, 3 entries give 63
// pixels, and 7 entries would give 139, so they get 130.
constexpr int kRowHeight = 19;
constexpr int kMaxHeight = 130;
constexpr int kLayeredAlpha = 111;
// Centre cell of the nine-grid: the skin's corners and edges around it keep their size while the
// popup stretches.
const QRectF kSkinCentre(5, 5, 10, 16);

// Clears the whole popup to transparent black, replacing pixels rather than blending. It then
// stretches the highlighted skin over it. If the skin does not decode, the popup stays
// transparent.
void DropDownBackground(Hwnd, QPainter& painter, int width, int height) {
  FillReplacing(painter, QRectF(0, 0, width, height), ToArgb(kBlack, 0));
  if (const Image& skin = ComboSkinLook(kComboHighlighted)) {
    DrawNineGrid(painter, skin, QRectF(0, 0, width, height), kSkinCentre);
  }
}

}  // namespace

int DropDownHeight(int itemCount) {
  // No entries still gets the full 130 pixels, not just the 6-pixel margin.
  return itemCount == 0 ? kMaxHeight : std::min(kMaxHeight, kRowHeight * itemCount + 6);
}

int DropDown(Hwnd owner, const QRectF& bounds, const std::vector<std::string>& items, const std::string& text) {
  const int height = DropDownHeight(static_cast<int>(items.size()));
  const int width = static_cast<int>(bounds.width());
  const Rect ownerRect = GetWindowRect(owner);
  const Rect workArea = WorkArea();
  const int x = ownerRect.x + static_cast<int>(bounds.x());
  int y = ownerRect.y + static_cast<int>(bounds.y() + bounds.height());
  // If the list would pass the bottom of the work area, it moves above the box. For example, owner
  // at y 600, box at y 20 and 24 tall, list 130 tall, work area ending at 740: y would be 644, and
  // 644+130 = 774 > 740, so y becomes 620-130 = 490.
  if (y + height > workArea.y + workArea.height) y = ownerRect.y + static_cast<int>(bounds.y()) - height;

  PopupWindow popup({.owner = owner,
                     .title = kComboTitle,
                     .bounds = QRect(x, y, width, height),
                     .role = kRoleDropDown,
                     .look = PopupWindow::TransientLook(kLayeredAlpha),
                     .paintSkin = DropDownBackground,
                     .prepare = {}});
  // A popup that failed to open counts as nothing chosen.
  if (!popup.Opened()) return 0;
  ExHostWindow& host = popup.Host();

  int result = 0;
  // The host owns the list, so it lives exactly as long as the popup.
  List& list = host.Adopt(std::make_unique<List>());
  ListOptions options;
  options.viewMode = 0;
  options.hideHeader = true;
  options.gridLines = 0;
  options.singleSelection = true;
  options.hoverTextColor = ToArgb(kWhite);
  options.selectedTextColor = ToArgb(kWhite);
  options.hoverFill = ToArgb(0xC06000, 190);
  options.selectedFill = ToArgb(0xC06000, 190);
  options.backColor = ToArgb(kWhite, 0);
  options.border = ToArgb(kBlack, 0);
  // The list is inset by one pixel on each side, leaving the skin's rim visible.
  list.Create(popup.Window(), 1, 1, width - 2, height - 2, options);
  list.HotTracking(true);
  // The click only records the row and posts WM_CLOSE, so the popup closes from its own loop after
  // the handler returns. `result` is captured by reference; Run below blocks in this frame, so the
  // reference stays valid.
  list.OnRowClick([&result, window = popup.Window()](ElementHandle, ElementHandle, int row) {
    result = row;
    PostMessage(window, WM_CLOSE, 0, 0);
  });
  list.AddColumn(1, std::string(), width - 10);
  for (const std::string& item : items) list.AddRow({.text = item});
  if (!text.empty()) {
    // FindRow answers 0 for text not in the list; the list then keeps its own current row.
    if (const int row = list.FindRow(text); row != 0) {
      list.CurrentRow(row);
      list.EnsureVisible(row);
    }
  }

  host.Show();
  // Blocks until the popup is gone. Escape or another window activating leaves `result` at 0.
  popup.Run(list.Handle());
  return result;
}

}  // namespace qingli::ui
