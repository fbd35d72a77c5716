// MenuItem: one row of a shown popup menu, an element of the menu's popup window. It draws its entry (caption
// with its access key, icon or check mark, the arrow of a sub-menu entry, the hover fill), chooses it when
// clicked, and opens and closes sub-menus: after the pointer has rested on a sub-menu entry for 500 ms, or at
// once on a click, and it closes an open sub-menu when the pointer has moved on to another entry.
//
// The rows exist only while their menu is shown (PopupMenu makes them); each keeps its own copy of its entry.
#pragma once

#include <QRectF>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/Element.h"
#include "ui/gfx/StringFormat.h"

namespace qingli::ui {

class PopupMenu;

// Entry states. 0 and 1 are both enabled.
inline constexpr int kMenuItemEnabled = 0;
inline constexpr int kMenuItemDisabled = -1;  // dimmed, cannot be chosen
inline constexpr int kMenuItemChecked = 4;    // the check mark instead of the icon
inline constexpr int kMenuItemHidden = 5;     // no row at all

enum class MenuItemKind : int {
  kCommand = 0,
  kSeparator = 1,
  kSubMenu = 2,
};

// Black at alpha 210, and the blue fill of the entry under the pointer.
inline constexpr std::uint32_t kMenuTextColour = 0xD2000000u;
inline constexpr std::uint32_t kMenuHoverColour = 0xE63086C6u;

// One entry of a popup menu.
struct MenuItemRecord {
  std::u16string text{};             // "&" marks the access key
  std::vector<std::uint8_t> icon{};  // an encoded image; empty for none
  int state = kMenuItemEnabled;
  MenuItemKind kind = MenuItemKind::kCommand;
  // A chosen command sends the owner window WM_COMMAND with `command` as wparam, or, without `notify`, runs
  // `routine` instead.
  bool notify = true;
  int command = 0;
  std::function<void()> routine{};
  PopupMenu* subMenu = nullptr;               // a sub-menu entry's menu, kept by the application
  std::uint32_t textColor = kMenuTextColour;  // ARGB
  int effect = 0;                             // kTextEffectGlow, kTextEffectOutline, other: none
  std::uint32_t effectColor = 0;              // ARGB; 0: automatic
  std::uint32_t hoverColor = kMenuHoverColour;
};

// Looks of a row.
inline constexpr int kMenuItemRest = 0;
inline constexpr int kMenuItemHighlighted = 1;

class MenuItem final : public ExElement {
 public:
  ~MenuItem() override { Destroy(); }

  // Creates the row on a menu popup window, focusable, with the window's host. 0 when the window has no host.
  ElementHandle Create(Hwnd window, const QRectF& bounds, MenuItemRecord record, bool visible = true);

  // The entry, or a new one (repainted) when given; answers a copy.
  MenuItemRecord Record(std::optional<MenuItemRecord> record = std::nullopt);
  // Closes the open sub-menu of this popup when the pointer has left it for another entry, and opens this entry's
  // sub-menu when it is the hovered entry and none is open. `immediate` reopens at once after a close instead of
  // 300 ms later. Opening runs the sub-menu's loop and returns when it has closed.
  void SubMenuTimer(bool immediate);
  // Paints the row in a look: kMenuItemRest or kMenuItemHighlighted. A sub-menu entry whose sub-menu is open
  // (the host's focus) stays highlighted.
  void Draw(int state);
  int State() const { return state_; }

  // A menu item named by its caption (a separator, or one that opens its sub-menu); pressing it chooses it.
  AccessibleInfo Describe() const override;
  bool Act(const QString& action) override;

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  void PaintContent(ElementPaintContext& context) override;

 private:
  void Choose();
  void PaintEntry(ElementPaintContext& context, bool highlighted);

  MenuItemRecord record_;
  int state_ = kMenuItemRest;
  StringFormat format_;
};

}  // namespace qingli::ui
