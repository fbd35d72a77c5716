/*
 * Two non-focusable caption elements: an icon turned once into a bitmap at creation and drawn
 * through DrawPicture, and a GBK title measured as one line and drawn with a glow in a colour that
 * CaptionColour picks for the title's place in the window. Each sets the fields its paint reads
 * before calling the base Create, because that call sends WM_CREATE and WM_PAINT. The title
 * measures again on creation, on resize and on a caption change, and repaints on every
 * EXM_PREPAINT while autoContrast is on.
 */
#include "ui/core/CaptionParts.h"

#include <cmath>

#include "common/Gbk.h"
#include "common/GbkQString.h"
#include "ui/core/Accessible.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/Framework.h"
#include "ui/core/HostWindow.h"
#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/PainterState.h"
#include "ui/gfx/PictureLook.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {

using namespace platform;

AccessibleInfo CaptionIcon::Describe() const {
  AccessibleInfo info = ExElement::Describe();
  info.role = QAccessible::Graphic;
  return info;
}

ElementHandle CaptionIcon::Create(Hwnd window, const QRectF& bounds, const QImage& icon) {
  // Converted before Create, whose WM_PAINT already draws icon_.
  icon_ = IconToBitmap(icon);
  ElementOptions options;
  options.focusable = false;
  return ExElement::Create(window, bounds, kKindPicture, options);
}

LResult CaptionIcon::HandleMessage(std::uint32_t code, WParam, LParam) {
  // A disabled icon is not redrawn by these messages.
  if ((code == WM_PAINT || code == EXM_SHOWN) && !IsDisabled()) Paint();
  return -1;
}

void CaptionIcon::PaintContent(ElementPaintContext& context) {
  const ExHostWindow* host = context.host;
  // The last argument is true only when a host exists and its keyboard focus is this element.
  DrawPicture(*context.painter, context.rect, icon_, PictureLook{},
              host != nullptr && host->KeyboardFocus() == Handle());
}

AccessibleInfo CaptionTitle::Describe() const {
  AccessibleInfo info = ExElement::Describe();
  info.role = QAccessible::StaticText;
  // The caption is stored as GBK, so it is converted for the accessible name.
  info.name = GbkToQString(caption_);
  return info;
}

ElementHandle CaptionTitle::Create(Hwnd window, const QRectF& bounds, std::string caption) {
  caption_ = std::move(caption);
  // Set before Create, because the WM_CREATE it sends measures with this style.
  style_ = TextStyle{.font = Framework::DefaultFont(),
                     .textColor = ToArgb(kWhite, 250),
                     .effect = kTextEffectGlow,
                     .effectColor = 0,
                     .autoContrast = true};
  // Reset first, so that a second Create starts from default format settings.
  format_ = StringFormat{};
  format_.flags = kFormatNoWrap;
  format_.trimming = kTrimmingEllipsisCharacter;
  ElementOptions options;
  options.focusable = false;
  return ExElement::Create(window, bounds, kKindLabel, options);
}

void CaptionTitle::SetCaption(const std::string& caption) {
  // An unchanged caption neither measures nor paints.
  if (caption == caption_) return;
  caption_ = caption;
  // Measured before painting, because PaintContent places the line using textHeight_.
  Measure();
  Paint();
}

LResult CaptionTitle::HandleMessage(std::uint32_t code, WParam, LParam) {
  switch (code) {
    case WM_CREATE:
    case EXM_RESIZED:  // a WM_PAINT follows
      Measure();
      break;
    case WM_PAINT:
      Paint();
      break;
    case EXM_PREPAINT:
      // The skin under the title may have changed.
      if (style_.autoContrast) Paint();
      break;
    default:
      break;
  }
  return -1;
}

void CaptionTitle::Measure() {
  // The box is one line high and as wide as the element, so a long caption is measured as a single
  // line cut by the format.
  const QRectF oneLine(0, 0, Bounds().width(), style_.LineHeight());
  const QRectF box = MeasureFormattedText(ToWide(caption_), style_.font, oneLine, format_);
  // Rounded to whole pixels: a measured height of 13.6 gives 14.
  textHeight_ = static_cast<int>(std::lround(box.height()));
}

void CaptionTitle::PaintContent(ElementPaintContext& context) {
  // An empty caption draws nothing, leaving only what BeginElementPaint prepared.
  if (!caption_.empty()) {
    const qreal w = context.rect.width();
    const qreal h = context.rect.height();
    QPainter& painter = *context.painter;
    // Saved for this scope, so that the clip set below does not outlast this paint.
    const PainterState saved(painter);
    painter.setClipRect(CaptionInset(w, h));
    // The colour is picked again at each paint, which is what lets EXM_PREPAINT follow a new skin.
    style_.DrawCaption(painter, CaptionLineRect(w, h, textHeight_, kLineCentre), ToWide(caption_), format_,
                       CaptionColour(style_, Window(), Bounds()));
  }
}

}  // namespace qingli::ui
