// PopupMenu: a list of entries that the application fills and shows as a popup menu: each shown menu is a
// layered popup window of its own with a host (rows of MenuItem over a rounded panel with a shadow), opened at
// the pointer or at a place, kept inside the desktop's work area. Showing runs a loop until the popup is gone:
// Escape closes it, and a click outside the menu or another window's activation closes it with its sub-menus
// (PopupHook); a chosen command closes them all and tells the owner window.
//
// Windows of a shown chain carry these properties: "Ex_Wnd_Flags" = kRolePopupMenu; "Ex_DirectUI_Host" = the
// chain's first popup (whose parent is the owner window); on the first popup "Ex_DirectUI_Event" = the element
// that was under the pointer in the owner when the menu opened; on a popup with an open sub-menu
// "Ex_DirectUI_Sub" = the sub-menu's window and "Ex_DirectUI_Act" = the entry that opened it.
//
// UI thread only.
#pragma once

#include <QFont>
#include <QPainter>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/elements/menu/MenuItem.h"
#include "ui/platform/Types.h"

namespace qingli::ui {

// What AddItem takes besides the caption; colours not given take the defaults.
struct MenuItemOptions {
  std::vector<std::uint8_t> icon{};
  int state = kMenuItemEnabled;
  MenuItemKind kind = MenuItemKind::kCommand;
  bool notify = true;
  int command = 0;
  std::function<void()> routine{};
  PopupMenu* subMenu = nullptr;
  std::optional<std::uint32_t> textColor{};
  int effect = 0;
  std::uint32_t effectColor = 0;
  std::optional<std::uint32_t> hoverColor{};
};

class PopupMenu {
 public:
  // Called with (popup window, true for the first popup of a chain, false for a sub-menu) once the rows exist and
  // before the popup shows.
  using ShowRoutine = std::function<void(Hwnd, bool)>;
  // Paints a popup's background: (window, painter, width, height).
  using PaintRoutine = std::function<void(Hwnd, QPainter&, int, int)>;

  // Shows the menu for `owner` at (x, y) on the screen, or at the pointer when both are 0, and returns when it has
  // closed. The element under the pointer in the owner gets the owner's focus and is what WM_COMMAND carries.
  void Popup(Hwnd owner, int x = 0, int y = 0);
  // Shows the menu as the sub-menu of an entry of a shown popup: the popup's focused entry, beside which it
  // opens. Nothing when the popup has no focused entry. Returns when it has closed.
  void ShowSubMenu(Hwnd parentPopup);

  // Appends an entry with a caption (GBK).
  void AddItem(const std::string& text, const MenuItemOptions& options = {});
  // Entries count from 1; an index that is not valid changes nothing and answers 0 or an empty value.
  void DeleteItem(int index);
  void Clear();
  bool IsValidIndex(int index) const;
  int ItemCount() const { return static_cast<int>(items_.size()); }
  // Getter-setters: a given value is stored; each answers the current one.
  int ItemState(int index, std::optional<int> value = std::nullopt);
  std::string ItemText(int index, std::optional<std::string> text = std::nullopt);  // GBK
  std::u16string ItemTextBytes(int index, std::optional<std::u16string> text = std::nullopt);
  std::vector<std::uint8_t> ItemIcon(int index, std::optional<std::span<const std::uint8_t>> bytes = std::nullopt);
  const std::vector<MenuItemRecord>& Items() const { return items_; }

  // 0 sizes the menu to its captions; any other width is taken, at least 50.
  void SetWidth(int value) { width_ = value; }
  void SetOnShow(ShowRoutine routine) { onShow_ = std::move(routine); }
  // Empty: MenuBackground.
  void SetOnPaint(PaintRoutine routine) { onPaint_ = std::move(routine); }
  // The font the captions are measured with to size the menu; none: the screen's default font (the desktop's
  // general font), whatever font the rows draw with.
  void SetMeasureFont(std::optional<QFont> font) { measureFont_ = std::move(font); }

 private:
  void Show(Hwnd owner, int x, int y, int minimumWidth, bool first);

  std::vector<MenuItemRecord> items_;
  int width_ = 0;
  ShowRoutine onShow_;
  PaintRoutine onPaint_;
  std::optional<QFont> measureFont_;
};

// The built-in background of a popup: a white rounded panel with a soft shadow and the pale icon column.
void MenuBackground(Hwnd window, QPainter& painter, int width, int height);

// The edit's context menu, with the framework's entries (cut, copy, paste, a separator, select all; the command
// ids are the keys of their shortcuts).
PopupMenu EditContextMenu();
// The entries' positions in it (the separator is 4).
inline constexpr int kEditMenuCut = 1;
inline constexpr int kEditMenuCopy = 2;
inline constexpr int kEditMenuPaste = 3;
inline constexpr int kEditMenuSelectAll = 5;

}  // namespace qingli::ui
