/*
 * Builds the single pictures of the show and close animations from a premultiplied copy of the
 * composed window, leaving drawing, presenting and waiting to the caller. A wipe scales each row
 * or column by a weight from a per-position table; a fade is a wipe that covers the whole image; a
 * zoom paints the window into a smaller or larger rectangle. ShowAnimationFrame and
 * CloseAnimation::Frame map an effect number and a step to one of these helpers, with an alpha and
 * extent derived from the step, and the Pause functions give the wait after that frame. Frames are
 * worked out in the source's physical pixels and tagged with its device pixel ratio at the end.
 */
#include "ui/gfx/Animations.h"

#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <vector>

#include "ui/gfx/Graphics.h"

namespace qingli::ui {
namespace {

// Width of the fading band beyond a wipe's fully visible part; the weight table uses twice this so
// the band can be sampled at pixel centres in integers.
constexpr int kBand = 100;
// A close animation takes 15 steps for every effect except grow-then-shrink, which takes 20.
constexpr int kCloseSteps = 15;
constexpr int kGrowShrinkSteps = 20;

enum class Edge { kLeft, kRight, kTop, kBottom };

QImage Premultiplied(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// The frames are worked out in the source's pixels and shown at its device pixel ratio.
QImage AtRatioOf(QImage frame, const QImage& source) {
  // A null frame, from a source with a side of 0, is passed through unchanged.
  if (!frame.isNull()) frame.setDevicePixelRatio(source.devicePixelRatio());
  return frame;
}

// `source` at constant alpha, showing `extent` pixels from the `from` edge fully and, beyond them, a band of
// 100 pixels whose alpha falls linearly to 0 (sampled at the pixels' centres); nothing further.
QImage Wipe(const QImage& source, int alpha, Edge from, int extent) {
  const int width = source.width();
  const int height = source.height();
  QImage frame = MakeSurface(width, height);
  if (frame.isNull()) return frame;
  // Clamped so that a weight stays within 0..255 x 200 and a scaled channel never exceeds its
  // input.
  alpha = std::clamp(alpha, 0, 255);
  const bool horizontal = from == Edge::kLeft || from == Edge::kRight;
  const int length = horizontal ? width : height;

  // A pixel's channels are scaled by weight / (255 x 200).
  constexpr int kScale = 255 * 2 * kBand;
  // One weight per column for a horizontal wipe or per row for a vertical one. With alpha 255 and
  // extent 10: distances 0..9 get 255 x 200 (full), 10 gets 255 x 199 (99.5%), 109 gets 255 x 1,
  // and 110 onwards 0.
  std::vector<int> weights(static_cast<std::size_t>(length), 0);
  for (int p = 0; p < length; ++p) {
    // Distance counts from the edge the wipe starts at, so right and bottom wipes mirror the
    // index.
    const int distance = (from == Edge::kLeft || from == Edge::kTop) ? p : length - 1 - p;
    const int beyond = distance - extent;
    const int band = beyond < 0 ? 2 * kBand : beyond < kBand ? 2 * (kBand - beyond) - 1 : 0;
    weights[static_cast<std::size_t>(p)] = alpha * band;
  }

  // On premultiplied pixels all four channels can be scaled by the same factor; adding half the
  // divisor rounds to nearest.
  const QImage pixels = Premultiplied(source);
  for (int y = 0; y < height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(frame.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const int weight = weights[static_cast<std::size_t>(horizontal ? x : y)];
      // Zero-weight pixels stay as MakeSurface left them, fully transparent.
      if (weight == 0) continue;
      const auto scale = [weight](int channel) { return (channel * weight + kScale / 2) / kScale; };
      out[x] = qRgba(scale(qRed(in[x])), scale(qGreen(in[x])), scale(qBlue(in[x])), scale(qAlpha(in[x])));
    }
  }
  return AtRatioOf(std::move(frame), source);
}

QImage Faded(const QImage& source, int alpha) {
  // Every distance is below max(width, height), so beyond is always negative and every pixel gets
  // the full weight: a uniform fade at `alpha`.
  return Wipe(source, alpha, Edge::kLeft, std::max(source.width(), source.height()));
}

// `source` scaled into `target` at constant alpha.
QImage Scaled(const QImage& source, int alpha, const QRectF& target) {
  QImage frame = MakeSurface(source.width(), source.height());
  if (alpha <= 0) return AtRatioOf(std::move(frame), source);  // nothing shows: the first frame of the zoom
  QPainter painter;
  // With nothing to paint on, the null frame is returned as it is.
  if (!BeginSurfacePainting(painter, frame)) return frame;
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.setOpacity(std::clamp(alpha, 0, 255) / 255.0);
  // An empty target, from an inset that reaches the image's middle, draws nothing and leaves a
  // transparent frame.
  if (!target.isEmpty()) painter.drawImage(target, source);
  painter.end();
  return AtRatioOf(std::move(frame), source);
}

QRectF Inset(const QImage& image, int dx, int dy) {
  // The image's rectangle shrunk by dx on the left and right and by dy on top and bottom.
  return QRectF(dx, dy, image.width() - 2 * dx, image.height() - 2 * dy);
}

}  // namespace

QImage ShowAnimationFrame(const QImage& composition, int effect, int i) {
  // Out-of-range steps are clamped: 0 gives frame 1 (alpha 0) and 11 gives frame 10 (alpha 225).
  i = std::clamp(i, 1, kShowAnimationFrames);
  const int alpha = 25 * (i - 1);
  const int width = composition.width();
  const int height = composition.height();
  switch (effect) {
    case 1:
      return Faded(composition, alpha);
    case 3:
      // The fully visible part grows by a tenth of the width per step from nothing at frame 1;
      // with width 400, frame 5 shows 160 pixels plus the band.
      return Wipe(composition, alpha, Edge::kLeft, width / 10 * (i - 1));
    case 4:
      return Wipe(composition, alpha, Edge::kRight, width / 10 * (i - 1));
    case 5:
      return Wipe(composition, alpha, Edge::kTop, height / 10 * (i - 1));
    case 7: {
      // One percent of each side, truncated: width 400 gives 4, so frame 1 is inset 36 pixels per
      // side and frame 10 fills the image.
      const int stepX = static_cast<int>(width * 0.1 / 10);
      const int stepY = static_cast<int>(height * 0.1 / 10);
      return Scaled(Premultiplied(composition), alpha, Inset(composition, (10 - i) * stepX, (10 - i) * stepY));
    }
    default:
      return Wipe(composition, alpha, Edge::kBottom, height / 10 * (i - 1));
  }
}

int ShowAnimationPause(int effect, int durationMs, int i) {
  // Zoom waits 10 ms after frame 1 down to 1 ms after frame 10; the other effects wait a tenth of
  // the duration after every frame.
  if (effect == 7) return std::min(11 - i, 10);
  return durationMs / 10;
}

CloseAnimation::CloseAnimation(const QImage& window, int effect) : window_(Premultiplied(window)), effect_(effect) {}

int CloseAnimation::Steps() const {
  if (effect_ == 0) return 0;
  return effect_ == 2 ? kGrowShrinkSteps : kCloseSteps;
}

QImage CloseAnimation::Frame(int i) const {
  // Effect 0 still answers a transparent window-sized frame rather than a null image.
  if (Steps() == 0) return AtRatioOf(MakeSurface(window_.width(), window_.height()), window_);
  i = std::clamp(i, 1, Steps());
  const int width = window_.width();
  const int height = window_.height();
  // Reaches 0 at the last step: 255 - 17 x 15.
  const int alpha = 255 - 17 * i;
  switch (effect_) {
    case 1:
      return Faded(window_, alpha);
    case 2: {
      // For steps 1..3 the window is drawn 1.5 x i pixels larger than the frame and centred, so
      // its edges are cropped.
      if (1.5 * i <= 5)
        return Scaled(window_, 255 - 12 * i, QRectF(-0.75 * i, -0.75 * i, width + 1.5 * i, height + 1.5 * i));
      // After growing, the window shrinks by 2 pixels a step from 10 pixels larger than itself.
      const int counter = 2 * (i - 3);
      return Scaled(window_, 255 - 12 * i,
                    QRectF(counter / 2 - 5, counter / 2 - 5, width + 10 - counter, height + 10 - counter));
    }
    case 3:
      // The visible part, anchored at the right edge, loses width / 15 pixels (integer) per step:
      // with width 400 it is 374 after step 1 and 10 after step 15, where alpha is already 0.
      return Wipe(window_, alpha, Edge::kRight, width - width / kCloseSteps * i);
    case 4:
      return Wipe(window_, alpha, Edge::kLeft, width - width / kCloseSteps * i);
    case 5:
      return Wipe(window_, alpha, Edge::kBottom, height - height / kCloseSteps * i);
    case 7: {
      // Width / 150 truncated; each step insets the window one more stepX per side, step 1 being
      // full size.
      const int stepX = static_cast<int>(width * 0.1 / kCloseSteps);
      const int stepY = static_cast<int>(height * 0.1 / kCloseSteps);
      return Scaled(window_, alpha, Inset(window_, (i - 1) * stepX, (i - 1) * stepY));
    }
    default:
      return Wipe(window_, alpha, Edge::kTop, height - height / kCloseSteps * i);
  }
}

int CloseAnimation::Pause(int i) const {
  // Grow-then-shrink waits 15 ms after step 1, falling to 10 ms by step 6 and staying there; zoom
  // waits 12 ms after step 1, falling to 1 ms from step 12; wipes wait 8 ms.
  switch (effect_) {
    case 0:
      return 0;
    case 1:
      return 10;
    case 2:
      return i <= 6 ? 16 - i : 10;
    case 7:
      return std::max(13 - i, 1);
    default:
      return 8;
  }
}

}  // namespace qingli::ui
