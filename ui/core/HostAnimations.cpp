/*
 * Plays a host window's show effect, its close effect and the cross-fade between skins by
 * presenting frames straight to the window while the host's compositor is frozen, so repaints
 * cannot overwrite them. Show and close run in loops that pause with message processing between
 * frames and stop once the host's window is gone. The cross-fade runs from a timer whose id is the
 * host's handle. It fades from whatever the composition held when KeepOldLook last ran.
 */
#include "ui/core/HostAnimations.h"

#include <QPainter>

#include "ui/core/HostWindow.h"
#include "ui/gfx/Animations.h"
#include "ui/gfx/Graphics.h"
#include "ui/platform/MessageLoop.h"

namespace qingli::ui {

using namespace platform;

namespace {

// In milliseconds; five ticks make the fade last about 250 ms.
constexpr int kCrossFadePeriod = 50;

// A transparent surface like `look`: its size and device pixel ratio.
QImage TransparentLike(const QImage& look) {
  QImage clear(look.size(), QImage::Format_ARGB32_Premultiplied);
  clear.setDevicePixelRatio(look.devicePixelRatio());
  clear.fill(Qt::transparent);
  return clear;
}

}  // namespace

void HostAnimations::KeepOldLook() { oldLook_ = host_.Composition().copy(); }

void HostAnimations::StartCrossFade() {
  host_.Compositor().Freeze();
  crossFadeAlpha_ = 0;
  SetTimer(host_.Window(), host_.Handle(), kCrossFadePeriod,
           [this](Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) { CrossFadeStep(); });
}

void HostAnimations::CrossFadeStep() {
  HostComposition& compositor = host_.Compositor();
  const QImage& composition = compositor.Composition();
  const Hwnd window = host_.Window();
  // The alpha goes 51, 102, 153, 204, 255, so the fifth tick ends the fade.
  crossFadeAlpha_ = std::min(crossFadeAlpha_ + 51, 255);
  // The old look (what the screen shows, for an ordinary window) with the new one blended over it.
  QImage frame = compositor.IsLayered() && !oldLook_.isNull() ? oldLook_.copy() : PresentedImage(window);
  // When the window has changed size or pixel ratio, the fade starts from a transparent frame
  // instead.
  if (frame.size() != composition.size() || frame.devicePixelRatio() != composition.devicePixelRatio()) {
    frame = TransparentLike(composition);
  }
  {
    QPainter painter(&frame);
    painter.setOpacity(crossFadeAlpha_ / 255.0);
    painter.drawImage(0, 0, composition);
  }
  const QSize size = LogicalSize(frame);
  PresentImage(window, frame, {0, 0, size.width(), size.height()});
  // The frame replaced the whole window, so the next Present must send the whole composition.
  compositor.ScreenChanged();
  if (crossFadeAlpha_ < 255) return;
  // The host thaws only here; Thaw queues the repaints deferred during the fade before the final
  // Present.
  KillTimer(window, host_.Handle());
  oldLook_ = QImage();
  compositor.Thaw();
  compositor.Present();
}

void HostAnimations::Show(std::optional<ShowEffect> effect, int durationMs) {
  ProcessPendingMessages();
  if (!effect || *effect == ShowEffect::kNone) {
    ShowWindow(host_.Window(), SW_SHOWNORMAL);
  } else {
    PlayShow(*effect, durationMs);
  }
  host_.Compositor().Present();
}

void HostAnimations::PlayShow(ShowEffect effect, int durationMs) {
  HostComposition& compositor = host_.Compositor();
  const QImage& composition = compositor.Composition();
  compositor.Freeze();
  const Hwnd window = host_.Window();
  const bool wasOrdinary = !compositor.IsLayered();
  const std::uint32_t exStyle = GetWindowExStyle(window);
  // The window is made layered for the duration so frames with alpha show; the old style returns
  // at the end.
  if (wasOrdinary) SetWindowExStyle(window, exStyle | WS_EX_LAYERED);
  const Rect whole{0, 0, LogicalSize(composition).width(), LogicalSize(composition).height()};
  // A transparent frame is presented before the window shows, so it does not flash its final look
  // first.
  PresentImage(window, TransparentLike(composition), whole);
  compositor.ScreenChanged();
  ShowWindow(window, SW_SHOWNORMAL);
  // Pauses process messages, which may destroy the window, so each frame checks that it still
  // exists.
  for (int i = 1; i <= kShowAnimationFrames && host_.Window() != 0; ++i) {
    PresentImage(window, ShowAnimationFrame(composition, static_cast<int>(effect), i), whole);
    PauseProcessingMessages(ShowAnimationPause(static_cast<int>(effect), durationMs, i));
  }
  // A window destroyed mid-animation is left frozen, with its style unrestored.
  if (host_.Window() == 0) return;
  PresentImage(window, composition, whole);
  if (wasOrdinary) SetWindowExStyle(window, exStyle);
  compositor.Thaw();
}

void HostAnimations::PlayClose() {
  const Hwnd window = host_.Window();
  if (closeEffect_ == CloseEffect::kNone || window == 0) return;
  HostComposition& compositor = host_.Compositor();
  const QImage look = compositor.Composition().copy();
  // The layered style is not taken off again, since the window is closing.
  if (!compositor.IsLayered()) SetWindowExStyle(window, GetWindowExStyle(window) | WS_EX_LAYERED);
  const Rect whole{0, 0, LogicalSize(look).width(), LogicalSize(look).height()};
  PresentImage(window, look, whole);
  compositor.ScreenChanged();
  compositor.Freeze();
  const CloseAnimation animation(look, static_cast<int>(closeEffect_));
  for (int i = 1; i <= animation.Steps() && host_.Window() != 0; ++i) {
    PresentImage(window, animation.Frame(i), whole);
    PauseProcessingMessages(animation.Pause(i));
  }
  if (host_.Window() == 0) return;
  // The window ends fully transparent.
  PresentImage(window, TransparentLike(look), whole);
  // Not a thaw: repaints asked for while closing stay waiting.
  compositor.Unfreeze();
}

}  // namespace qingli::ui
