// Picture: one image in its rectangle, decoded from encoded bytes (PNG, JPEG, GIF ...) or converted from a window
// icon, drawn by a draw mode over an optional background and under an optional border (PictureLook.h). A
// multi-frame image plays on a window timer of the host, whose id is the element's handle: each paint shows the
// current frame and moves on to the next, arming the timer with the delay listed for that next frame. So a frame
// stays on screen for the delay of the frame that follows it (the last one for the delay of the first). A
// still image never arms the timer. Replacing the image can play one of the host's transitions; frame ticks wait
// until it has finished.
//
// Delays are hundredths of a second, as GIF files give them; a frame without a listed delay shows for 10, and no
// delay makes the timer run faster than every 10 ms.
//
// Used on the UI thread only, like every element.
#pragma once

#include <QImage>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ui/core/Element.h"
#include "ui/core/Transition.h"
#include "ui/gfx/Images.h"
#include "ui/gfx/PictureLook.h"

namespace qingli::ui {

struct PictureOptions {
  bool animate = true;          // play the frames of a multi-frame image
  std::uint32_t backColor = 0;  // ARGB; 0: none
  bool fixZeroDelays = false;   // a listed delay of 0 counts as 10
  int drawMode = kDrawStretched;
  NineGridCentre nineGridCentre{};
  std::uint32_t border = kBorderNone;  // 0 none, 1..4 a DrawBorder style, other: the ARGB of a solid outline
  bool visible = true;
};

// An image change played by the host.
using PictureTransition = TransitionRequest;

class Picture : public ExElement {
 public:
  static constexpr int kDefaultDelay = 10;  // hundredths of a second

  ~Picture() override { Destroy(); }

  // Creates the picture on a host window, focusable, from encoded bytes (none or undecodable: no image; the
  // background and border still show). On a live picture it changes nothing and answers the handle.
  ElementHandle Create(Hwnd window, const QRectF& bounds, std::span<const std::uint8_t> bytes,
                       const PictureOptions& options = {});
  // The same from a window icon (IconToBitmap), still; `animate`, `fixZeroDelays` and the nine-grid centre of
  // the options do not apply.
  ElementHandle CreateFromIcon(Hwnd window, const QRectF& bounds, const QImage& icon,
                               const PictureOptions& options = {});

  // A graphic named by its tooltip (pressable when it has a click handler).
  AccessibleInfo Describe() const override;

  // Whether the frames play. Setting it starts again at the first frame and repaints.
  bool Animate(std::optional<bool> on = std::nullopt);
  // The encoded bytes the picture shows.
  const std::vector<std::uint8_t>& Image() const { return sourceBytes_; }
  // Replaces the image. With a transition the next paint plays it (the host's transition frames and interval are
  // set now); with `repaint` that paint is now. Answers the new bytes.
  const std::vector<std::uint8_t>& Image(std::span<const std::uint8_t> bytes,
                                         std::optional<PictureTransition> transition = std::nullopt,
                                         bool repaint = true);
  // ARGB, 0 none; repaints when it changes.
  std::uint32_t BackColor(std::optional<std::uint32_t> argb = std::nullopt);

  // Paints the current frame and moves on to the next (see the top of this file). While disabled it only counts
  // the frame on; without an image it paints the background and border alone. A change of focus repaints the
  // frame on screen with or without the focus outline.
  void Draw();

  // 1-based; 0 without an image.
  int CurrentFrame() const { return currentFrame_; }
  int FrameCount() const { return frameCount_; }
  // Hundredths of a second per frame, as listed (zeros fixed when asked).
  const std::vector<int>& FrameDelays() const { return frameDelays_; }

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  void PaintContent(ElementPaintContext& context) override;

 private:
  void Load(std::span<const std::uint8_t> bytes);
  void TakeImage(ui::Image image);
  // How long the timer waits before showing `frame` (1-based), in milliseconds.
  unsigned DelayBefore(int frame) const;
  void StopTimer();

  std::vector<std::uint8_t> sourceBytes_;
  ui::Image image_;
  bool animate_ = false;
  int currentFrame_ = 0;
  int frameCount_ = 0;
  int shownIndex_ = 0;  // the frame on screen, 0-based
  std::vector<int> frameDelays_;
  PictureLook look_;
  bool fixZeroDelays_ = false;
  int transitionStyle_ = -1;  // the transition of an image change while it plays; -1: none
};

}  // namespace qingli::ui
