/*
 * Implements one row of a popup menu as a focusable element that paints, chooses and opens
 * sub-menus from its own copy of the entry record. Pointer entry highlights the row and arms a
 * timer whose id is the row's element handle, so each row on a popup has its own timer. When that
 * timer fires, SubMenuTimer either closes a sub-menu the pointer has left or opens this row's
 * sub-menu. Properties on the popup windows are the only state shared across a chain of popups:
 * kPropMenuHost, kPropMenuSub, kPropMenuActive and kPropMenuEvent. A click chooses a command
 * through Choose, or opens a sub-menu at once.
 */
#include "ui/elements/menu/MenuItem.h"

#include <QPolygonF>

#include "assets/Assets.h"
#include "ui/core/Accessible.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/menu/PopupMenu.h"
#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/PainterState.h"
#include "ui/gfx/Primitives.h"
#include "ui/gfx/TextStyle.h"
#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Window.h"

namespace qingli::ui {

using namespace platform;

namespace {

constexpr unsigned kOpenDelay = 500;   // resting on a sub-menu entry opens it
constexpr unsigned kCloseDelay = 300;  // after closing a sub-menu, the entry under the pointer may open its own
constexpr int kCaptionLeft = 30;
constexpr int kArrowRoom = 12;
const QRect kIconBox(2, 1, 20, 20);

// The colour at `share` of its alpha.
std::uint32_t Fainter(std::uint32_t argb, double share) {
  // Scales only the top byte and keeps the colour bits. For example, 0xE63086C6 at 0.82 gives
  // alpha 230 × 0.82 = 188.6, truncated to 188 (0xBC), so the result is 0xBC3086C6.
  const auto alpha = static_cast<std::uint32_t>((argb >> 24) * share);
  return (alpha << 24) | (argb & 0xFFFFFFu);
}

// The access key a caption marks: the character after its first "&"; 0 for none.
int AccessKeyOf(const std::u16string& caption) {
  const std::size_t mark = caption.find(u'&');
  // Only the first "&" counts: u"&Open" gives 'O', u"a&&b" gives '&', and a trailing "&" gives 0.
  return mark == std::u16string::npos || mark + 1 >= caption.size() ? 0 : caption[mark + 1];
}

}  // namespace

ElementHandle MenuItem::Create(Hwnd window, const QRectF& bounds, MenuItemRecord record, bool visible) {
  // A row that is already live keeps its old record and answers its existing handle.
  if (IsLive()) return Handle();
  // Without a host nothing is stored and the record argument is discarded.
  if (HostOf(window) == nullptr) return 0;
  record_ = std::move(record);
  StringFormatObject format;
  format.Create(kFormatNoWrap);
  format.Align(kAlignNear);
  format.Trimming(kTrimmingEllipsisCharacter);
  format.HotkeyPrefix(kHotkeyShow);
  // The row keeps only the format's handle for its caption drawing: no wrapping, near alignment,
  // and an ellipsis when the caption is wider than its rect.
  format_ = format.Handle();
  state_ = kMenuItemRest;
  ElementOptions options;
  options.visible = visible;
  options.focusable = true;
  options.transitionPeriod = 0;
  return ExElement::Create(window, bounds, kKindMenuItem, options);
}

LResult MenuItem::HandleMessage(std::uint32_t code, WParam, LParam) {
  switch (code) {
    case WM_CREATE:
      // Registers the caption's access key under this row's handle. WM_DESTROY resets it to 0 so
      // the window no longer routes that key here.
      SendMessage(Window(), EXM_SETMNEMONIC, Handle().Value(), AccessKeyOf(record_.text));
      Draw(kMenuItemRest);
      break;
    case WM_PAINT:
      Draw(state_);
      break;
    case WM_DESTROY:
      // Stops a pending open or close timer, which would otherwise call SubMenuTimer on a
      // destroyed row.
      KillTimer(Window(), Handle().Value());
      SendMessage(Window(), EXM_SETMNEMONIC, Handle().Value(), 0);
      record_ = {};
      break;
    case EXM_MOUSEENTER:
      if (ExHostWindow* host = Host()) {
        // The entry kept highlighted for its open sub-menu lets go, unless the pointer came back onto it.
        if (const ElementHandle focused = host->Focus(); focused != 0 && focused != Handle()) {
          host->Input().DropFocus();
          SendEventTo(focused, EXM_MOUSELEAVE, 0, 0);
        }
      }
      Draw(kMenuItemHighlighted);
      // Every pointer entry re-arms the open timer. WM_TIMER kills it before acting, so it fires
      // once per arming.
      SetTimer(Window(), Handle().Value(), kOpenDelay);
      break;
    case EXM_MOUSELEAVE:
      Draw(kMenuItemRest);
      break;
    case WM_TIMER:
      KillTimer(Window(), Handle().Value());
      // Not immediate: if this closes a sub-menu, the reopen check comes back through a 300 ms
      // timer.
      SubMenuTimer(false);
      break;
    case EXM_CLICK:
      if (IsDisabled()) break;
      if (record_.kind == MenuItemKind::kSubMenu) {
        // SubMenuTimer opens a sub-menu only for the host's hovered element. Marking this row
        // hovered lets a click that did not come from the pointer, such as one sent by Act, still
        // open it.
        if (ExHostWindow* host = Host()) host->Input().SetHover(Handle());
        SubMenuTimer(true);
      } else if (record_.kind == MenuItemKind::kCommand) {
        // Separators fall through here and do nothing on a click.
        Choose();
      }
      break;
    default:
      break;
  }
  return -1;
}

void MenuItem::Choose() {
  // A copy: the owner's answer may close the chain, and this row with it, before the routine returns.
  const MenuItemRecord entry = record_;
  // Copies the entry first, then hides this popup. Through kPropMenuHost (which the first popup
  // sets to itself) it finds the chain's first popup, that popup's parent (the owner) and the
  // element handle stored when the chain opened. It returns focus to the owner and posts a close
  // to the first popup. Only then does it notify the owner or run the routine.
  ShowWindow(Window(), SW_HIDE);
  const auto first = static_cast<Hwnd>(GetProp(Window(), kPropMenuHost));
  const Hwnd owner = GetParent(first);
  const LParam event = GetProp(first, kPropMenuEvent);
  platform::SetFocus(owner);
  // Posted rather than sent, so the chain closes from the message loop after this method has
  // returned.
  PostMessage(first, WM_CLOSE, 0, 0);
  if (entry.notify) {
    // The lparam carries the owner's element that was under the pointer when the menu opened.
    SendMessage(owner, WM_COMMAND, static_cast<WParam>(entry.command), event);
  } else if (entry.routine) {
    entry.routine();
  }
}

MenuItemRecord MenuItem::Record(std::optional<MenuItemRecord> record) {
  // With a record: it is stored, and only a live row re-registers its access key and repaints.
  // Either way a copy is returned.
  if (record) {
    record_ = std::move(*record);
    if (IsLive()) {
      SendMessage(Window(), EXM_SETMNEMONIC, Handle().Value(), AccessKeyOf(record_.text));
      Draw(state_);
    }
  }
  return record_;
}

void MenuItem::SubMenuTimer(bool immediate) {
  ExHostWindow* host = Host();
  if (host == nullptr) return;
  const Hwnd popup = Window();
  // Set on this popup by a sub-menu when it joins the chain, and removed here when that sub-menu
  // is closed.
  const auto sub = static_cast<Hwnd>(GetProp(popup, kPropMenuSub));
  if (IsWindow(sub)) {
    // The row of this popup whose sub-menu is open.
    const ElementHandle active(static_cast<std::uintptr_t>(GetProp(popup, kPropMenuActive)));
    const Point pointer = GetCursorPos();
    if (WindowFromPoint(pointer) == sub) {
      // The pointer went on into the sub-menu: its entry shows highlighted again.
      if (active != 0) {
        // Giving focus back to the opening row keeps it highlighted through PaintContent's
        // keptOpen, even though the leave event resets its own look to rest.
        host->SetFocus(active, false);
        SendEventTo(active, EXM_MOUSELEAVE, 0, 0);
      }
      return;
    }
    const Point inside = ScreenToClient(popup, pointer);
    // The pointer is back on the opening row, so the sub-menu stays open.
    if (host->HitTest(inside.x, inside.y) == active) return;
    platform::SetFocus(popup);
    RemoveProp(popup, kPropMenuSub);
    PostMessage(sub, WM_CLOSE, 0, 0);
    // With kPropMenuSub removed, the recursive call skips the close branch and goes straight to
    // the open check. Otherwise the 300 ms timer brings this row back here.
    if (immediate) {
      SubMenuTimer(false);
    } else {
      SetTimer(popup, Handle().Value(), kCloseDelay);
    }
    return;
  }
  // Opens only when this row is still the hovered entry, is a sub-menu entry and has a menu to
  // show.
  if (host->Hover() != Handle() || record_.kind != MenuItemKind::kSubMenu || record_.subMenu == nullptr) return;
  // PopupMenu::Show places the sub-menu beside the host's focused element, so the focus must move
  // here first.
  host->SetFocus(Handle(), false);
  Draw(kMenuItemRest);
  SetProp(popup, kPropMenuActive, static_cast<std::intptr_t>(Handle().Value()));
  PopupMenu* const subMenu = record_.subMenu;
  // Blocks in the sub-menu's loop until it closes, which may also close this popup when a command
  // was chosen there.
  subMenu->ShowSubMenu(popup);
  // Closed by Escape or by the pointer moving on, the sub-menu leaves this popup open: it takes the keyboard back,
  // unless another sub-menu has opened meanwhile.
  if (IsWindow(popup) && IsWindowVisible(popup) && !IsWindow(static_cast<Hwnd>(GetProp(popup, kPropMenuSub)))) {
    platform::SetFocus(popup);
  }
}

void MenuItem::Draw(int state) {
  // True only on the change into highlighted, so repeated pointer entries do not announce again.
  const bool highlighted = state == kMenuItemHighlighted && state_ != kMenuItemHighlighted;
  state_ = state;
  Paint();
  // The highlighted entry is where a tool's reading is, as the focus is elsewhere.
  if (highlighted) Announce(QAccessible::Focus);
}

AccessibleInfo MenuItem::Describe() const {
  AccessibleInfo info = ExElement::Describe();
  // Separators return before the state flags are set, so they keep whatever the base description
  // gave.
  info.name = CaptionWithoutMarks(record_.text);
  switch (record_.kind) {
    case MenuItemKind::kSeparator:
      info.role = QAccessible::Separator;
      return info;
    case MenuItemKind::kSubMenu:
      info.role = QAccessible::MenuItem;
      info.state.hasPopup = true;
      info.actions = QStringList{QAccessibleActionInterface::showMenuAction()};
      break;
    case MenuItemKind::kCommand:
      info.role = QAccessible::MenuItem;
      info.actions = QStringList{QAccessibleActionInterface::pressAction()};
      break;
  }
  // An entry is reported as checkable only while it is checked.
  info.state.checkable = record_.state == kMenuItemChecked;
  info.state.checked = record_.state == kMenuItemChecked;
  info.state.disabled = record_.state == kMenuItemDisabled;
  // Follows the row's look, not the host's focus.
  info.state.focused = state_ == kMenuItemHighlighted;
  return info;
}

bool MenuItem::Act(const QString& action) {
  const bool fits = record_.kind == MenuItemKind::kSubMenu ? action == QAccessibleActionInterface::showMenuAction()
                                                           : action == QAccessibleActionInterface::pressAction();
  if (!fits || record_.state == kMenuItemDisabled) return false;
  // Goes through the same EXM_CLICK path as a pointer click, so opening a sub-menu and choosing a
  // command behave the same.
  SendEvent(EXM_CLICK, 0, 0);
  return true;
}

void MenuItem::PaintContent(ElementPaintContext& context) {
  if (record_.kind == MenuItemKind::kSeparator) {
    DrawLineColored(*context.painter, ToArgb(0xCCC3B7), 0, 1, static_cast<float>(context.rect.width() - 3), 1);
    return;
  }
  const ExHostWindow* host = Host();
  // A sub-menu entry that holds the host's focus (its sub-menu is open) paints highlighted even
  // after the pointer has left it.
  const bool keptOpen = record_.kind == MenuItemKind::kSubMenu && host != nullptr && host->Focus() == Handle();
  PaintEntry(context, state_ == kMenuItemHighlighted || keptOpen);
}

void MenuItem::PaintEntry(ElementPaintContext& context, bool highlighted) {
  QPainter& painter = *context.painter;
  const QRectF& r = context.rect;
  if (highlighted) {
    // The fill stops one pixel short of the right and bottom edges, inside the border drawn next.
    painter.fillRect(QRectF(0, 0, r.width() - 1, r.height() - 1), ColorFromArgb(record_.hoverColor));
    DrawBorder(painter, r, Fainter(record_.hoverColor, 0.82));
  }

  TextStyle style;
  style.font = Framework::DefaultFont();
  const bool subMenu = record_.kind == MenuItemKind::kSubMenu;
  // Centres one text line vertically. With a 22 pixel row and, for example, a 16 pixel line: (22 −
  // 16) / 2 + 1 = 4.
  const int drop = static_cast<int>((r.height() - style.LineHeight()) / 2 + 1);
  // The caption starts 30 pixels in, past the 20 pixel icon box at x = 2, and a sub-menu entry
  // keeps 12 pixels at the right for its arrow.
  const QRectF caption(r.x() + kCaptionLeft, r.y() + drop, r.width() - kCaptionLeft - (subMenu ? kArrowRoom : 0),
                       r.height() - drop);
  DrawTextWithEffect(painter, caption, record_.text, style.font, highlighted ? ToArgb(kWhite, 240) : record_.textColor,
                     format_, record_.effect, record_.effectColor);

  if (subMenu) {
    // The triangle points right. Its tip is 5 pixels from the right edge, and it is 3 pixels wide
    // and 7 tall.
    const QPointF tip(r.width() - 5, r.height() / 2 - 1);
    const QPolygonF arrow({tip, QPointF(r.width() - 8, tip.y() - 3.5), QPointF(r.width() - 8, tip.y() + 3.5)});
    const std::uint32_t colour = highlighted ? ToArgb(kWhite, 230) : ToArgb(kBlack, 120);
    const ShapeScope shapes(painter);
    painter.setBrush(ColorFromArgb(colour));
    painter.setPen(QPen(ColorFromArgb(Fainter(colour, 0.8)), 1));
    painter.drawPolygon(arrow);
  }

  // A checked entry shows the built-in check mark in place of its own icon. An empty icon loads no
  // image, so nothing is drawn.
  const Image icon = record_.state == kMenuItemChecked ? LoadImageFromMemory(assets::MenuCheckMark(), true, false)
                                                       : LoadImageFromMemory(record_.icon, false, false);
  if (icon) {
    // Restores the painter's clip once the icon is drawn.
    const PainterState saved(painter);
    painter.setClipRect(kIconBox);
    DrawImagePart(painter, icon, kIconBox);
  }
}

}  // namespace qingli::ui
