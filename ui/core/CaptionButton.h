// ExCaptionButton: a close, maximize (restore while zoomed), minimize or application button in a host's caption.
// Its three looks (normal, hover, pressed) are cut from the framework's caption image and cross-fade into each
// other; a click runs the window command of its role.
#pragma once

#include "ui/core/Element.h"
#include "ui/core/HostStyle.h"

namespace qingli::ui {

class ExCaptionButton final : public ExElement {
 public:
  ~ExCaptionButton() override { Destroy(); }
  ElementHandle Create(Hwnd window, int x, int y, int width, int height, CaptionRole role, bool visible = true);
  CaptionRole Role() const { return role_; }
  int Look() const { return look_; }

  // Draws the button in `look` (0 normal, 1 hover, 2 pressed), as a cross-fade of `frames` 60 ms frames when
  // frames is not 0. Nothing when the look is already shown and not forced.
  void SetLook(int look, bool force, int frames);
  // A push button named by its window command (关闭, 最大化 or 还原, 最小化) unless it has a tooltip.
  AccessibleInfo Describe() const override;

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  void OnMouseDown(const MouseEvent& event) override;
  void OnMouseUp(const MouseEvent& event) override;
  void PaintContent(ElementPaintContext& context) override;

 private:
  CaptionRole role_{};  // none once destroyed
  int paintedLook_ = 0;
  int look_ = 0;
};

}  // namespace qingli::ui
