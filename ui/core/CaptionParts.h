// The icon and the title of a host's caption.
#pragma once

#include <QImage>

#include <string>

#include "ui/core/Element.h"
#include "ui/gfx/StringFormat.h"
#include "ui/gfx/TextStyle.h"

namespace qingli::ui {

// The window's small icon as a picture element (kind 4), not focusable. It looks as a Picture made from the icon
// with CreateFromIcon does (IconToBitmap, stretched over its bounds, no background, no border): Picture lives a
// layer up, so both draw with DrawPicture. It paints on each WM_PAINT and EXM_SHOWN while it is enabled.
class CaptionIcon final : public ExElement {
 public:
  ~CaptionIcon() override { Destroy(); }
  ElementHandle Create(Hwnd window, const QRectF& bounds, const QImage& icon);
  AccessibleInfo Describe() const override;

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  void PaintContent(ElementPaintContext& context) override;

 private:
  QImage icon_;
};

// The window's title, drawn as a label draws one line: 2 pixels inside its bounds, centred vertically, cut with an
// ellipsis, with a glow, white at alpha 250 over a dark skin and black over a light one. Each repaint of the whole
// window (a new skin) picks the colour again.
class CaptionTitle final : public ExElement {
 public:
  ~CaptionTitle() override { Destroy(); }
  ElementHandle Create(Hwnd window, const QRectF& bounds, std::string caption);
  // GBK; repaints when it changes.
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  AccessibleInfo Describe() const override;

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  void PaintContent(ElementPaintContext& context) override;

 private:
  void Measure();
  std::string caption_;
  TextStyle style_;
  StringFormat format_;
  int textHeight_ = 0;
};

}  // namespace qingli::ui
