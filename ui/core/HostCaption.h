// HostCaption: the caption a host draws on its window: the icon, the title and the buttons (close, maximize,
// minimize and the four spare roles), placed along the top edge.
#pragma once

#include <QSize>

#include <memory>
#include <string>
#include <vector>

#include "ui/core/Element.h"
#include "ui/core/HostStyle.h"

namespace qingli::ui {

class ExCaptionButton;
class CaptionIcon;
class CaptionTitle;

class HostCaption {
 public:
  HostCaption();
  ~HostCaption();
  HostCaption(const HostCaption&) = delete;
  HostCaption& operator=(const HostCaption&) = delete;

  // The parts `style` asks for, as elements of `window`.
  void Create(Hwnd window, HostStyle style);
  // Buttons from the right edge of a window `size` wide, the title between the icon and the buttons.
  void Layout(QSize size, HostStyle style);
  void SetTitle(const std::string& text);
  ElementHandle TitleHandle() const;
  bool HasTitle() const { return title_ != nullptr; }
  const std::vector<std::unique_ptr<ExCaptionButton>>& Buttons() const { return buttons_; }
  // The narrowest window that still shows the buttons.
  int MinTrackWidth(HostStyle style) const;
  void Clear();

 private:
  std::vector<std::unique_ptr<ExCaptionButton>> buttons_;
  std::unique_ptr<CaptionIcon> icon_;
  std::unique_ptr<CaptionTitle> title_;
};

}  // namespace qingli::ui
