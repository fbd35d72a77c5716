// The icon and the title of a host's caption.
#pragma once

#include <QImage>

#include <string>

#include "ui/core/Element.h"

namespace qingli::ui {

// The window's small icon, drawn into 16 x 16.
class CaptionIcon final : public ExElement {
 public:
  ~CaptionIcon() override { Destroy(); }
  ElementHandle Create(Hwnd window, const QRectF& bounds, QImage icon);
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;

 protected:
  void PaintContent(ElementPaintContext& context) override;

 private:
  QImage icon_;
};

// The window's title: white with a soft glow, dark where the skin under it is light, cut with an ellipsis.
class CaptionTitle final : public ExElement {
 public:
  ~CaptionTitle() override { Destroy(); }
  ElementHandle Create(Hwnd window, const QRectF& bounds, std::string caption);
  // GBK; repaints when it changes.
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;

 protected:
  void PaintContent(ElementPaintContext& context) override;

 private:
  std::string caption_;
};

}  // namespace qingli::ui
