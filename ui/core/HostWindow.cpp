// The host's life: attaching to a window, its window procedure (which hands each message to a part), resizing
// and tear-down.
#include "ui/core/HostWindow.h"

#include <utility>

#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/SystemServices.h"

namespace qingli::ui {

using namespace platform;

namespace {

// The framework-wide registry that turns the number stored in a window's property back into its
// host.
HandleRegistry& Handles() { return Framework::Globals().handles; }

// The caption bits a window's own style asks for: icon, title and close always, maximize and minimize when the
// window has those boxes.
HostStyle CaptionBitsOf(std::uint32_t style) {
  HostStyle bits = HostStyle::kIcon | HostStyle::kTitle | HostStyle::kClose;
  if (style & WS_MAXIMIZEBOX) bits |= HostStyle::kMaximize;
  if (style & WS_MINIMIZEBOX) bits |= HostStyle::kMinimize;
  return bits;
}

}  // namespace

// The host is found through the number that Create stored as the window property, so a window
// without that property gives nullptr.
ExHostWindow* HostOf(Hwnd window) {
  const auto handle = static_cast<std::uintptr_t>(GetProp(window, kPropControl));
  return handle == 0 ? nullptr : Handles().Host(handle);
}

// Each part is made once with the host and lives as long as it does. Input, composition and
// animations keep a reference back to the host.
ExHostWindow::ExHostWindow()
    : input_(std::make_unique<HostInput>(*this)),
      composition_(std::make_unique<HostComposition>(*this)),
      animations_(std::make_unique<HostAnimations>(*this)),
      caption_(std::make_unique<HostCaption>()) {}

// Detaches only from a window that still exists. The registry entry is removed last, after Detach
// has finished.
ExHostWindow::~ExHostWindow() {
  if (window_ != 0 && IsWindow(window_)) Detach();
  if (handle_ != 0) Handles().Remove(handle_);
}

// Returns 0 for a dead window or for the window already attached; attaching to another window
// detaches from the old one first. Options left unset take defaults, several of them from the
// window's own style. The property, the surfaces and the window procedure are all set before the
// caption and the skin are made.
int ExHostWindow::Create(Hwnd window, const HostOptions& options) {
  if (!IsWindow(window) || window == window_) return 0;
  if (window_ != 0 && IsWindow(window_)) Detach();

  const std::uint32_t nativeStyle = GetWindowStyle(window);
  SkinLook& look = composition_->Look();
  look.layeredAlpha = options.layeredAlpha.value_or(-1);
  look.imageMode = options.imageMode.value_or(0);
  look.frameStyle = options.frameStyle.value_or(FrameStyle::kRounded);
  look.presentOption = options.presentOption.value_or(1);
  look.gloss = options.gloss.value_or(true);
  look.blur = options.blur.value_or(false) && look.layeredAlpha >= 0;  // the desktop offers no blur-behind here
  look.nineSliceMargins = options.nineSliceMargins;
  look.skinSource = options.skinSource;
  // Resizable defaults to whether the window had a thick frame. That is read here, before the
  // frame bits are stripped below.
  const bool resizable = options.resizable.value_or((nativeStyle & WS_THICKFRAME) != 0);
  input_->SetResizable(resizable);
  window_ = window;

  // Without style flags the caption follows the native style. With kFromWindow the given flags
  // keep their other bits but take maximize and minimize from the native style. Example:
  // kTitle|kClose|kMaximize|kFromWindow on a window with only a minimize box becomes
  // kTitle|kClose|kMinimize|kFromWindow.
  if (!options.styleFlags) {
    styleFlags_ = CaptionBitsOf(nativeStyle);
  } else {
    styleFlags_ = *options.styleFlags;
    if (Has(styleFlags_, HostStyle::kFromWindow)) {
      const HostStyle boxes = HostStyle::kMaximize | HostStyle::kMinimize;
      styleFlags_ = (styleFlags_ & ~boxes) | (CaptionBitsOf(nativeStyle) & boxes);
    }
  }
  // Every attached host gets the drop-shadow bit, whatever flags were asked for.
  styleFlags_ |= HostStyle::kDropShadow;

  // The window becomes a popup with no frame. It keeps WS_SYSMENU unless the flags were explicitly
  // kNone, and keeps a native box only where the caption has that button.
  std::uint32_t style = nativeStyle | WS_POPUP;
  if (!options.styleFlags || *options.styleFlags != HostStyle::kNone) style |= WS_SYSMENU;
  style &= ~(WS_THICKFRAME | WS_DLGFRAME | WS_BORDER);
  if (!Has(styleFlags_, HostStyle::kMinimize)) style &= ~WS_MINIMIZEBOX;
  if (!Has(styleFlags_, HostStyle::kMaximize)) style &= ~WS_MAXIMIZEBOX;
  SetWindowStyle(window, style);

  // The registry number is made once per host and reused when it attaches again; Detach keeps it.
  if (handle_ == 0) handle_ = Handles().AddHost(this);
  SetProp(window, kPropControl, static_cast<std::intptr_t>(handle_));
  input_->SetDefaultCursor(Framework::Globals().defaultCursor);
  DragAnywhere(options.dragAnywhere.value_or(true));
  const Rect rect = GetWindowRect(window);
  size_ = QSize(rect.width, rect.height);
  composition_->MakeSurfaces(rect.width, rect.height);
  if (IsLayered()) SetWindowExStyle(window, GetWindowExStyle(window) | WS_EX_LAYERED);
  // From here the window's messages go to WindowProc. The old procedure is kept for PassOn and put
  // back by Detach.
  previousProc_ = SetWindowProc(window, [this](Hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    return WindowProc(message, wParam, lParam);
  });

  // Frozen while the caption makes its elements, so nothing is composed before a skin exists.
  // Unfreeze, not Thaw, leaves their repaints waiting until SetBackground thaws.
  composition_->Freeze();
  caption_->Create(window_, styleFlags_);
  composition_->Unfreeze();
  std::optional<std::int64_t> colour;
  if (options.backgroundColour) colour = *options.backgroundColour;
  // Transition -1 means no cross-fade and no presentation inside SetBackground. A layered window
  // is therefore presented here, and an ordinary one is presented when it gets WM_PAINT.
  SetBackground(options.backgroundImage, colour.value_or(-1), -1);
  if (IsLayered()) Present();
  if (resizable) SetWindowStyle(window, GetWindowStyle(window) | WS_THICKFRAME);
  return 1;
}

void ExHostWindow::LayoutCaption() { caption_->Layout(size_, styleFlags_); }

// Stays frozen from loading the skin to the end, so no half-built composition is presented.
// Transition 1 cross-fades and returns still frozen; 0 thaws and presents; any other value thaws
// without presenting.
void ExHostWindow::SetBackground(std::optional<std::span<const std::uint8_t>> imageData,
                                 std::optional<std::int64_t> colour, int transition, bool noPrepaint) {
  if (window_ == 0) return;
  composition_->Freeze();
  composition_->LoadSkin(imageData, colour);
  // The old look is kept before RenderSkin draws the new skin on the surfaces.
  if (transition == 1 && IsLayered()) animations_->KeepOldLook();
  composition_->RenderSkin();
  LayoutCaption();
  composition_->ComposeAll(!noPrepaint);
  if (transition == 1) {
    // Nothing of the new look shows before the fade: the repaints that waited are composed when it ends.
    animations_->StartCrossFade();
    return;
  }
  composition_->Thaw();
  if (transition == 0) Present();
}

// Getter and setter in one: an argument sets the value, and the current value is returned either
// way.
int ExHostWindow::Cursor(std::optional<int> cursorId) {
  if (cursorId) input_->SetDefaultCursor(*cursorId);
  return input_->DefaultCursor();
}

bool ExHostWindow::DragAnywhere(std::optional<bool> value) {
  if (value) input_->SetDragAnywhere(*value);
  return input_->DragAnywhere();
}

ui::FrameStyle ExHostWindow::FrameStyle(std::optional<ui::FrameStyle> value) {
  if (value) composition_->Look().frameStyle = *value;
  return composition_->Look().frameStyle;
}

// Parked entries get keys that count up from firstParked_, so key k sits at index k -
// firstParked_. Example: with firstParked_ at 10 and two entries waiting, a new entry goes to
// index 2 and gets key 12.
LParam ExHostWindow::Park(std::uint32_t code, WParam wParam, LParam lParam, QRectF rect) {
  parked_.emplace_back(Parked{code, wParam, lParam, rect});
  return firstParked_ + static_cast<LParam>(parked_.size()) - 1;
}

// Keys out of range or already taken give nullopt, so each key can be unparked only once. Taking
// an entry leaves a hole, and holes at the front are popped while firstParked_ moves up. Example:
// with keys 10, 11 and 12, taking 11 leaves a hole; taking 10 then pops both and firstParked_
// becomes 12.
std::optional<ExHostWindow::Parked> ExHostWindow::Unpark(LParam key) {
  if (key < firstParked_ || key - firstParked_ >= static_cast<LParam>(parked_.size())) return std::nullopt;
  std::optional<Parked> parked = std::exchange(parked_[static_cast<std::size_t>(key - firstParked_)], std::nullopt);
  while (!parked_.empty() && !parked_.front()) {
    parked_.pop_front();
    ++firstParked_;
  }
  return parked;
}

LResult ExHostWindow::PassOn(std::uint32_t message, WParam wParam, LParam lParam) {
  // Everything here runs on the window's thread, so a drain of the paint queue has always finished, or is the
  // caller of this message, by the time the message is passed on.
  return CallWindowProc(previousProc_, window_, message, wParam, lParam);
}

// A maximized window overhangs the work area by 7 pixels on each side. Example: a 1920x1040 work
// area at (0, 0) gives 1934x1054 at (-7, -7). Flags of kNone allow shrinking to 21x20; any other
// flags let the caption set the minimum width, with a minimum height of 38.
void ExHostWindow::FillMinMaxInfo(MinMaxInfo& info) const {
  const Rect area = WorkArea();
  info.maxSize = {area.width + 14, area.height + 14};
  info.maxPosition = {area.x - 7, area.y - 7};
  if (styleFlags_ == HostStyle::kNone) {
    info.minTrackSize = {21, 20};
    return;
  }
  info.minTrackSize = {caption_->MinTrackWidth(styleFlags_), 38};
}

// The message hook sees every message first; any answer but -1 is returned as it is and the host
// does nothing else. Most cases below do their own work and then pass the message to the previous
// procedure.
LResult ExHostWindow::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
  if (messageHook_) {
    const LResult answer = messageHook_(window_, message, wParam, lParam);
    if (answer != -1) return answer;
  }
  switch (message) {
    // Detach clears previousProc_ and window_, so both are copied first, to pass WM_DESTROY on
    // afterwards.
    case WM_DESTROY: {
      const platform::WindowProc previous = previousProc_;
      const Hwnd window = window_;
      OnDestroy();
      return CallWindowProc(previous, window, message, wParam, lParam);
    }
    case WM_SIZE:
      OnSize(wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_DPICHANGED:
      OnRatioChanged();
      return PassOn(message, wParam, lParam);
    case WM_ACTIVATE:
      input_->OnActivate(wParam, lParam);
      return PassOn(message, wParam, lParam);
    // The title changes only when the previous procedure accepted the text (a result of 1) and the
    // caption shows a title.
    case WM_SETTEXT: {
      const LResult result = PassOn(message, wParam, lParam);
      if (Has(styleFlags_, HostStyle::kTitle) && result == 1) {
        const char* text = reinterpret_cast<const char*>(lParam);
        caption_->SetTitle(text != nullptr ? text : "");
      }
      return result;
    }
    case WM_CLOSE:
      OnClose();
      return PassOn(message, wParam, lParam);
    case WM_SETCURSOR:
      return input_->OnSetCursor(wParam) ? 1 : PassOn(message, wParam, lParam);
    case WM_PAINT:
      // An exposed window shows the current composition; while frozen, the running animation's frame stays.
      if (!Frozen()) Present();
      return PassOn(message, wParam, lParam);
    // Answered here and never passed on, so the previous procedure does not handle non-client
    // activation.
    case WM_NCACTIVATE:
      return 1;
    case WM_GETMINMAXINFO:
      FillMinMaxInfo(*reinterpret_cast<MinMaxInfo*>(lParam));
      return 0;
    // Dialog-frame and border bits that come back are removed again; the thick frame stays, for
    // resizing.
    case WM_STYLECHANGED: {
      const std::uint32_t style = GetWindowStyle(window_);
      if (style & (WS_DLGFRAME | WS_BORDER)) SetWindowStyle(window_, style & ~(WS_DLGFRAME | WS_BORDER));
      return PassOn(message, wParam, lParam);
    }
    // With wParam 1 the previous procedure is skipped and 1 is returned.
    case WM_NCCALCSIZE:
      return wParam == 1 ? 1 : PassOn(message, wParam, lParam);
    case WM_KEYDOWN:
      input_->OnKeyDown(wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_IME_COMPOSITION:
    case WM_COMMAND:
    case WM_MOUSEWHEEL:
      input_->ToFocus(message, wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_SYSCHAR:
      // A mnemonic that clicked something consumes the Alt character: 0 is returned and the
      // message is not passed on.
      return input_->OnSysChar(wParam, lParam) != 0 ? 0 : PassOn(message, wParam, lParam);
    case WM_TIMER:
      // Timer ids are element handles: the element whose handle is the id hears WM_TIMER.
      DispatchEvent(static_cast<ElementHandle>(wParam), WM_TIMER, wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_MOUSEMOVE:
      input_->OnMouseMove(wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      input_->OnMouse(message, wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      // Not passed on here: OnDoubleClick sends a marked WM_LBUTTONDOWN, which goes through this
      // procedure and is passed on there.
      input_->OnDoubleClick(wParam, lParam);
      return 0;
    case WM_MOUSELEAVE:
      input_->OnMouseLeave(wParam, lParam);
      return PassOn(message, wParam, lParam);
    case EXM_SETFOCUS:
      // An lParam of 0 leaves the focus as it is.
      if (lParam != 0) SetFocus(static_cast<ElementHandle>(lParam), false);
      return PassOn(message, wParam, lParam);
    case EXM_SETMNEMONIC:
      return input_->SetMnemonic(static_cast<ElementHandle>(wParam), static_cast<int>(lParam));
    case EXM_PRESENT:
      Present();
      return PassOn(message, wParam, lParam);
    case EXM_INVALIDATE: {
      // The rectangle comes from the parked entry that lParam is the key of; a stale key
      // invalidates nothing. Mode 1 returns 0 without passing the message on.
      const std::optional<Parked> parked = Unpark(lParam);
      if (parked) InvalidateRect(parked->rect, static_cast<InvalidateMode>(wParam));
      return wParam == 1 ? 0 : PassOn(message, wParam, lParam);
    }
    case EXM_MOVED:
      // Every move reaches the element. Only lParam 1 recomposes, and not while frozen, when 0 is
      // returned instead.
      DispatchEvent(static_cast<ElementHandle>(wParam), EXM_MOVED, 0, 0);
      if (lParam != 1) return 1;
      if (Frozen()) return 0;
      OnMoved(static_cast<ElementHandle>(wParam), lParam);
      return 1;
    case EXM_DISPATCH: {
      // Runs a parked event on the element and returns its answer. An unknown key returns 0
      // without dispatching anything.
      const std::optional<Parked> parked = Unpark(lParam);
      if (!parked) return 0;
      return DispatchEvent(static_cast<ElementHandle>(wParam), parked->code, parked->wParam, parked->lParam);
    }
    default:
      return PassOn(message, wParam, lParam);
  }
}

// Example: a move from (0, 0, 100, 20) to (10, 0, 100, 20) overlaps, so one 110x20 rectangle is
// composed. A move to (200, 0, 100, 20) composes the two rectangles separately. Either way the
// united rectangle is presented once.
void ExHostWindow::OnMoved(ElementHandle element, LParam) {
  const ExElement* moved = FindElementByHandle(element);
  if (moved == nullptr) return;
  // Both places, then one presentation of the two. Places that overlap (a small step) are composed as one.
  const QRectF& before = moved->OldBounds();
  const QRectF& after = moved->Bounds();
  if (RectsIntersect(before, after)) {
    ComposeRect(before.united(after), false);
  } else {
    ComposeRect(before, false);
    ComposeRect(after, false);
  }
  Present(before.united(after));
}

// Minimizing and messages that leave the size unchanged are ignored. A real change calls the
// resize callback, remakes the surfaces and renders the skin again with the current colour, with
// no transition and no prepaint.
void ExHostWindow::OnSize(WParam wParam, LParam) {
  if (wParam == SIZE_MINIMIZED) return;
  const Rect rect = GetWindowRect(window_);
  if (rect.width == size_.width() && rect.height == size_.height()) return;
  size_ = QSize(rect.width, rect.height);
  if (onResize_) onResize_(window_, rect.width, rect.height);
  composition_->MakeSurfaces(rect.width, rect.height);
  SetBackground(std::nullopt, static_cast<std::int64_t>(BackgroundColour()), 0, true);
}

// Acts only when the device pixel ratio really changed. Frozen, it remakes the surfaces and has
// each top-level element match the new ratio; then the skin is rendered again, as after a resize.
void ExHostWindow::OnRatioChanged() {
  if (WindowDevicePixelRatio(window_) == composition_->Ratio()) return;
  composition_->Freeze();
  composition_->MakeSurfaces(size_.width(), size_.height());
  for (ElementHandle handle = top_.first; ExElement* element = FindElementByHandle(handle);) {
    handle = element->NextSibling();
    element->MatchHostRatio();
  }
  composition_->Unfreeze();
  SetBackground(std::nullopt, static_cast<std::int64_t>(BackgroundColour()), 0, true);
}

void ExHostWindow::OnDestroy() {
  // Detaches only when the host is attached to something.
  if (!previousProc_ && window_ == 0) return;
  Detach();
}

void ExHostWindow::OnClose() {
  // The close animation is played first, and then the window is hidden.
  animations_->PlayClose();
  if (window_ != 0) ShowWindow(window_, SW_HIDE);
}

// Made on first use for the current window. Detach drops it, so after attaching again the next use
// makes a new one.
HostAccessibility& ExHostWindow::Accessibility() {
  if (!accessibility_) accessibility_ = std::make_unique<HostAccessibility>(window_);
  return *accessibility_;
}

// Frozen for the whole tear-down, so destroying the elements composes and presents nothing. The
// old window procedure is put back first. Top-level elements are destroyed while the chain still
// has a first element. The property and the host's timer are removed before window_ becomes 0, and
// the registry number is kept for a later Create.
void ExHostWindow::Detach() {
  composition_->Freeze();
  SetWindowProc(window_, previousProc_);
  previousProc_ = {};
  while (ExElement* top = FindElementByHandle(top_.first)) top->Destroy();
  owned_.Clear();
  accessibility_.reset();
  composition_->Clear();
  input_->Clear();
  top_ = {};
  styleFlags_ = HostStyle::kNone;
  animations_->Clear();
  caption_->Clear();
  RemoveProp(window_, kPropControl);
  KillTimer(window_, handle_);
  window_ = 0;
  composition_->Unfreeze();
}

}  // namespace qingli::ui
