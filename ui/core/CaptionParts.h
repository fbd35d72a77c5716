// The icon and the title of a host's caption.
#pragma once

#include <QImage>

#include <string>

#include "ui/core/Element.h"
#include "ui/core/StringFormat.h"
#include "ui/core/TextStyle.h"

namespace qingli::ui {

// The window's small icon, drawn into 16 x 16.
class CaptionIcon : public ExElement {
 public:
  ElementHandle Create(Hwnd window, const QRectF& bounds, QImage icon);
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;

 private:
  void Draw();
  QImage icon_;
};

// The window's title, drawn as a label draws one line: 2 pixels inside its bounds, centred vertically, cut with an
// ellipsis, with a glow, white at alpha 250 over a dark skin and black over a light one. Each repaint of the whole
// window (a new skin) picks the colour again.
class CaptionTitle : public ExElement {
 public:
  ElementHandle Create(Hwnd window, const QRectF& bounds, std::string caption);
  // GBK; repaints when it changes.
  void SetCaption(const std::string& caption);
  const std::string& Caption() const { return caption_; }
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;

 private:
  void Measure();
  void Draw();
  std::string caption_;
  TextStyle style_;
  StringFormat format_;
  int textHeight_ = 0;
};

}  // namespace qingli::ui
