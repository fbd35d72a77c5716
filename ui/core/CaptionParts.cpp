#include "ui/core/CaptionParts.h"

#include "common/Gbk.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/Framework.h"
#include "ui/core/Graphics.h"
#include "ui/core/Primitives.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {

using namespace platform;

ElementHandle CaptionIcon::Create(Hwnd window, const QRectF& bounds, QImage icon) {
  icon_ = std::move(icon);
  ElementOptions options;
  options.focusable = false;
  return ExElement::Create(window, bounds, kKindPicture, options);
}

LResult CaptionIcon::HandleMessage(std::uint32_t code, WParam, LParam) {
  if (code == WM_PAINT) Paint();
  return -1;
}

void CaptionIcon::PaintContent(ElementPaintContext& context) {
  if (icon_.isNull()) return;
  context.painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  context.painter->drawImage(context.rect, icon_);
}

ElementHandle CaptionTitle::Create(Hwnd window, const QRectF& bounds, std::string caption) {
  caption_ = std::move(caption);
  ElementOptions options;
  options.focusable = false;
  return ExElement::Create(window, bounds, kKindLabel, options);
}

void CaptionTitle::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Paint();
}

LResult CaptionTitle::HandleMessage(std::uint32_t code, WParam, LParam) {
  if (code == WM_PAINT || code == EXM_RESIZED) Paint();
  return -1;
}

void CaptionTitle::PaintContent(ElementPaintContext& context) {
  const std::optional<QFont> font = Framework::Globals().defaultFont;
  if (font && !caption_.empty()) {
    StringFormat format;
    format.flags = kFormatNoWrap;
    format.trimming = kTrimmingEllipsisCharacter;
    format.lineAlign = kAlignCenter;
    const bool dark = IsBackgroundDark(Window(), Bounds());
    const std::uint32_t colour = dark ? ToArgb(0xFFFFFF, 250) : ToArgb(0x333333, 250);
    DrawTextWithEffect(*context.painter, context.rect, ToWide(caption_), *font, colour, format, 3);
  }
}

}  // namespace qingli::ui
