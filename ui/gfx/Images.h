// Images decoded from encoded bytes in memory (PNG, JPEG, GIF and whatever else Qt's readers know), and drawing
// them: a part of an image, with opacity, or at its own size.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace qingli::ui {

// An image handle: a decoded bitmap (ARGB32 premultiplied) and, when it was loaded keeping its stream, the
// encoded bytes, from which the frames of an animated image are read. Copies share the bytes and the frame reader
// (UI thread only); an empty Image is "no image".
class Image {
 public:
  Image() = default;
  // A still image of a bitmap that is already decoded (a copy shares its pixels).
  static Image FromBitmap(const QImage& bitmap);

  explicit operator bool() const { return !bitmap_.isNull(); }
  // The first frame; null for an empty image.
  const QImage& Bitmap() const { return bitmap_; }
  bool KeepsStream() const { return frames_ != nullptr; }

  // 0 for an empty image, 1 for one decoded without its stream or for a still image.
  int FrameCount() const;
  // Frame `index` (0-based), composed as a viewer shows it; null outside 0..FrameCount() - 1.
  QImage Frame(int index) const;
  // How long frame `index` shows, in milliseconds, as the file says; 0 when it says nothing (still images).
  int FrameDelay(int index) const;

 private:
  class FrameSource;
  friend Image LoadImageFromMemory(std::span<const std::uint8_t> data, bool addSignature, bool keepStream);

  QImage bitmap_;
  std::shared_ptr<FrameSource> frames_;
};

// A PNG kept without its 8-byte signature (the embedded images) as a whole PNG file again.
std::vector<std::uint8_t> WithPngSignature(std::span<const std::uint8_t> stored);

// Decodes an image. `addSignature` puts the 8-byte PNG signature in front of the data first (the embedded PNGs
// are stored without it). Without `keepStream` the result is a bitmap of the first frame that owns its pixels;
// with it the encoded bytes are copied into the image so its frames stay readable. Empty when the data is
// empty or does not decode.
Image LoadImageFromMemory(std::span<const std::uint8_t> data, bool addSignature, bool keepStream);

// The frame delays a GIF file lists in its graphic control blocks, in hundredths of a second and as written (a 0
// stays 0, where Qt's reader shows such a frame for 100 ms): one per complete frame, 0 for a frame without a
// block of its own. Empty when no frame has one; no value when the bytes are not a GIF.
std::optional<std::vector<int>> GifFrameDelays(std::span<const std::uint8_t> data);

// Empties the image, letting go of its bitmap and bytes.
void ReleaseImage(Image& image);

// The size in pixels; 0 for an empty image.
int ImageWidth(const Image& image);
int ImageHeight(const Image& image);

// Draws the `source` part of the image (the whole image when not given) scaled into `destination`.
void DrawImagePart(QPainter& painter, const Image& image, const QRect& destination,
                   std::optional<QRect> source = std::nullopt);

// Alpha 255 draws the whole image scaled into `rect`. Any other alpha (clamped to 0..255) draws the image
// unscaled from its top-left, the part of `rect`'s size, with opacity alpha / 255; 0 draws nothing.
void DrawImageAlpha(QPainter& painter, const Image& image, const QRectF& rect, int alpha);

// A window icon as a bitmap of its size (ARGB32 premultiplied). A 32-bit icon with an alpha channel in which at
// least one pixel is not fully transparent keeps that alpha, soft edges and all; any other icon (a palette or a
// 24-bit one, or 32 bits whose alpha is all 0, which says nothing) keeps its colours, transparent only where its
// palette says so. Null for a null icon.
QImage IconToBitmap(const QImage& icon);

// Draws the image at its own size at `rect`'s top-left, or with `centre` centred on `rect` with its top-left
// rounded to whole pixels (halves away from zero).
void DrawImageNatural(QPainter& painter, const Image& image, const QRectF& rect, bool centre);

}  // namespace qingli::ui
