#include "ui/elements/picture/Picture.h"

#include <algorithm>
#include <utility>

#include "ui/core/Accessible.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/HostWindow.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {
namespace {

constexpr unsigned kShortestFrame = 10;  // ms; a listed 0 must not make a busy timer

// The delays the image lists, in hundredths: a GIF's as its file writes them, another multi-frame image's as its
// reader gives them; a still image of another kind lists none.
std::vector<int> ListedDelays(std::span<const std::uint8_t> bytes, const ui::Image& image) {
  if (std::optional<std::vector<int>> gif = GifFrameDelays(bytes)) return *gif;
  std::vector<int> delays;
  if (image.FrameCount() < 2) return delays;
  for (int index = 0; index < image.FrameCount(); ++index) {
    if (image.Frame(index).isNull()) break;
    delays.push_back(image.FrameDelay(index) / 10);
  }
  return delays;
}

}  // namespace

AccessibleInfo Picture::Describe() const {
  AccessibleInfo info = ExElement::Describe();
  info.role = QAccessible::Graphic;
  info.state.animated = frameCount_ > 1;
  return info;
}

ElementHandle Picture::Create(Hwnd window, const QRectF& bounds, std::span<const std::uint8_t> bytes,
                              const PictureOptions& options) {
  if (IsLive()) return Handle();
  fixZeroDelays_ = options.fixZeroDelays;
  Load(bytes);
  animate_ = options.animate;
  look_ = PictureLook{options.backColor, options.drawMode, options.nineGridCentre, options.border};
  transitionStyle_ = -1;
  ElementOptions element;
  element.visible = options.visible;
  return ExElement::Create(window, bounds, kKindPicture, element);
}

ElementHandle Picture::CreateFromIcon(Hwnd window, const QRectF& bounds, const QImage& icon,
                                      const PictureOptions& options) {
  if (IsLive()) return Handle();
  sourceBytes_.clear();
  fixZeroDelays_ = false;
  TakeImage(ui::Image::FromBitmap(IconToBitmap(icon)));
  animate_ = false;
  look_ = PictureLook{options.backColor, options.drawMode, NineGridCentre{}, options.border};
  transitionStyle_ = -1;
  ElementOptions element;
  element.visible = options.visible;
  return ExElement::Create(window, bounds, kKindPicture, element);
}

void Picture::Load(std::span<const std::uint8_t> bytes) {
  sourceBytes_.assign(bytes.begin(), bytes.end());
  // Kept with the image, which reads an animated one's frames from them for as long as it plays.
  TakeImage(LoadImageFromMemory(sourceBytes_, false, true));
}

void Picture::TakeImage(ui::Image image) {
  ReleaseImage(image_);
  image_ = std::move(image);
  frameCount_ = image_.FrameCount();
  currentFrame_ = frameCount_ > 0 ? 1 : 0;
  shownIndex_ = 0;
  frameDelays_ = image_ ? ListedDelays(sourceBytes_, image_) : std::vector<int>{};
  if (frameDelays_.empty() && image_) frameDelays_ = {kDefaultDelay};
  if (fixZeroDelays_) std::replace(frameDelays_.begin(), frameDelays_.end(), 0, kDefaultDelay);
}

unsigned Picture::DelayBefore(int frame) const {
  const auto index = static_cast<std::size_t>(frame - 1);
  const int delay = frame >= 1 && index < frameDelays_.size() ? frameDelays_[index] : kDefaultDelay;
  return std::max(kShortestFrame, static_cast<unsigned>(std::max(delay, 0)) * 10);
}

void Picture::StopTimer() { platform::KillTimer(Window(), Handle().Value()); }

LResult Picture::HandleMessage(std::uint32_t code, WParam, LParam) {
  switch (code) {
    case platform::WM_PAINT:
    case EXM_SHOWN:
      Draw();
      break;
    case platform::WM_TIMER:
      if (transitionStyle_ != -1) break;  // an image change is playing
      // A still image has nothing to play; its timer can only be left over from an animated one.
      if (!animate_ || frameCount_ < 2) {
        StopTimer();
      } else {
        Draw();
      }
      break;
    case EXM_SETFOCUS:
    case EXM_KILLFOCUS:
      // The focus outline comes and goes with the frame on screen; the frames keep their pace.
      if (!IsDisabled()) Paint();
      break;
    case EXM_TRANSITIONDONE:
      TransitionFrames(0);
      transitionStyle_ = -1;
      break;
    case platform::WM_DESTROY:
      StopTimer();
      currentFrame_ = frameCount_ = 0;
      animate_ = false;
      ReleaseImage(image_);
      frameDelays_.clear();
      sourceBytes_.clear();
      break;
    default:
      break;
  }
  return -1;
}

void Picture::Draw() {
  if (IsDisabled()) {
    if (currentFrame_ != 0) ++currentFrame_;
    return;
  }
  if (currentFrame_ == 0) {
    Paint();
    return;
  }
  if (currentFrame_ > frameCount_ || !animate_) currentFrame_ = 1;
  // A still image has its one frame whatever the counter says.
  shownIndex_ = frameCount_ > 1 ? currentFrame_ - 1 : 0;
  Paint();
  if (frameCount_ < 2) {
    ++currentFrame_;
    return;
  }
  ++currentFrame_;
  if (currentFrame_ > frameCount_ || !animate_) currentFrame_ = 1;
  platform::SetTimer(Window(), Handle().Value(), DelayBefore(currentFrame_));
}

void Picture::PaintContent(ElementPaintContext& context) {
  const QImage frame = currentFrame_ > 0 ? image_.Frame(shownIndex_) : QImage();
  const bool keyboardFocus = context.host != nullptr && context.host->KeyboardFocus() == Handle();
  DrawPicture(*context.painter, context.rect, frame, look_, keyboardFocus);
}

bool Picture::Animate(std::optional<bool> on) {
  if (on) {
    animate_ = *on;
    if (currentFrame_ != 0) currentFrame_ = 1;
    if (IsLive()) Draw();
  }
  return animate_;
}

const std::vector<std::uint8_t>& Picture::Image(std::span<const std::uint8_t> bytes,
                                                std::optional<PictureTransition> transition, bool repaint) {
  transitionStyle_ = transition ? transition->style : -1;
  if (transition) {
    // Set even when the paint comes later: that paint plays the transition, whose end lets the frames go on.
    TransitionStyle(transition->Style());
    TransitionFrames(transition->frames, transition->interval);
  }
  // A copy first: `bytes` may be this picture's own.
  const std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
  Load(copy);
  if (repaint && IsLive()) Draw();
  return sourceBytes_;
}

std::uint32_t Picture::BackColor(std::optional<std::uint32_t> argb) {
  if (argb && *argb != look_.backColor) {
    look_.backColor = *argb;
    if (IsLive()) Draw();
  }
  return look_.backColor;
}

}  // namespace qingli::ui
