// Showing a popup menu: sizing and placing its window, the properties that tie a chain together, its host and
// rows, and the loop that runs until it has closed. The entry operations and the built-in background come last.
#include "ui/elements/menu/PopupMenu.h"

#include <QFontDatabase>

#include <memory>

#include "common/Gbk.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/core/PopupWindow.h"
#include "ui/elements/menu/MenuLayout.h"
#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Window.h"

namespace qingli::ui {

using namespace platform;

namespace {

constexpr int kLayeredAlpha = 240;
constexpr int kSubMenuShowMs = 100;

// The element under the pointer in the owner window, which the menu's commands are about; 0 without a host.
ElementHandle ElementUnderPointer(Hwnd owner) {
  const ExHostWindow* host = HostOf(owner);
  if (host == nullptr) return 0;
  const Point at = ScreenToClient(owner, GetCursorPos());
  return host->HitTest(at.x, at.y);
}

// The screen's default font, the desktop's general one, which sizes a menu to its captions (the rows draw them in
// the framework's default font).
QFont ScreenFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

HostOptions MenuLook() {
  HostOptions options = PopupWindow::TransientLook(kLayeredAlpha);
  options.backgroundColour = kWhite;
  return options;
}

}  // namespace

void PopupMenu::Popup(Hwnd owner, int x, int y) { Show(owner, x, y, width_, true); }

void PopupMenu::ShowSubMenu(Hwnd parentPopup) { Show(parentPopup, 0, 0, 0, false); }

void PopupMenu::Show(Hwnd owner, int x, int y, int minimumWidth, bool first) {
  const QSize size = MenuSize(items_, minimumWidth, measureFont_.value_or(ScreenFont()));
  const Rect workArea = WorkArea();
  ShowEffect showEffect = ShowEffect::kNone;
  CloseEffect closeEffect = CloseEffect::kNone;
  if (first) {
    if (x == 0 && y == 0) {
      const Point place = PlaceAtPointer(GetCursorPos(), size, workArea);
      x = place.x;
      y = place.y;
    }
  } else {
    // Beside the entry that opens it: the parent popup's focused element.
    const ExHostWindow* parentHost = HostOf(owner);
    const ExElement* entry = parentHost != nullptr ? FindElementByHandle(parentHost->Focus()) : nullptr;
    if (entry == nullptr) return;
    const SubMenuPlace place = PlaceSubMenu(GetWindowRect(owner), entry->Bounds(), size, workArea);
    x = place.position.x;
    y = place.position.y;
    showEffect = place.toTheLeft ? ShowEffect::kWipeFromRight : ShowEffect::kWipeFromLeft;
    closeEffect = place.toTheLeft ? CloseEffect::kWipeToRight : CloseEffect::kWipeToLeft;
  }

  // The menu chain's properties: the first menu is the chain's host and remembers the element under the pointer;
  // a submenu joins its parent's chain.
  const auto joinChain = [owner, first](Hwnd popup) {
    if (first) {
      SetProp(popup, kPropMenuHost, static_cast<std::intptr_t>(popup));
      if (IsWindow(owner)) {
        const ElementHandle under = ElementUnderPointer(owner);
        SetProp(popup, kPropMenuEvent, static_cast<std::intptr_t>(under.Value()));
        SendMessage(owner, EXM_SETFOCUS, 0, static_cast<LParam>(under.Value()));
      }
    } else {
      SetProp(popup, kPropMenuHost, GetProp(owner, kPropMenuHost));
      SetProp(owner, kPropMenuSub, static_cast<std::intptr_t>(popup));
    }
  };
  PopupWindow popup({.owner = owner,
                     .title = kMenuTitle,
                     .bounds = QRect(x, y, size.width(), size.height()),
                     .role = kRolePopupMenu,
                     .look = MenuLook(),
                     .paintSkin = onPaint_ ? onPaint_ : PaintRoutine(MenuBackground),
                     .prepare = joinChain});
  if (!popup.Opened()) return;
  ExHostWindow& host = popup.Host();
  host.CloseAnimation(closeEffect);

  for (const MenuRow& row : MenuRows(items_, size.width())) {
    const MenuItemRecord& item = items_[static_cast<std::size_t>(row.index)];
    MenuItem& menuItem = host.Adopt(std::make_unique<MenuItem>());
    menuItem.Create(popup.Window(), row.bounds, item);
    if (item.state == kMenuItemDisabled) menuItem.Disabled(true);
  }

  if (onShow_) onShow_(popup.Window(), first);
  if (first) {
    host.Show();
  } else {
    host.Show(showEffect, kSubMenuShowMs);
  }
  popup.Run();
}

void PopupMenu::AddItem(const std::string& text, const MenuItemOptions& options) {
  MenuItemRecord record;
  record.text = ToWide(text);
  record.icon = options.icon;
  record.state = options.state;
  record.kind = options.kind;
  record.notify = options.notify;
  record.command = options.command;
  record.routine = options.routine;
  record.subMenu = options.subMenu;
  record.textColor = options.textColor.value_or(kMenuTextColour);
  record.effect = options.effect;
  record.effectColor = options.effectColor;
  record.hoverColor = options.hoverColor.value_or(kMenuHoverColour);
  items_.push_back(std::move(record));
}

bool PopupMenu::IsValidIndex(int index) const { return index >= 1 && index <= ItemCount(); }

void PopupMenu::DeleteItem(int index) {
  if (IsValidIndex(index)) items_.erase(items_.begin() + (index - 1));
}

void PopupMenu::Clear() { items_.clear(); }

int PopupMenu::ItemState(int index, std::optional<int> value) {
  if (!IsValidIndex(index)) return 0;
  MenuItemRecord& item = items_[static_cast<std::size_t>(index - 1)];
  if (value) item.state = *value;
  return item.state;
}

std::string PopupMenu::ItemText(int index, std::optional<std::string> text) {
  if (!IsValidIndex(index)) return {};
  MenuItemRecord& item = items_[static_cast<std::size_t>(index - 1)];
  if (text) item.text = ToWide(*text);
  return ToNarrow(item.text);
}

std::u16string PopupMenu::ItemTextBytes(int index, std::optional<std::u16string> text) {
  if (!IsValidIndex(index)) return {};
  MenuItemRecord& item = items_[static_cast<std::size_t>(index - 1)];
  if (text) item.text = std::move(*text);
  return item.text;
}

std::vector<std::uint8_t> PopupMenu::ItemIcon(int index, std::optional<std::span<const std::uint8_t>> bytes) {
  if (!IsValidIndex(index)) return {};
  MenuItemRecord& item = items_[static_cast<std::size_t>(index - 1)];
  if (bytes) item.icon.assign(bytes->begin(), bytes->end());
  return item.icon;
}

namespace {

// The popup's background, in pixels: the white panel kPanelInset in from the window's sides (the shadow's rings
// around it), and the icon column kIconColumnInset in from its left, top and bottom, kIconColumnWidth wide.
constexpr int kPanelInset = 6;
constexpr int kIconColumnInset = 8;
constexpr int kIconColumnWidth = 24;

}  // namespace

void MenuBackground(Hwnd, QPainter& painter, int width, int height) {
  FillReplacing(painter, QRectF(0, 0, width, height), ToArgb(kWhite, 0));

  QRectF panel(kPanelInset, kPanelInset, width - 2 * kPanelInset, height - 2 * kPanelInset);
  FillRoundRect(painter, panel, 4, ToArgb(kWhite, 234));
  // The shadow: rings one pixel further out each, rounder and fainter.
  struct Ring {
    int arc;
    int alpha;
  };
  for (const Ring ring : {Ring{4, 125}, Ring{7, 35}, Ring{10, 15}, Ring{13, 5}}) {
    DrawRoundRectOutline(painter, panel, ring.arc, ToArgb(kBlack, ring.alpha));
    panel.adjust(-1, -1, 1, 1);
  }

  const QPainterPath column =
      RoundRectPath(QRectF(kIconColumnInset, kIconColumnInset, kIconColumnWidth, height - 2 * kIconColumnInset), 3);
  const QColor columnColour = ColorFromArgb(ToArgb(0xECE4D1));
  const ShapeScope shapes(painter);
  painter.fillPath(column, columnColour);
  painter.strokePath(column, QPen(columnColour, 1));
}

PopupMenu EditContextMenu() {
  PopupMenu menu;
  for (const MenuEntry& entry : Framework::Globals().editContextMenu) {
    menu.AddItem(entry.text, {.kind = static_cast<MenuItemKind>(entry.kind), .command = entry.id});
  }
  return menu;
}

}  // namespace qingli::ui
