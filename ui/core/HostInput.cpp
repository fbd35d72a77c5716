// The host's input: hit-testing, hover, press and capture, clicks and double clicks, dragging and sizing the
// borderless window, keyboard focus with Tab, Enter and Space, Alt mnemonics, and the tooltip that follows the
// element under the mouse.
#include <cctype>

#include "ui/core/CaptionParts.h"
#include "ui/core/HostWindow.h"
#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"

namespace qingli::ui {

using namespace platform;

namespace {

int KindOf(ElementHandle handle) {
  const ExElement* element = FindElementByHandle(handle);
  return element != nullptr ? element->Kind() : 0;
}

bool Usable(const ExElement* element) {
  return element != nullptr && element->IsVisible() && !element->IsDisabled();
}

// The deepest usable element at (x, y) in the chain that ends at `last`, walking from the top.
ElementHandle HitChain(ElementHandle last, double x, double y) {
  for (ElementHandle handle = last; const ExElement* element = FindElementByHandle(handle);
       handle = element->PrevSibling()) {
    if (!Usable(element) || !PointInRect(element->Bounds(), x, y)) continue;
    const ElementHandle child = HitChain(element->LastChild(), x, y);
    return child != 0 ? child : handle;
  }
  return 0;
}

// The border zone of (x, y) in a window of `size`: its WMSZ_* code and cursor, code 0 inside.
struct Zone {
  int code = 0;
  int cursor = 0;
};
Zone BorderZone(int x, int y, QSize size) {
  const int width = size.width();
  const int height = size.height();
  if (y < 8 && x < 10) return {4, IDC_SIZENWSE};
  if (y < 8 && width - x < 10) return {5, IDC_SIZENESW};
  if (y < 8) return {3, IDC_SIZENS};
  if (height - y < 10 && x < 10) return {7, IDC_SIZENESW};
  if (height - y < 10 && width - x < 10) return {8, IDC_SIZENWSE};
  if (height - y < 10) return {6, IDC_SIZENS};
  if (x < 8) return {1, IDC_SIZEWE};
  if (width - x < 10) return {2, IDC_SIZEWE};
  return {};
}

}  // namespace

void ExHostWindow::CallRoutine(const HostElementRoutine& routine, ElementHandle element, WParam wParam, LParam lParam,
                               int kind) const {
  if (routine) routine(window_, element, wParam, lParam, kind);
}

ElementHandle ExHostWindow::HitTest(double x, double y) const { return HitChain(lastTop_, x, y); }

void ExHostWindow::MouseEnter(ElementHandle element, ElementHandle from, WParam wParam, LParam lParam) {
  DispatchEvent(element, EXM_MOUSEENTER, wParam, static_cast<LParam>(from));
  // Onto empty space too: the routine then hears element 0.
  CallRoutine(onMouseEnter_, element, wParam, lParam, KindOf(element));
  SetTooltip(element);
}

void ExHostWindow::ToggleMaximize() {
  PostMessage(window_, WM_SYSCOMMAND, IsZoomed(window_) ? SC_RESTORE : SC_MAXIMIZE, 0);
  SendMessage(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

bool ExHostWindow::ResizeBorderTest(std::uint32_t message, LParam lParam) {
  if (!resizable_ || pressing_ || (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN) || IsZoomed(window_)) {
    return false;
  }
  const Zone zone = BorderZone(XFromLParam(lParam), YFromLParam(lParam), size_);
  if (zone.code == 0) return false;
  platform::SetCursor(window_, zone.cursor);
  if (hover_ != 0) DispatchEvent(std::exchange(hover_, 0), EXM_MOUSELEAVE, 0, 0);
  if (message == WM_LBUTTONDOWN) SendMessage(window_, WM_SYSCOMMAND, SC_SIZE + static_cast<WParam>(zone.code), 0);
  return true;
}

void ExHostWindow::OnMouse(std::uint32_t message, WParam wParam, LParam lParam) {
  if (frozen_ || ResizeBorderTest(message, lParam)) return;
  const int x = XFromLParam(lParam);
  const int y = YFromLParam(lParam);
  // Element code gets the whole event: the numbered one below loses the key state where it carries the pressed
  // element's handle or the double-click mark.
  const bool marked = message == WM_LBUTTONDOWN && wParam == kDoubleClickMark;
  const MouseEvent event(message, QPointF(x, y), marked ? doubleClickKeys_ : wParam, marked);

  if (pressing_) {
    // The pressed element hears the mouse until the button comes up.
    DispatchInput(pressed_, event, message, static_cast<WParam>(pressed_), lParam);
    if (message != WM_LBUTTONUP) return;
    CallRoutine(onLeftUp_, 0, wParam, lParam, 0);
    ReleaseCapture();
    const ElementHandle under = HitTest(x, y);
    if (under == pressed_) {
      DispatchEvent(under, EXM_CLICK, static_cast<WParam>(under), lParam);
      CallRoutine(onClick_, under, wParam, lParam, KindOf(under));
    } else if (const ExElement* pressed = FindElementByHandle(pressed_); pressed != nullptr && pressed->IsVisible()) {
      DispatchEvent(pressed_, EXM_MOUSELEAVE, wParam, static_cast<LParam>(under));
      CallRoutine(onMouseLeave_, pressed_, wParam, lParam, KindOf(hover_));
      MouseEnter(under, pressed_, wParam, lParam);
    }
    pressing_ = false;
    pressed_ = 0;
    hover_ = under;
    return;
  }

  const ElementHandle under = HitTest(x, y);
  if (const ExElement* hovered = FindElementByHandle(hover_);
      hovered != nullptr && hover_ != under && hovered->IsVisible()) {
    DispatchEvent(hover_, EXM_MOUSELEAVE, wParam, static_cast<LParam>(under));
    CallRoutine(onMouseLeave_, hover_, wParam, lParam, KindOf(hover_));
  }

  if (message == WM_LBUTTONDOWN) {
    const bool doubleClick = wParam == kDoubleClickMark;
    // The window takes the keyboard.
    if (const Hwnd focused = GetFocus(); focused != window_) {
      if (focused != 0) SendMessage(focused, WM_KILLFOCUS, static_cast<WParam>(window_), 0);
      platform::SetFocus(window_);
    }
    ExElement* element = FindElementByHandle(under);
    if (element != nullptr &&
        (DispatchEvent(under, EXM_WANTPRESS, 0, 0) != -1 || element->IsFocusable())) {
      CallRoutine(onPress_, under, wParam, lParam, element->Kind());
      pressing_ = true;
      pressed_ = under;
      if (element->IsFocusable() && focus_ != under) {
        const ElementHandle old = std::exchange(focus_, under);
        keyboardFocus_ = 0;
        DispatchEvent(old, EXM_KILLFOCUS, wParam, static_cast<LParam>(under));
        CallRoutine(onBlur_, old, wParam, lParam, KindOf(old));  // element 0 when nothing had the focus
        DispatchEvent(under, EXM_SETFOCUS, wParam, static_cast<LParam>(old));
        CallRoutine(onFocus_, under, wParam, lParam, element->Kind());
      }
      if (doubleClick) CallRoutine(onDoubleClick_, under, wParam, lParam, element->Kind());
      SetCapture(window_);
    } else if (doubleClick && titleElement_ && under == titleElement_->Handle() &&
               (styleFlags_ & kStyleTitle) && (styleFlags_ & kStyleMaximize)) {
      ToggleMaximize();
    }
    if (under != 0 && !pressing_ && dragAnywhere_) {
      SendMessage(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    } else if (under == 0) {
      if (doubleClick && y < 30 && (styleFlags_ & kStyleMaximize)) {
        ToggleMaximize();
      } else if (!doubleClick && dragAnywhere_) {
        SendMessage(window_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      }
    }
  } else if (message == WM_RBUTTONDOWN) {
    CallRoutine(onRightDown_, under, wParam, lParam, KindOf(under));
  } else if (message == WM_RBUTTONUP) {
    CallRoutine(onRightUp_, under, wParam, lParam, KindOf(under));
  } else if (message == WM_MOUSEMOVE && under != hover_) {
    MouseEnter(under, hover_, wParam, lParam);
  }
  DispatchInput(under, event, message, wParam, lParam);
  hover_ = under;
}

void ExHostWindow::SetFocus(ElementHandle element, bool byKeyboard) {
  const ExElement* target = FindElementByHandle(element);
  if (!Usable(target) || !target->IsFocusable() || target->Kind() == kKindCaptionButton ||
      element == focus_) {
    return;
  }
  const ElementHandle old = std::exchange(focus_, element);
  keyboardFocus_ = 0;
  SendEventTo(old, EXM_KILLFOCUS, 0, static_cast<LParam>(element));
  if (byKeyboard) keyboardFocus_ = element;
  SendEventTo(element, EXM_SETFOCUS, 0, static_cast<LParam>(old));
}

void ExHostWindow::OnKeyDown(WParam key, LParam lParam) {
  if (DispatchEvent(focus_, WM_KEYDOWN, key, lParam) != -1 && focus_ != 0) return;
  if (key == static_cast<WParam>(VK_TAB)) {
    // From the focus's top-level ancestor (or the first element) to the next usable one, wrapping once round.
    ElementHandle start = focus_ != 0 ? focus_ : firstTop_;
    while (const ExElement* element = FindElementByHandle(start)) {
      if (element->Parent() == 0) break;
      start = element->Parent();
    }
    const ExElement* from = FindElementByHandle(start);
    if (from == nullptr) return;
    ElementHandle candidate = from->NextSibling() != 0 ? from->NextSibling() : firstTop_;
    while (const ExElement* element = FindElementByHandle(candidate)) {
      if (Usable(element) && element->IsFocusable() && element->Kind() != kKindCaptionButton) {
        if (candidate != focus_) SetFocus(candidate, true);
        return;
      }
      if (candidate == start) return;  // once round without one
      candidate = element->NextSibling() != 0 ? element->NextSibling() : firstTop_;
    }
    return;
  }
  if (key == static_cast<WParam>(VK_RETURN) || key == static_cast<WParam>(VK_SPACE)) {
    const ExElement* focused = FindElementByHandle(focus_);
    if (!Usable(focused)) return;
    DispatchEvent(focus_, EXM_CLICK, 0, 0);
    CallRoutine(onClick_, focus_, 0, 0, focused->Kind());
  }
}

int ExHostWindow::OnSysChar(WParam character, LParam lParam) {
  DispatchEvent(focus_, WM_SYSCHAR, character, lParam);
  const auto fold = [](WParam c) { return c < 128 ? static_cast<WParam>(std::tolower(static_cast<int>(c))) : c; };
  for (const auto& [handle, mnemonic] : mnemonics_) {
    const ExElement* element = FindElementByHandle(handle);
    if (fold(static_cast<WParam>(mnemonic)) != fold(character) || !Usable(element)) continue;
    DispatchEvent(handle, EXM_CLICK, 0, 0);
    CallRoutine(onClick_, handle, character, lParam, element->Kind());
    return 1;
  }
  return 0;
}

void ExHostWindow::SetTooltip(ElementHandle element, std::optional<std::string> text) {
  ExElement* target = FindElementByHandle(element);
  if (target == nullptr) return;
  const std::string tip = text.value_or(target->Tooltip());
  const QRectF& bounds = target->Bounds();
  SetTooltipTool(window_,
                 {static_cast<int>(bounds.x()), static_cast<int>(bounds.y()), static_cast<int>(bounds.width()),
                  static_cast<int>(bounds.height())},
                 tip);
}

}  // namespace qingli::ui
