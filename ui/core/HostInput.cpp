/*
 * Turns the host window's mouse and keyboard messages into element events and host routine calls.
 * OnMouse does most of the work. It lets ResizeBorderTest claim moves and presses near the edges,
 * then hit-tests the element tree with HitChain and moves the hover with a leave and an enter. A
 * left press makes the element the pressed one, with the mouse captured until the left button
 * comes up, which turns it into a click or a leave. The focus, hover, pressed and keyboard-focus
 * handles are shared by every handler; ElementGone and Clear reset them so no handler keeps a
 * handle whose element was destroyed. Tab walks the top-level elements, Alt characters match the
 * mnemonic list, and Return or Space click the focus.
 */
#include "ui/core/HostInput.h"

#include <algorithm>
#include <cctype>

#include "ui/core/HostWindow.h"
#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"

namespace qingli::ui {

using namespace platform;

namespace {

// Returns the element's kind, or 0 when no element is found for the handle, so a routine always
// gets some kind.
int KindOf(ElementHandle handle) {
  const ExElement* element = FindElementByHandle(handle);
  return element != nullptr ? element->Kind() : 0;
}

// Only visible, enabled elements take hits, focus, clicks and mnemonics. A null pointer counts as
// unusable, so callers can pass a lookup that found nothing straight in.
bool Usable(const ExElement* element) { return element != nullptr && element->IsVisible() && !element->IsDisabled(); }

// The deepest usable element at (x, y) in the chain that ends at `last`, walking from the top.
ElementHandle HitChain(ElementHandle last, double x, double y) {
  // Walks the siblings backwards from the last one, so the first usable element that contains the
  // point is the one on top. On a hit it recurses into that element's children, starting from the
  // last child, and returns the deepest hit, or the element itself when no child is hit. The walk
  // stops when a handle finds no element.
  for (ElementHandle handle = last; const ExElement* element = FindElementByHandle(handle);
       handle = element->PrevSibling()) {
    if (!Usable(element) || !PointInRect(element->Bounds(), x, y)) continue;
    const ElementHandle child = HitChain(element->LastChild(), x, y);
    return child != 0 ? child : handle;
  }
  // 0 means nothing usable is under the point in this chain, and it is also the answer for an
  // empty chain.
  return 0;
}

// The border zone of (x, y) in a window of `size`: its WMSZ_* code and cursor, code 0 inside.
struct Zone {
  int code = 0;
  int cursor = 0;
};
// Corners are checked before edges, so a point inside two bands gets the diagonal. In an 800x600
// window, (5, 3) gives code 4 (top-left) and (795, 595) gives code 8 (bottom-right). The top and
// left bands are 8 pixels wide, the bottom and right bands 10.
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

// Every host routine is optional: an unset one is skipped. Each call gets the host's window as its
// first argument.
void HostInput::CallRoutine(const HostElementRoutine& routine, ElementHandle element, WParam wParam, LParam lParam,
                            int kind) const {
  if (routine) routine(host_.Window(), element, wParam, lParam, kind);
}

// Hit-tests from the last top-level element. 0 means no usable element is under the point, which
// the mouse code treats as the window's empty space.
ElementHandle HostInput::HitTest(double x, double y) const { return HitChain(host_.TopLevel().last, x, y); }

// Runs in this order: the element's EXM_MOUSEENTER (whose lParam carries the handle the mouse came
// from), then the host routine, then the window's tooltip is moved onto the element.
void HostInput::MouseEnter(ElementHandle element, ElementHandle from, WParam wParam, LParam lParam) {
  DispatchEvent(element, EXM_MOUSEENTER, wParam, static_cast<LParam>(from.Value()));
  // Onto empty space too: the routine then hears element 0.
  CallRoutine(routines_.mouseEnter, element, wParam, lParam, KindOf(element));
  // For empty space SetTooltip finds no element and returns early, so the tooltip keeps its
  // previous bounds.
  SetTooltip(element);
}

// The restore or maximize is posted, so it runs after this handler. The caption press is sent
// straight away, in the same way the window's dragging sends it.
void HostInput::ToggleMaximize() {
  PostMessage(host_.Window(), WM_SYSCOMMAND, IsZoomed(host_.Window()) ? SC_RESTORE : SC_MAXIMIZE, 0);
  SendMessage(host_.Window(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

// Claims the message only when the window is resizable, not maximized and not holding a press, and
// only for a move or a left press. Anything else falls through to the element code.
bool HostInput::ResizeBorderTest(std::uint32_t message, LParam lParam) {
  if (!resizable_ || pressing_ || (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN) || IsZoomed(host_.Window())) {
    return false;
  }
  const Zone zone = BorderZone(XFromLParam(lParam), YFromLParam(lParam), host_.Size());
  if (zone.code == 0) return false;
  platform::SetCursor(host_.Window(), zone.cursor);
  // Over the border no element is hovered. The old hover hears its leave and hover_ becomes 0, so
  // the next move back inside sends a fresh enter.
  if (hover_ != 0) DispatchEvent(std::exchange(hover_, ElementHandle()), EXM_MOUSELEAVE, 0, 0);
  // A left press starts the system's sizing. SC_SIZE plus the zone code (1 to 8) picks the edge or
  // corner to drag.
  if (message == WM_LBUTTONDOWN)
    SendMessage(host_.Window(), WM_SYSCOMMAND, SC_SIZE + static_cast<WParam>(zone.code), 0);
  return true;
}

void HostInput::OnMouse(std::uint32_t message, WParam wParam, LParam lParam) {
  // While the host is frozen the elements hear no mouse message. A move or press that the border
  // test claimed does not reach them either.
  if (host_.Frozen() || ResizeBorderTest(message, lParam)) return;
  const int x = XFromLParam(lParam);
  const int y = YFromLParam(lParam);
  // Element code gets the whole event: the numbered one below loses the key state where it carries the pressed
  // element's handle or the double-click mark.
  const bool marked = message == WM_LBUTTONDOWN && wParam == kDoubleClickMark;
  // A marked press is the one OnDoubleClick sends. Its event gets the key state saved there,
  // because wParam carries the mark instead.
  const MouseEvent event(message, QPointF(x, y), marked ? doubleClickKeys_ : wParam, marked);

  if (pressing_) {
    // The pressed element hears the mouse until the button comes up.
    DispatchInput(pressed_, event, message, pressed_.Value(), lParam);
    // Only the left button-up ends a press. Moves and right-button messages stop here, so neither
    // the hover nor any routine changes while the button is held.
    if (message != WM_LBUTTONUP) return;
    // The leftUp routine hears element 0 and kind 0, whatever element was pressed.
    CallRoutine(routines_.leftUp, 0, wParam, lParam, 0);
    ReleaseCapture();
    const ElementHandle under = HitTest(x, y);
    // Releasing over the pressed element is a click. Releasing elsewhere gives the pressed element
    // a leave and the element under the mouse an enter, but only if the pressed element still
    // exists and is visible. In both cases the press ends and the hover becomes the element under
    // the mouse.
    if (under == pressed_) {
      DispatchEvent(under, EXM_CLICK, under.Value(), lParam);
      CallRoutine(routines_.click, under, wParam, lParam, KindOf(under));
    } else if (const ExElement* pressed = FindElementByHandle(pressed_); pressed != nullptr && pressed->IsVisible()) {
      DispatchEvent(pressed_, EXM_MOUSELEAVE, wParam, static_cast<LParam>(under.Value()));
      CallRoutine(routines_.mouseLeave, pressed_, wParam, lParam, KindOf(hover_));
      MouseEnter(under, pressed_, wParam, lParam);
    }
    pressing_ = false;
    pressed_ = 0;
    hover_ = under;
    return;
  }

  // With no press held, the old hover hears its leave only when it still exists, is visible and is
  // not the element now under the mouse.
  const ElementHandle under = HitTest(x, y);
  if (const ExElement* hovered = FindElementByHandle(hover_);
      hovered != nullptr && hover_ != under && hovered->IsVisible()) {
    DispatchEvent(hover_, EXM_MOUSELEAVE, wParam, static_cast<LParam>(under.Value()));
    CallRoutine(routines_.mouseLeave, hover_, wParam, lParam, KindOf(hover_));
  }

  // On a left press the window takes the keyboard first. The element under the mouse becomes the
  // pressed one if it answers EXM_WANTPRESS with anything but -1 or if it can take the focus.
  if (message == WM_LBUTTONDOWN) {
    const bool doubleClick = wParam == kDoubleClickMark;
    // The window takes the keyboard.
    if (const Hwnd focused = GetFocus(); focused != host_.Window()) {
      if (focused != 0) SendMessage(focused, WM_KILLFOCUS, static_cast<WParam>(host_.Window()), 0);
      platform::SetFocus(host_.Window());
    }
    ExElement* element = FindElementByHandle(under);
    if (element != nullptr && (DispatchEvent(under, EXM_WANTPRESS, 0, 0) != -1 || element->IsFocusable())) {
      CallRoutine(routines_.press, under, wParam, lParam, element->Kind());
      pressing_ = true;
      pressed_ = under;
      // The focus moves before the doubleClick routine runs and before the mouse is captured. The
      // old focus hears EXM_KILLFOCUS and the blur routine runs, then the new focus hears
      // EXM_SETFOCUS and the focus routine runs. A press always clears the keyboard-focus mark.
      if (element->IsFocusable() && focus_ != under) {
        const ElementHandle old = std::exchange(focus_, under);
        keyboardFocus_ = 0;
        DispatchEvent(old, EXM_KILLFOCUS, wParam, static_cast<LParam>(under.Value()));
        CallRoutine(routines_.blur, old, wParam, lParam, KindOf(old));  // element 0 when nothing had the focus
        DispatchEvent(under, EXM_SETFOCUS, wParam, static_cast<LParam>(old.Value()));
        CallRoutine(routines_.focus, under, wParam, lParam, element->Kind());
      }
      if (doubleClick) CallRoutine(routines_.doubleClick, under, wParam, lParam, element->Kind());
      SetCapture(host_.Window());
    } else if (doubleClick && under != 0 && under == host_.Caption().TitleHandle() &&
               Has(host_.StyleFlags(), HostStyle::kTitle) && Has(host_.StyleFlags(), HostStyle::kMaximize)) {
      // A double click on the caption's title element toggles maximize, but only when the style
      // flags have both a title and a maximize button.
      ToggleMaximize();
    }
    // If an element was hit but not pressed (it wanted neither the press nor the focus), the press
    // drags the window when dragAnywhere_ is on. On empty space, a double click in the top 30
    // pixels toggles maximize and a single press drags. A double click lower down on empty space
    // does nothing here.
    if (under != 0 && !pressing_ && dragAnywhere_) {
      SendMessage(host_.Window(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    } else if (under == 0) {
      if (doubleClick && y < 30 && Has(host_.StyleFlags(), HostStyle::kMaximize)) {
        ToggleMaximize();
      } else if (!doubleClick && dragAnywhere_) {
        SendMessage(host_.Window(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
      }
    }
  } else if (message == WM_RBUTTONDOWN) {
    // Right-button messages only call routines here; the element hears them through DispatchInput
    // below.
    CallRoutine(routines_.rightDown, under, wParam, lParam, KindOf(under));
  } else if (message == WM_RBUTTONUP) {
    CallRoutine(routines_.rightUp, under, wParam, lParam, KindOf(under));
  } else if (message == WM_MOUSEMOVE && under != hover_) {
    MouseEnter(under, hover_, wParam, lParam);
  }
  // Every message that no held press took reaches the element under the mouse, or handle 0. hover_
  // changes only after that, so everything above still sees the previous hover.
  DispatchInput(under, event, message, wParam, lParam);
  hover_ = under;
}

// Sets the focus from code. It refuses unusable elements, elements that cannot take the focus,
// caption buttons and the current focus. Unlike a press, it sends the events with SendEventTo and
// calls no blur or focus routine.
void HostInput::SetFocus(ElementHandle element, bool byKeyboard) {
  const ExElement* target = FindElementByHandle(element);
  if (!Usable(target) || !target->IsFocusable() || target->Kind() == kKindCaptionButton || element == focus_) {
    return;
  }
  const ElementHandle old = std::exchange(focus_, element);
  keyboardFocus_ = 0;
  SendEventTo(old, EXM_KILLFOCUS, 0, static_cast<LParam>(element.Value()));
  // keyboardFocus_ is cleared before the old focus hears its kill and set only afterwards, so the
  // new element already counts as keyboard-focused when it hears EXM_SETFOCUS.
  if (byKeyboard) keyboardFocus_ = element;
  SendEventTo(element, EXM_SETFOCUS, 0, static_cast<LParam>(old.Value()));
  // The accessibility focus event goes out only if the element is still the focus after handling
  // its own EXM_SETFOCUS.
  if (ExElement* focused = FindElementByHandle(focus_); focused != nullptr && focus_ == element) {
    focused->Announce(QAccessible::Focus);
  }
}

void HostInput::OnKeyDown(WParam key, LParam lParam) {
  // The focus gets the key first. Any answer but -1 consumes the key, but only when something is
  // focused, so with no focus Tab, Return and Space still work.
  if (DispatchEvent(focus_, WM_KEYDOWN, key, lParam) != -1 && focus_ != 0) return;
  if (key == static_cast<WParam>(VK_TAB)) {
    // From the focus's top-level ancestor (or the first element) to the next usable one, wrapping once round.
    ElementHandle start = focus_ != 0 ? focus_ : host_.TopLevel().first;
    // Climbs to the top-level ancestor, so Tab moves only between top-level elements.
    while (const ExElement* element = FindElementByHandle(start)) {
      if (element->Parent() == 0) break;
      start = element->Parent();
    }
    const ExElement* from = FindElementByHandle(start);
    if (from == nullptr) return;
    // Starts from the sibling after that ancestor and wraps to the first top-level element at the
    // end of the chain. Example: with top-level A, B and C and the focus inside B, it tries C,
    // then A, then B itself, and gives up after B.
    ElementHandle candidate = from->NextSibling() != 0 ? from->NextSibling() : host_.TopLevel().first;
    while (const ExElement* element = FindElementByHandle(candidate)) {
      if (Usable(element) && element->IsFocusable() && element->Kind() != kKindCaptionButton) {
        // A candidate that is already the focus ends the walk without changing anything.
        if (candidate != focus_) SetFocus(candidate, true);
        return;
      }
      if (candidate == start) return;  // once round without one
      candidate = element->NextSibling() != 0 ? element->NextSibling() : host_.TopLevel().first;
    }
    return;
  }
  // Return and Space click the focus; Click returns false and does nothing when the focus is not
  // usable.
  if (key == static_cast<WParam>(VK_RETURN) || key == static_cast<WParam>(VK_SPACE)) Click(focus_);
}

// Skips the hit test and the press state. The element's EXM_CLICK carries no arguments, while the
// routine gets the caller's wParam and lParam.
bool HostInput::Click(ElementHandle element, WParam wParam, LParam lParam) {
  const ExElement* target = FindElementByHandle(element);
  if (!Usable(target)) return false;
  DispatchEvent(element, EXM_CLICK, 0, 0);
  CallRoutine(routines_.click, element, wParam, lParam, target->Kind());
  return true;
}

// The focus always hears the Alt character first. Then the first mnemonic whose character matches
// and whose element is usable gets a click, and 1 is returned so the window procedure does not
// pass the message on. ASCII is compared without case, so mnemonic 'F' matches Alt+f; characters
// from 128 up must match exactly.
int HostInput::OnSysChar(WParam character, LParam lParam) {
  DispatchEvent(focus_, WM_SYSCHAR, character, lParam);
  const auto fold = [](WParam c) { return c < 128 ? static_cast<WParam>(std::tolower(static_cast<int>(c))) : c; };
  for (const auto& [handle, mnemonic] : mnemonics_) {
    const ExElement* element = FindElementByHandle(handle);
    // Entries whose element is gone or unusable are skipped, but stay in the list.
    if (fold(static_cast<WParam>(mnemonic)) != fold(character) || !Usable(element)) continue;
    Click(handle, character, lParam);
    return 1;
  }
  return 0;
}

// Only the old hover hears anything. The new one gets no EXM_MOUSEENTER and no routine runs.
void HostInput::SetHover(ElementHandle element) {
  if (element == hover_) return;
  const ElementHandle old = std::exchange(hover_, element);
  DispatchEvent(old, EXM_MOUSELEAVE, 0, static_cast<LParam>(element.Value()));
}

// The window has one tooltip tool. It is moved to the element's bounds, cut down to whole pixels,
// and shows the given text or else the element's own tooltip.
void HostInput::SetTooltip(ElementHandle element, std::optional<std::string> text) {
  ExElement* target = FindElementByHandle(element);
  if (target == nullptr) return;
  const std::string tip = text.value_or(target->Tooltip());
  const QRectF& bounds = target->Bounds();
  SetTooltipTool(host_.Window(),
                 {static_cast<int>(bounds.x()), static_cast<int>(bounds.y()), static_cast<int>(bounds.width()),
                  static_cast<int>(bounds.height())},
                 tip);
}

// Character 0 removes the element's entry; any other character replaces the entry or adds one, so
// an element has at most one mnemonic. Always returns 1, which the window procedure returns as the
// message's result.
int HostInput::SetMnemonic(ElementHandle element, int character) {
  const auto found =
      std::find_if(mnemonics_.begin(), mnemonics_.end(), [&](const auto& entry) { return entry.first == element; });
  if (character == 0) {
    if (found != mnemonics_.end()) mnemonics_.erase(found);
  } else if (found != mnemonics_.end()) {
    found->second = character;
  } else {
    mnemonics_.emplace_back(element, character);
  }
  return 1;
}

// Handle 0 is ignored. The capture is released only if a press was actually held.
void HostInput::ElementGone(ElementHandle element) {
  if (element == 0) return;
  if (pressed_ == element) {
    // The mouse was held for this element: nothing holds it any more.
    if (std::exchange(pressing_, false)) ReleaseCapture();
    pressed_ = 0;
  }
  if (focus_ == element) focus_ = 0;
  if (hover_ == element) hover_ = 0;
  if (keyboardFocus_ == element) keyboardFocus_ = 0;
}

void HostInput::OnMouseMove(WParam wParam, LParam lParam) {
  // Asks for a leave notice only once; the flag stays set until OnMouseLeave clears it, so later
  // moves do not ask again.
  if (!trackingLeave_) trackingLeave_ = TrackMouseLeave(host_.Window());
  OnMouse(WM_MOUSEMOVE, wParam, lParam);
}

// Turns the double click into a marked left press sent through the window procedure, so OnMouse
// handles it as a press. The real key state is saved first, because wParam will carry the mark
// instead.
void HostInput::OnDoubleClick(WParam wParam, LParam lParam) {
  doubleClickKeys_ = wParam;
  SendMessage(host_.Window(), WM_LBUTTONDOWN, kDoubleClickMark, lParam);
}

// The capture is released even when nothing is hovered. The routine gets 0 for wParam and lParam,
// unlike the element's leave. hover_ is cleared only if the handlers did not move it to another
// element.
void HostInput::OnMouseLeave(WParam wParam, LParam lParam) {
  trackingLeave_ = false;
  ReleaseCapture();
  if (hover_ == 0) return;
  // The element and the routine hear the leave while the element is still the hover.
  const ElementHandle left = hover_;
  const int kind = KindOf(left);
  DispatchEvent(left, EXM_MOUSELEAVE, wParam, lParam);
  if (routines_.mouseLeave) routines_.mouseLeave(host_.Window(), left, 0, 0, kind);
  if (hover_ == left) hover_ = 0;
}

// On activation, EXM_SETFOCUS goes again to the pressed element, not to the focus. On deactivation
// the hover hears a leave without hover_ being cleared, and a held press ends with EXM_KILLFOCUS
// and the capture released; pressed_ keeps its value.
void HostInput::OnActivate(WParam wParam, LParam lParam) {
  if (wParam != WA_INACTIVE) {
    if (pressed_ != 0) DispatchEvent(pressed_, EXM_SETFOCUS, wParam, lParam);
    return;
  }
  DispatchEvent(hover_, EXM_MOUSELEAVE, 0, lParam);
  if (pressing_) {
    DispatchEvent(pressed_, EXM_KILLFOCUS, 0, lParam);
    ReleaseCapture();
    pressing_ = false;
  }
}

// Acts only on the cursor message for this window itself. The hovered element's current cursor
// wins, then the default cursor, then the arrow when both are 0.
bool HostInput::OnSetCursor(WParam wParam) {
  if (static_cast<Hwnd>(wParam) != host_.Window()) return false;
  const ExElement* hovered = FindElementByHandle(hover_);
  const int cursor = hovered != nullptr && hovered->CurrentCursor() != 0 ? hovered->CurrentCursor() : defaultCursor_;
  platform::SetCursor(host_.Window(), cursor == 0 ? IDC_ARROW : cursor);
  return true;
}

void HostInput::ToFocus(std::uint32_t message, WParam wParam, LParam lParam) {
  DispatchEvent(focus_, message, wParam, lParam);
}

// Releases the capture only if a press or leave tracking was active. Then it forgets every handle
// and mnemonic and empties the tooltip.
void HostInput::Clear() {
  if (pressing_ || trackingLeave_) {
    pressing_ = trackingLeave_ = false;
    ReleaseCapture();
  }
  pressed_ = focus_ = hover_ = keyboardFocus_ = 0;
  SetTooltipTool(host_.Window(), {}, {});  // the tooltip of an element that is gone
  mnemonics_.clear();
}

}  // namespace qingli::ui
