/*
 * Runs the two halves of an element's paint pass and picks caption colours by background.
 * BeginElementPaint fills the context, ends any running transition and keeps a snapshot of its end
 * look, then opens a painter on the element's bitmap with the dirty area erased. EndElementPaint
 * closes the painter and either queues the dirty area for composition or starts the transition
 * timer.
 */
#include "ui/core/ElementPaint.h"

#include "ui/core/HostWindow.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Primitives.h"
#include "ui/gfx/Skin.h"
#include "ui/platform/MessageLoop.h"

namespace qingli::ui {

bool BeginElementPaint(ExElement& element, ElementPaintContext& context, std::optional<QRectF> rect, bool clear) {
  ExHostWindow* host = element.Host();
  if (element.window_ == 0 || host == nullptr) return false;
  context.window = element.window_;
  context.host = host;
  context.rect = rect.value_or(QRectF(0, 0, element.bounds_.width(), element.bounds_.height()));
  // A dirty rect already set by PaintPart makes this a part pass; otherwise the whole element is
  // dirty.
  const bool part = !context.dirty.isNull();
  if (!part) context.dirty = context.rect;
  context.cleared = clear;

  if (clear) {
    element.snapshot_ = QImage();
    if (!host->Frozen() && element.transitionFrames_ != 0 && element.transitionPeriod_ != 0) {
      // A running transition counts as finished; its end is the look the next one starts from.
      platform::KillTimer(element.window_, element.handle_.Value() + 1);
      element.transitionStep_ = element.transitionFrames_;
      host->ComposeRect(element.bounds_, true);
      element.snapshot_ = element.bitmap_.copy();
    }
  }
  if (element.bitmap_.isNull()) return false;
  context.painter = std::make_unique<QPainter>(&element.bitmap_);
  context.painter->setRenderHint(QPainter::Antialiasing, true);
  context.painter->setRenderHint(QPainter::TextAntialiasing, true);
  if (clear) {
    context.painter->save();
    context.painter->setCompositionMode(QPainter::CompositionMode_Source);
    // Source mode writes transparent pixels instead of blending, so the old look under the dirty
    // area is erased.
    context.painter->fillRect(context.dirty, Qt::transparent);
    context.painter->restore();
  }
  if (part) context.painter->setClipRect(context.dirty);
  return true;
}

void EndElementPaint(ExElement& element, ElementPaintContext& context) {
  context.painter.reset();  // the bitmap is complete
  // A pass drawn over a running transition, or of a hidden or frozen element, hands nothing to the
  // host.
  if (!context.cleared || !element.visible_ || !element.redrawEnabled_ || context.host == nullptr) return;
  if (element.transitionPeriod_ == 0 || element.transitionFrames_ == 0) {
    // Element coordinates become host ones: bounds at (10, 20) turn dirty (0, 0, 5, 5) into (10,
    // 20, 5, 5).
    context.host->InvalidateRect(context.dirty.translated(element.bounds_.topLeft()), InvalidateMode::kQueueLast);
    return;
  }
  // The step goes back to 0 before EXM_TRANSITIONSTART, so the class sees the transition's first
  // frame.
  element.transitionStep_ = 0;
  DispatchEvent(element.handle_, EXM_TRANSITIONSTART, 0, 0);
  element.StartTransitionTimer();
}

bool IsBackgroundDark(Hwnd window, const QRectF& rect) {
  const ExHostWindow* host = HostOf(window);
  if (host == nullptr) return false;
  const QImage& image = host->BackgroundImage().Bitmap();
  if (image.isNull()) return IsDarkColor(ToArgb(host->BackgroundColour()));
  return IsImageDarkUnder(image, rect);
}

std::uint32_t CaptionColour(const TextStyle& style, Hwnd window, const QRectF& bounds) {
  return style.CaptionColour(style.autoContrast && IsBackgroundDark(window, bounds));
}

}  // namespace qingli::ui
