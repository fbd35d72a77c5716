// ExHostWindow: turns a top-level window into a framework window. It takes over the window's procedure, draws the
// whole window itself (a skin with a rounded frame and shadow, the caption, and the tree of elements the
// application creates on it), tells the application about element events through its routines, and animates
// showing, closing and re-skinning.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/core/Element.h"
#include "ui/core/Images.h"
#include "ui/core/PaintQueue.h"
#include "ui/core/Skin.h"
#include "ui/platform/Window.h"

namespace qingli::ui {

class ExCaptionButton;
class CaptionIcon;
class CaptionTitle;

// styleFlags bits.
inline constexpr int kStyleIcon = 1;
inline constexpr int kStyleTitle = 2;
inline constexpr int kStyleClose = 4;
inline constexpr int kStyleMaximize = 8;
inline constexpr int kStyleMinimize = 16;
inline constexpr int kStyleDropShadow = 512;
inline constexpr int kStyleFromWindow = 1024;

struct HostOptions {
  std::optional<std::span<const std::uint8_t>> backgroundImage{};  // encoded image data
  std::optional<std::uint32_t> backgroundColour{};                 // 0x00BBGGRR; none: from the image
  std::optional<int> styleFlags{};  // none: icon, title, close, and maximize/minimize as the window's style has
  std::optional<int> layeredAlpha{};  // -1: an ordinary window
  std::optional<int> imageMode{};     // 0 own size, 1 stretched, 2 centred
  std::optional<int> frameStyle{};    // 0 square, 1 none (the image is the window), other rounded; default 7
  std::optional<int> presentOption{};
  std::optional<bool> resizable{};  // none: whether the window has WS_THICKFRAME
  std::optional<bool> dragAnywhere{};
  std::optional<bool> gloss{};
  std::optional<bool> blur{};
  Margins nineSliceMargins{};
  Hwnd skinSource = 0;
};

// Host-level routines: (window, element, wparam, lparam, element kind).
using HostElementRoutine = std::function<void(Hwnd, ElementHandle, WParam, LParam, int)>;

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
  LResult WindowProc(std::uint32_t message, WParam wParam, LParam lParam);

  // Recomposes a rectangle: mode 0 queued last, 1 at once, 2 queued first.
  void InvalidateRect(const QRectF& rect, int mode);
  // Composes `rect` from the skin and the elements; presents it when asked. Nothing while frozen.
  void ComposeRect(const QRectF& rect, bool present);
  // Puts the composition on the screen: the rectangle (an ordinary window), or the whole (a layered window).
  void Present(std::optional<QRectF> rect = std::nullopt);

  // Renders the skin and the whole window. Transition 0 presents at once, 1 cross-fades from the old look in five
  // 50 ms steps, any other value does not present.
  void SetBackground(std::optional<std::span<const std::uint8_t>> imageData, std::optional<std::int64_t> colour,
                     int transition, bool noPrepaint = false);
  void LayoutCaption();
  // Shows the window, animated with effect 1 (fade), 3 to 6 (wipes) or 7 (zoom) over `durationMs`.
  void Show(std::optional<int> effect = std::nullopt, int durationMs = 200);
  // The effect played when the window closes: 0 none, 1 fade, 2 grow-then-shrink, 3 to 6 wipes, 7 shrink.
  void CloseAnimation(int effect) { closeAnimation_ = effect; }
  int Cursor(std::optional<int> cursorId = std::nullopt);
  bool DragAnywhere(std::optional<bool> value = std::nullopt);
  int FrameStyle(std::optional<int> value = std::nullopt);
  void ShadowColour(std::int64_t colour) { shadowColour_ = colour; }
  int SetMnemonic(ElementHandle element, int character);
  // Gives an enabled, visible, focusable element (not a caption button) the keyboard focus.
  void SetFocus(ElementHandle element, bool byKeyboard);
  // (Re)registers the window's one tooltip for the element: `text`, or the element's own tooltip when none.
  void SetTooltip(ElementHandle element, std::optional<std::string> text = std::nullopt);
  // The top-most visible, enabled element at (x, y), the deepest child that holds the point; 0 for none.
  ElementHandle HitTest(double x, double y) const;

  void SetOnSkinPainted(std::function<void(Hwnd, QPainter&, int, int)> routine) { onSkinPainted_ = std::move(routine); }
  // Called first with every message; an answer other than -1 ends the message with it.
  void SetMessageHook(std::function<LResult(Hwnd, std::uint32_t, WParam, LParam)> hook) {
    messageHook_ = std::move(hook);
  }
  void SetOnResize(std::function<void(Hwnd, int, int)> routine) { onResize_ = std::move(routine); }
  void SetOnPress(HostElementRoutine routine) { onPress_ = std::move(routine); }
  void SetOnLeftUp(HostElementRoutine routine) { onLeftUp_ = std::move(routine); }
  void SetOnClick(HostElementRoutine routine) { onClick_ = std::move(routine); }
  void SetOnDoubleClick(HostElementRoutine routine) { onDoubleClick_ = std::move(routine); }
  void SetOnRightDown(HostElementRoutine routine) { onRightDown_ = std::move(routine); }
  void SetOnRightUp(HostElementRoutine routine) { onRightUp_ = std::move(routine); }
  void SetOnMouseLeave(HostElementRoutine routine) { onMouseLeave_ = std::move(routine); }
  void SetOnMouseEnter(HostElementRoutine routine) { onMouseEnter_ = std::move(routine); }
  void SetOnFocus(HostElementRoutine routine) { onFocus_ = std::move(routine); }
  void SetOnBlur(HostElementRoutine routine) { onBlur_ = std::move(routine); }

  // State the elements and the input handling read.
  bool Frozen() const { return frozen_; }
  int StyleFlags() const { return styleFlags_; }
  int LayeredAlpha() const { return layeredAlpha_; }
  bool IsLayered() const { return layeredAlpha_ >= 0; }
  // The look a popup copies from its owner (the message box).
  int ImageMode() const { return imageMode_; }
  const Margins& NineSliceMargins() const { return nineSliceMargins_; }
  int PresentOption() const { return presentOption_; }
  bool Blur() const { return blur_; }
  std::uint32_t BackgroundColour() const { return backgroundColour_; }
  const Image& BackgroundImage() const;
  ElementHandle FirstTop() const { return firstTop_; }
  ElementHandle LastTop() const { return lastTop_; }
  ElementHandle Focus() const { return focus_; }
  // The focus when the keyboard (Tab) gave it; 0 otherwise. Elements draw their focus rectangle only then.
  ElementHandle KeyboardFocus() const { return keyboardFocus_; }
  ElementHandle Hover() const { return hover_; }
  ElementHandle Pressed() const { return pressed_; }
  int DefaultCursor() const { return defaultCursor_; }
  const QImage& Composition() const { return composition_; }
  const std::vector<std::unique_ptr<ExCaptionButton>>& CaptionButtons() const { return captionButtons_; }

  // Posted and sent element events wait here until the window procedure takes them; lparam of EXM_DISPATCH and
  // EXM_INVALIDATE carries the key.
  LParam Park(std::uint32_t code, WParam wParam, LParam lParam, QRectF rect = {});

  // A repaint the window's thread could not do while frozen; done when the host thaws.
  void DeferRepaint(const QRectF& rect);

 private:
  friend class ExElement;
  friend class ExPaintQueue;

  struct Parked {
    std::uint32_t code = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    QRectF rect;
  };
  std::optional<Parked> Unpark(LParam key);

  LResult PassOn(std::uint32_t message, WParam wParam, LParam lParam);
  // Input (HostInput.cpp).
  void OnMouse(std::uint32_t message, WParam wParam, LParam lParam);
  bool ResizeBorderTest(std::uint32_t message, LParam lParam);
  void OnKeyDown(WParam key, LParam lParam);
  int OnSysChar(WParam character, LParam lParam);
  void MouseEnter(ElementHandle element, ElementHandle from, WParam wParam, LParam lParam);
  void ToggleMaximize();
  void CallRoutine(const HostElementRoutine& routine, ElementHandle element, WParam wParam, LParam lParam,
                   int kind) const;
  void OnSize(WParam wParam, LParam lParam);
  void OnDestroy();
  void OnClose();
  void MakeSurfaces(int width, int height);
  void CreateCaption();
  void Thaw();
  void CrossFadeStep();
  void PlayShowAnimation(int effect, int durationMs);
  void PlayCloseAnimation();
  void FillMinMaxInfo(platform::MinMaxInfo& info) const;
  void Detach();

  Hwnd window_ = 0;
  std::uintptr_t handle_ = 0;
  platform::WindowProc previousProc_;
  ElementHandle focus_ = 0;
  ElementHandle hover_ = 0;
  ElementHandle pressed_ = 0;
  bool pressing_ = false;
  bool frozen_ = false;
  QImage composition_;
  QImage background_;
  Hwnd skinSource_ = 0;
  Image backgroundImage_;
  std::uint32_t backgroundColour_ = 0;
  ElementHandle firstTop_ = 0;
  ElementHandle lastTop_ = 0;
  int styleFlags_ = 0;
  int frameStyle_ = 7;
  int layeredAlpha_ = -1;
  int imageMode_ = 0;
  std::int64_t shadowColour_ = -1;
  bool resizable_ = false;
  bool dragAnywhere_ = true;
  bool gloss_ = true;
  int closeAnimation_ = 0;
  QSize size_;
  QPainterPath clip_;
  ElementHandle keyboardFocus_ = 0;
  bool blur_ = false;
  int presentOption_ = 1;
  int defaultCursor_ = 0;
  Margins nineSliceMargins_;
  QImage oldLook_;
  int crossFadeAlpha_ = 0;
  bool trackingLeave_ = false;
  WParam doubleClickKeys_ = 0;  // the key state of the double click that the marked press stands for
  std::vector<std::pair<ElementHandle, int>> mnemonics_;
  std::vector<std::unique_ptr<ExCaptionButton>> captionButtons_;
  std::unique_ptr<CaptionIcon> iconElement_;
  std::unique_ptr<CaptionTitle> titleElement_;
  ExPaintQueue paintQueue_;
  std::vector<QRectF> deferred_;

  std::function<void(Hwnd, QPainter&, int, int)> onSkinPainted_;
  std::function<LResult(Hwnd, std::uint32_t, WParam, LParam)> messageHook_;
  HostElementRoutine onPress_, onLeftUp_, onClick_, onDoubleClick_, onRightDown_, onRightUp_, onMouseEnter_,
      onMouseLeave_, onFocus_, onBlur_;
  std::function<void(Hwnd, int, int)> onResize_;

  LParam nextParked_ = 1;
  std::map<LParam, Parked> parked_;
};

// The host attached to a window, nullptr when none.
ExHostWindow* HostOf(Hwnd window);

}  // namespace qingli::ui
