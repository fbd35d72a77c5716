// The host's life: attaching to a window, its window procedure, resizing and tear-down. Painting, the skin and the
// animations are in HostPainting.cpp.
#include "ui/core/HostWindow.h"

#include "ui/core/CaptionButton.h"
#include "ui/core/CaptionParts.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/SystemServices.h"

namespace qingli::ui {

using namespace platform;

namespace {

HandleRegistry& Handles() { return Framework::Globals().handles; }

// The caption bits a window's own style asks for: icon, title and close always, maximize and minimize when the
// window has those boxes.
int CaptionBitsOf(std::uint32_t style) {
  int bits = kStyleIcon | kStyleTitle | kStyleClose;
  if (style & WS_MAXIMIZEBOX) bits |= kStyleMaximize;
  if (style & WS_MINIMIZEBOX) bits |= kStyleMinimize;
  return bits;
}

constexpr int kCaptionRoles[] = {4, 8, 16, 32, 64, 128, 256};

}  // namespace

ExHostWindow* HostOf(Hwnd window) {
  const auto handle = static_cast<std::uintptr_t>(GetProp(window, kPropControl));
  return handle == 0 ? nullptr : Handles().Host(handle);
}

ExHostWindow::ExHostWindow() = default;

ExHostWindow::~ExHostWindow() {
  if (window_ != 0 && IsWindow(window_)) Detach();
  if (handle_ != 0) Handles().Remove(handle_);
}

const Image& ExHostWindow::BackgroundImage() const {
  if (const ExHostWindow* source = HostOf(skinSource_); source != nullptr && source != this) {
    return source->backgroundImage_;
  }
  return backgroundImage_;
}

int ExHostWindow::Create(Hwnd window, const HostOptions& options) {
  if (!IsWindow(window) || window == window_) return 0;
  if (window_ != 0 && IsWindow(window_)) Detach();

  const std::uint32_t nativeStyle = GetWindowStyle(window);
  layeredAlpha_ = options.layeredAlpha.value_or(-1);
  imageMode_ = options.imageMode.value_or(0);
  frameStyle_ = options.frameStyle.value_or(7);
  presentOption_ = options.presentOption.value_or(1);
  resizable_ = options.resizable.value_or((nativeStyle & WS_THICKFRAME) != 0);
  gloss_ = options.gloss.value_or(true);
  blur_ = options.blur.value_or(false) && layeredAlpha_ >= 0;  // the desktop offers no blur-behind here
  nineSliceMargins_ = options.nineSliceMargins;
  skinSource_ = options.skinSource;
  window_ = window;

  if (!options.styleFlags) {
    styleFlags_ = CaptionBitsOf(nativeStyle);
  } else {
    styleFlags_ = *options.styleFlags;
    if (styleFlags_ & kStyleFromWindow) {
      styleFlags_ = (styleFlags_ & ~(kStyleMaximize | kStyleMinimize)) |
                    (CaptionBitsOf(nativeStyle) & (kStyleMaximize | kStyleMinimize));
    }
  }
  styleFlags_ |= kStyleDropShadow;

  std::uint32_t style = nativeStyle | WS_POPUP;
  if (!options.styleFlags || *options.styleFlags != 0) style |= WS_SYSMENU;
  style &= ~(WS_THICKFRAME | WS_DLGFRAME | WS_BORDER);
  if (!(styleFlags_ & kStyleMinimize)) style &= ~WS_MINIMIZEBOX;
  if (!(styleFlags_ & kStyleMaximize)) style &= ~WS_MAXIMIZEBOX;
  SetWindowStyle(window, style);

  if (handle_ == 0) handle_ = Handles().AddHost(this);
  SetProp(window, kPropControl, static_cast<std::intptr_t>(handle_));
  defaultCursor_ = Framework::Globals().defaultCursor;
  DragAnywhere(options.dragAnywhere.value_or(true));
  const Rect rect = GetWindowRect(window);
  size_ = QSize(rect.width, rect.height);
  MakeSurfaces(rect.width, rect.height);
  if (IsLayered()) SetWindowExStyle(window, GetWindowExStyle(window) | WS_EX_LAYERED);
  paintQueue_.Init(this);
  previousProc_ = SetWindowProc(window, [this](Hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
    return WindowProc(message, wParam, lParam);
  });

  frozen_ = true;
  CreateCaption();
  frozen_ = false;
  std::optional<std::int64_t> colour;
  if (options.backgroundColour) colour = *options.backgroundColour;
  SetBackground(options.backgroundImage, colour.value_or(-1), -1);
  if (IsLayered()) Present();
  if (resizable_) SetWindowStyle(window, GetWindowStyle(window) | WS_THICKFRAME);
  return 1;
}

void ExHostWindow::CreateCaption() {
  if (styleFlags_ == 0) return;
  if (styleFlags_ & kStyleIcon) {
    iconElement_ = std::make_unique<CaptionIcon>();
    iconElement_->Create(window_, QRectF(11, 11, 16, 16), WindowIcon(window_, false));
  }
  if (styleFlags_ & kStyleTitle) {
    titleElement_ = std::make_unique<CaptionTitle>();
    titleElement_->Create(window_, QRectF(0, 9, 0, 18), GetWindowText(window_));
  }
  for (const int role : kCaptionRoles) {
    if (!(styleFlags_ & role)) continue;
    auto button = std::make_unique<ExCaptionButton>();
    button->Create(window_, 0, 7, role == kStyleClose ? 39 : 28, 19, role);
    captionButtons_.push_back(std::move(button));
  }
}

void ExHostWindow::LayoutCaption() {
  if (styleFlags_ == 0) return;
  int x = size_.width() - 5 - ((styleFlags_ & kStyleClose) ? 12 : 0);
  for (const auto& button : captionButtons_) {
    x -= 28;
    button->Move(x, 7, std::nullopt, std::nullopt, false);
  }
  if ((styleFlags_ & kStyleTitle) && titleElement_) {
    const int left = (styleFlags_ & kStyleIcon) ? 28 : 11;
    titleElement_->Move(left, 10, x - left, 20, false);
  }
}

int ExHostWindow::Cursor(std::optional<int> cursorId) {
  if (cursorId) defaultCursor_ = *cursorId;
  return defaultCursor_;
}

bool ExHostWindow::DragAnywhere(std::optional<bool> value) {
  if (value) dragAnywhere_ = *value;
  return dragAnywhere_;
}

int ExHostWindow::FrameStyle(std::optional<int> value) {
  if (value) frameStyle_ = *value;
  return frameStyle_;
}

int ExHostWindow::SetMnemonic(ElementHandle element, int character) {
  const auto found = std::find_if(mnemonics_.begin(), mnemonics_.end(),
                                  [&](const auto& entry) { return entry.first == element; });
  if (character == 0) {
    if (found != mnemonics_.end()) mnemonics_.erase(found);
  } else if (found != mnemonics_.end()) {
    found->second = character;
  } else {
    mnemonics_.emplace_back(element, character);
  }
  return 1;
}

LParam ExHostWindow::Park(std::uint32_t code, WParam wParam, LParam lParam, QRectF rect) {
  const LParam key = nextParked_++;
  parked_.emplace(key, Parked{code, wParam, lParam, rect});
  return key;
}

std::optional<ExHostWindow::Parked> ExHostWindow::Unpark(LParam key) {
  const auto found = parked_.find(key);
  if (found == parked_.end()) return std::nullopt;
  Parked parked = found->second;
  parked_.erase(found);
  return parked;
}

LResult ExHostWindow::PassOn(std::uint32_t message, WParam wParam, LParam lParam) {
  // Everything here runs on the window's thread, so a drain of the paint queue has always finished, or is the
  // caller of this message, by the time the message is passed on.
  return CallWindowProc(previousProc_, window_, message, wParam, lParam);
}

void ExHostWindow::FillMinMaxInfo(MinMaxInfo& info) const {
  const Rect area = WorkArea();
  info.maxSize = {area.width + 14, area.height + 14};
  info.maxPosition = {area.x - 7, area.y - 7};
  if (styleFlags_ == 0) {
    info.minTrackSize = {21, 20};
    return;
  }
  const int buttons = static_cast<int>(captionButtons_.size());
  info.minTrackSize = {buttons * 28 + ((styleFlags_ & kStyleClose) ? 11 : 0) + 35 + 1, 38};
}

LResult ExHostWindow::WindowProc(std::uint32_t message, WParam wParam, LParam lParam) {
  if (messageHook_) {
    const LResult answer = messageHook_(window_, message, wParam, lParam);
    if (answer != -1) return answer;
  }
  switch (message) {
    case WM_DESTROY: {
      const platform::WindowProc previous = previousProc_;
      const Hwnd window = window_;
      OnDestroy();
      return CallWindowProc(previous, window, message, wParam, lParam);
    }
    case WM_SIZE:
      OnSize(wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_ACTIVATE:
      if (wParam != WA_INACTIVE) {
        if (pressed_ != 0) DispatchEvent(pressed_, EXM_SETFOCUS, wParam, lParam);
      } else {
        DispatchEvent(hover_, EXM_MOUSELEAVE, 0, lParam);
        if (pressing_) {
          DispatchEvent(pressed_, EXM_KILLFOCUS, 0, lParam);
          ReleaseCapture();
          pressing_ = false;
        }
      }
      return PassOn(message, wParam, lParam);
    case WM_SETTEXT: {
      const LResult result = PassOn(message, wParam, lParam);
      if ((styleFlags_ & kStyleTitle) && result == 1 && titleElement_) {
        const char* text = reinterpret_cast<const char*>(lParam);
        titleElement_->SetCaption(text != nullptr ? text : "");
      }
      return result;
    }
    case WM_CLOSE:
      OnClose();
      return PassOn(message, wParam, lParam);
    case WM_SETCURSOR:
      if (static_cast<Hwnd>(wParam) == window_) {
        const ExElement* hovered = FindElementByHandle(hover_);
        const int cursor = hovered != nullptr && hovered->CurrentCursor() != 0 ? hovered->CurrentCursor() : defaultCursor_;
        platform::SetCursor(window_, cursor == 0 ? IDC_ARROW : cursor);
        return 1;
      }
      return PassOn(message, wParam, lParam);
    case WM_NCACTIVATE:
      return 1;
    case WM_GETMINMAXINFO:
      FillMinMaxInfo(*reinterpret_cast<MinMaxInfo*>(lParam));
      return 0;
    case WM_STYLECHANGED: {
      const std::uint32_t style = GetWindowStyle(window_);
      if (style & (WS_DLGFRAME | WS_BORDER)) SetWindowStyle(window_, style & ~(WS_DLGFRAME | WS_BORDER));
      return PassOn(message, wParam, lParam);
    }
    case WM_NCCALCSIZE:
      return wParam == 1 ? 1 : PassOn(message, wParam, lParam);
    case WM_KEYDOWN:
      OnKeyDown(wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_IME_COMPOSITION:
    case WM_COMMAND:
    case WM_MOUSEWHEEL:
      DispatchEvent(focus_, message, wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_SYSCHAR:
      return OnSysChar(wParam, lParam) != 0 ? 0 : PassOn(message, wParam, lParam);
    case WM_TIMER:
      DispatchEvent(static_cast<ElementHandle>(wParam), WM_TIMER, wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_MOUSEMOVE:
      if (!trackingLeave_) trackingLeave_ = TrackMouseLeave(window_);
      OnMouse(message, wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      OnMouse(message, wParam, lParam);
      return PassOn(message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      doubleClickKeys_ = wParam;
      SendMessage(window_, WM_LBUTTONDOWN, kDoubleClickMark, lParam);
      return 0;
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      ReleaseCapture();
      if (hover_ != 0) {
        // The element and the routine hear the leave while the element is still the hover.
        const ElementHandle left = hover_;
        const ExElement* element = FindElementByHandle(left);
        const int kind = element != nullptr ? element->Kind() : 0;
        DispatchEvent(left, EXM_MOUSELEAVE, wParam, lParam);
        if (onMouseLeave_) onMouseLeave_(window_, left, 0, 0, kind);
        if (hover_ == left) hover_ = 0;
      }
      return PassOn(message, wParam, lParam);
    case EXM_SETFOCUS:
      if (lParam != 0) SetFocus(static_cast<ElementHandle>(lParam), false);
      return PassOn(message, wParam, lParam);
    case EXM_SETMNEMONIC:
      return SetMnemonic(static_cast<ElementHandle>(wParam), static_cast<int>(lParam));
    case EXM_PRESENT:
      Present();
      return PassOn(message, wParam, lParam);
    case EXM_INVALIDATE: {
      const std::optional<Parked> parked = Unpark(lParam);
      if (parked) InvalidateRect(parked->rect, static_cast<int>(wParam));
      return wParam == 1 ? 0 : PassOn(message, wParam, lParam);
    }
    case EXM_MOVED: {
      const auto element = static_cast<ElementHandle>(wParam);
      DispatchEvent(element, EXM_MOVED, 0, 0);
      if (lParam != 1) return 1;
      if (frozen_) return 0;
      if (ExElement* moved = FindElementByHandle(element)) {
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
      return 1;
    }
    case EXM_DISPATCH: {
      const std::optional<Parked> parked = Unpark(lParam);
      if (!parked) return 0;
      return DispatchEvent(static_cast<ElementHandle>(wParam), parked->code, parked->wParam, parked->lParam);
    }
    default:
      return PassOn(message, wParam, lParam);
  }
}

void ExHostWindow::OnSize(WParam wParam, LParam) {
  if (wParam == SIZE_MINIMIZED) return;
  const Rect rect = GetWindowRect(window_);
  if (rect.width == size_.width() && rect.height == size_.height()) return;
  size_ = QSize(rect.width, rect.height);
  if (onResize_) onResize_(window_, rect.width, rect.height);
  MakeSurfaces(rect.width, rect.height);
  SetBackground(std::nullopt, static_cast<std::int64_t>(backgroundColour_), 0, true);
}

void ExHostWindow::OnDestroy() {
  if (!previousProc_ && window_ == 0) return;
  Detach();
}

void ExHostWindow::Detach() {
  frozen_ = true;
  SetWindowProc(window_, previousProc_);
  previousProc_ = {};
  paintQueue_.Clear();
  while (ExElement* top = FindElementByHandle(firstTop_)) top->Destroy();
  clip_ = QPainterPath();
  backgroundImage_ = Image();
  if (pressing_ || trackingLeave_) {
    pressing_ = trackingLeave_ = false;
    ReleaseCapture();
  }
  pressed_ = focus_ = hover_ = keyboardFocus_ = firstTop_ = lastTop_ = 0;
  SetTooltipTool(window_, {}, {});  // the tooltip of an element that is gone
  styleFlags_ = 0;
  composition_ = background_ = oldLook_ = QImage();
  mnemonics_.clear();
  captionButtons_.clear();
  iconElement_.reset();
  titleElement_.reset();
  deferred_.clear();
  RemoveProp(window_, kPropControl);
  KillTimer(window_, handle_);
  window_ = 0;
  frozen_ = false;
}

}  // namespace qingli::ui
