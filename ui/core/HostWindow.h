// ExHostWindow: turns a top-level window into a framework window. It takes over the window's procedure, draws the
// whole window itself (a skin with a rounded frame and shadow, the caption, and the tree of elements the
// application creates on it), tells the application about element events through its routines, and animates
// showing, closing and re-skinning.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/core/Accessibility.h"
#include "ui/core/Element.h"
#include "ui/core/HostAnimations.h"
#include "ui/core/HostCaption.h"
#include "ui/core/HostComposition.h"
#include "ui/core/HostInput.h"
#include "ui/core/HostStyle.h"
#include "ui/gfx/Images.h"
#include "ui/gfx/Skin.h"
#include "ui/platform/Window.h"

namespace qingli::ui {

struct HostOptions {
  std::optional<std::span<const std::uint8_t>> backgroundImage{};  // encoded image data
  std::optional<std::uint32_t> backgroundColour{};                 // 0x00BBGGRR; none: from the image
  std::optional<HostStyle> styleFlags{};   // none: icon, title, close, and maximize/minimize as the window's style has
  std::optional<int> layeredAlpha{};       // -1: an ordinary window
  std::optional<int> imageMode{};          // 0 own size, 1 stretched, 2 centred
  std::optional<FrameStyle> frameStyle{};  // default rounded
  std::optional<int> presentOption{};
  std::optional<bool> resizable{};  // none: whether the window has WS_THICKFRAME
  std::optional<bool> dragAnywhere{};
  std::optional<bool> gloss{};
  std::optional<bool> blur{};
  Margins nineSliceMargins{};
  Hwnd skinSource = 0;
};

// The top-level chain of a host's element tree: first drawn first, last hit first.
struct ElementChain {
  ElementHandle first = 0;
  ElementHandle last = 0;
};

// The host holds the window: it takes over the window procedure and hands each message to the part whose job it
// is. Its parts: HostInput (mouse, keyboard, focus), HostComposition (skin, composition, presentation),
// HostAnimations (show, close, cross-fade) and HostCaption (icon, title, buttons).
class ExHostWindow {
 public:
  ExHostWindow();
  ~ExHostWindow();
  ExHostWindow(const ExHostWindow&) = delete;
  ExHostWindow& operator=(const ExHostWindow&) = delete;

  // Attaches to a live window that this host does not own yet. 1 on success, 0 otherwise (nothing changes then).
  int Create(Hwnd window, const HostOptions& options = {});

  Hwnd Window() const { return window_; }
  std::uintptr_t Handle() const { return handle_; }
  // Takes ownership of a top-level element made at run time (a menu's rows, a drop-down's list, a message box's
  // buttons): destroyed and freed when the window goes or the host ends.
  template <typename T>
  T& Adopt(std::unique_ptr<T> element) {
    return owned_.Adopt(std::move(element));
  }
  LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam);

  // Recomposes a rectangle, queued last or first, or at once.
  void InvalidateRect(const QRectF& rect, InvalidateMode mode) { composition_->InvalidateRect(rect, mode); }
  // Composes `rect` from the skin and the elements; presents it when asked. Nothing while frozen.
  void ComposeRect(const QRectF& rect, bool present) { composition_->ComposeRect(rect, present); }
  // Puts the composition on the screen: the rectangle (an ordinary window), or the whole (a layered window).
  void Present(std::optional<QRectF> rect = std::nullopt) { composition_->Present(rect); }

  // Renders the skin and the whole window. Transition 0 presents at once, 1 cross-fades from the old look in five
  // 50 ms steps, any other value does not present.
  void SetBackground(std::optional<std::span<const std::uint8_t>> imageData, std::optional<std::int64_t> colour,
                     int transition, bool noPrepaint = false);
  void LayoutCaption();
  // Shows the window, animated over `durationMs`.
  void Show(std::optional<ShowEffect> effect = std::nullopt, int durationMs = 200) {
    animations_->Show(effect, durationMs);
  }
  // The effect played when the window closes.
  void CloseAnimation(CloseEffect effect) { animations_->SetCloseEffect(effect); }
  int Cursor(std::optional<int> cursorId = std::nullopt);
  bool DragAnywhere(std::optional<bool> value = std::nullopt);
  ui::FrameStyle FrameStyle(std::optional<ui::FrameStyle> value = std::nullopt);
  void ShadowColour(std::int64_t colour) { composition_->Look().shadowColour = colour; }
  int SetMnemonic(ElementHandle element, int character) { return input_->SetMnemonic(element, character); }
  // Gives an enabled, visible, focusable element (not a caption button) the keyboard focus.
  void SetFocus(ElementHandle element, bool byKeyboard) { input_->SetFocus(element, byKeyboard); }
  // (Re)registers the window's one tooltip for the element: `text`, or the element's own tooltip when none.
  void SetTooltip(ElementHandle element, std::optional<std::string> text = std::nullopt) {
    input_->SetTooltip(element, std::move(text));
  }
  // The top-most visible, enabled element at (x, y), the deepest child that holds the point; 0 for none.
  ElementHandle HitTest(double x, double y) const { return input_->HitTest(x, y); }

  void SetOnSkinPainted(std::function<void(Hwnd, QPainter&, int, int)> routine) {
    composition_->SetOnSkinPainted(std::move(routine));
  }
  // Called first with every message; an answer other than -1 ends the message with it.
  void SetMessageHook(std::function<LResult(Hwnd, std::uint32_t, WParam, LParam)> hook) {
    messageHook_ = std::move(hook);
  }
  void SetOnResize(std::function<void(Hwnd, int, int)> routine) { onResize_ = std::move(routine); }
  void SetOnPress(HostElementRoutine routine) { input_->Routines().press = std::move(routine); }
  void SetOnLeftUp(HostElementRoutine routine) { input_->Routines().leftUp = std::move(routine); }
  void SetOnClick(HostElementRoutine routine) { input_->Routines().click = std::move(routine); }
  void SetOnDoubleClick(HostElementRoutine routine) { input_->Routines().doubleClick = std::move(routine); }
  void SetOnRightDown(HostElementRoutine routine) { input_->Routines().rightDown = std::move(routine); }
  void SetOnRightUp(HostElementRoutine routine) { input_->Routines().rightUp = std::move(routine); }
  void SetOnMouseLeave(HostElementRoutine routine) { input_->Routines().mouseLeave = std::move(routine); }
  void SetOnMouseEnter(HostElementRoutine routine) { input_->Routines().mouseEnter = std::move(routine); }
  void SetOnFocus(HostElementRoutine routine) { input_->Routines().focus = std::move(routine); }
  void SetOnBlur(HostElementRoutine routine) { input_->Routines().blur = std::move(routine); }

  // The accessible interfaces handed out for this host's elements, made when a tool first asks.
  HostAccessibility& Accessibility();
  void ForgetAccessible(ElementHandle element) {
    if (accessibility_) accessibility_->Forget(element);
  }
  void ForgetAccessibleItems(ElementHandle element) {
    if (accessibility_) accessibility_->ForgetItems(element);
  }

  // State the elements and the input handling read.
  bool Frozen() const { return composition_->Frozen(); }
  HostStyle StyleFlags() const { return styleFlags_; }
  int LayeredAlpha() const { return composition_->Look().layeredAlpha; }
  bool IsLayered() const { return composition_->IsLayered(); }
  QSize Size() const { return size_; }
  // The look a popup copies from its owner (the message box).
  int ImageMode() const { return composition_->Look().imageMode; }
  const Margins& NineSliceMargins() const { return composition_->Look().nineSliceMargins; }
  int PresentOption() const { return composition_->Look().presentOption; }
  bool Blur() const { return composition_->Look().blur; }
  std::uint32_t BackgroundColour() const { return composition_->BackgroundColour(); }
  const Image& BackgroundImage() const { return composition_->BackgroundImage(); }
  ElementChain& TopLevel() { return top_; }
  const ElementChain& TopLevel() const { return top_; }
  ElementHandle FirstTop() const { return top_.first; }
  ElementHandle LastTop() const { return top_.last; }
  ElementHandle Focus() const { return input_->Focus(); }
  // The focus when the keyboard (Tab) gave it; 0 otherwise. Elements draw their focus rectangle only then.
  ElementHandle KeyboardFocus() const { return input_->KeyboardFocus(); }
  ElementHandle Hover() const { return input_->Hover(); }
  ElementHandle Pressed() const { return input_->Pressed(); }
  int DefaultCursor() const { return input_->DefaultCursor(); }
  const QImage& Composition() const { return composition_->Composition(); }
  const std::vector<std::unique_ptr<ExCaptionButton>>& CaptionButtons() const { return caption_->Buttons(); }

  // The parts.
  HostInput& Input() { return *input_; }
  HostComposition& Compositor() { return *composition_; }
  const HostComposition& Compositor() const { return *composition_; }
  HostAnimations& Animations() { return *animations_; }
  HostCaption& Caption() { return *caption_; }
  const HostCaption& Caption() const { return *caption_; }

  // Posted and sent element events wait here until the window procedure takes them; lparam of EXM_DISPATCH and
  // EXM_INVALIDATE carries the key.
  LParam Park(std::uint32_t code, WParam wParam, LParam lParam, QRectF rect = {});

  // A repaint the window's thread could not do while frozen; done when the host thaws.
  void DeferRepaint(const QRectF& rect) { composition_->DeferRepaint(rect); }

  struct Parked {
    std::uint32_t code = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    QRectF rect;
  };
  // Takes back what Park left (a message that was never posted, or was taken); none when it is gone.
  std::optional<Parked> Unpark(LParam key);

 private:
  LResult PassOn(std::uint32_t message, WParam wParam, LParam lParam);
  void OnSize(WParam wParam, LParam lParam);
  // The window moved to a screen of another device pixel ratio: surfaces, skin and elements are made again.
  void OnRatioChanged();
  void OnDestroy();
  void OnClose();
  void OnMoved(ElementHandle element, LParam lParam);
  void FillMinMaxInfo(platform::MinMaxInfo& info) const;
  void Detach();

  Hwnd window_ = 0;
  std::uintptr_t handle_ = 0;
  platform::WindowProc previousProc_;
  HostStyle styleFlags_ = HostStyle::kNone;
  QSize size_;
  ElementChain top_;
  std::unique_ptr<HostInput> input_;
  std::unique_ptr<HostComposition> composition_;
  std::unique_ptr<HostAnimations> animations_;
  std::unique_ptr<HostCaption> caption_;

  std::function<LResult(Hwnd, std::uint32_t, WParam, LParam)> messageHook_;
  std::function<void(Hwnd, int, int)> onResize_;

  // Keys count up from 1: parked_[i] holds key firstParked_ + i, none once taken. Taken entries leave from the
  // front, so a message waits without a node of its own.
  LParam firstParked_ = 1;
  std::deque<std::optional<Parked>> parked_;
  std::unique_ptr<HostAccessibility> accessibility_;
  // Last: freed before the parts the elements reach while they are destroyed.
  OwnedElements owned_;
};

// The host attached to a window, nullptr when none.
ExHostWindow* HostOf(Hwnd window);

}  // namespace qingli::ui
