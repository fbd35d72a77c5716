/*
 * Decodes images from memory into premultiplied ARGB bitmaps and draws them. An Image holds a
 * single decoded bitmap or, when its encoded bytes are kept, a FrameSource that decodes frames on
 * demand with one sequential reader, restarting from the first frame to go back and recording each
 * frame's delay as it passes. GifFrameDelays reads delays from the GIF block structure without
 * decoding any pixels. The drawing helpers switch the painter to smooth scaling for one call and
 * restore its previous hint and opacity.
 */
#include "ui/gfx/Images.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qingli::ui {
namespace {

// The eight bytes WithPngSignature and LoadImageFromMemory's addSignature place in front of stored
// data.
constexpr char kPngSignature[] = "\x89PNG\r\n\x1A\n";
constexpr int kPngSignatureSize = 8;

// Scaled drawing is smooth, as the framework has always drawn images; the caller's hint comes back afterwards.
class SmoothImageScope {
 public:
  // Reads the hint at construction and restores it in the destructor, so every return path puts it
  // back; copying is deleted because it holds a reference.
  explicit SmoothImageScope(QPainter& painter)
      : painter_(painter), was_(painter.testRenderHint(QPainter::SmoothPixmapTransform)) {
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  }
  ~SmoothImageScope() { painter_.setRenderHint(QPainter::SmoothPixmapTransform, was_); }
  SmoothImageScope(const SmoothImageScope&) = delete;
  SmoothImageScope& operator=(const SmoothImageScope&) = delete;

 private:
  QPainter& painter_;
  bool was_;
};

}  // namespace

// Reads the frames of the kept bytes one after the other; going back restarts the reader. Delays are learnt
// as frames are read.
class Image::FrameSource {
 public:
  explicit FrameSource(QByteArray bytes) : bytes_(std::move(bytes)) { Restart(); }

  int Count() {
    if (count_ < 0) {
      // Counted on a separate buffer so the frame reader's position is untouched; any answer below
      // 1 counts as one frame.
      QBuffer buffer(&bytes_);
      buffer.open(QIODevice::ReadOnly);
      count_ = std::max(1, QImageReader(&buffer).imageCount());
    }
    return count_;
  }

  QImage Read(int index) {
    if (index < 0 || index >= Count()) return {};
    // The last frame read is kept, so repeated reads of one index do no decoding.
    if (index == currentIndex_) return current_;
    // Going backwards decodes again from the start; reading in order costs one decode per frame.
    if (index < currentIndex_) Restart();
    while (currentIndex_ < index) {
      QImage frame = reader_->read();
      // A decode failure answers a null image and leaves the position at the last frame that
      // decoded.
      if (frame.isNull()) return {};
      ++currentIndex_;
      current_ = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      // Appended only the first time an index is reached, so frames read again after a restart add
      // nothing; each entry is the reader's nextImageDelay taken right after that frame.
      if (static_cast<int>(delays_.size()) == currentIndex_) delays_.push_back(reader_->nextImageDelay());
    }
    return current_;
  }

  int Delay(int index) {
    if (index < 0) return 0;
    // An unknown delay is learnt by reading up to that frame, which also moves the kept frame.
    if (index >= static_cast<int>(delays_.size())) Read(index);
    return index < static_cast<int>(delays_.size()) ? delays_[index] : 0;
  }

 private:
  void Restart() {
    // The reader goes first because it reads from the buffer replaced on the next line.
    reader_.reset();
    buffer_ = std::make_unique<QBuffer>(&bytes_);
    buffer_->open(QIODevice::ReadOnly);
    reader_ = std::make_unique<QImageReader>(buffer_.get());
    currentIndex_ = -1;
    current_ = QImage();
  }

  // Declared before buffer_ and reader_, so on destruction the reader goes first, then the buffer,
  // then the bytes they read.
  QByteArray bytes_;
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QImageReader> reader_;
  // -1 means nothing has been read since the last restart.
  int currentIndex_ = -1;
  QImage current_;
  std::vector<int> delays_;
  // -1 until Count has asked a reader.
  int count_ = -1;
};

int Image::FrameCount() const {
  // A null bitmap, including a failed load, means no frames.
  if (bitmap_.isNull()) return 0;
  return frames_ ? frames_->Count() : 1;
}

QImage Image::Frame(int index) const {
  // With kept bytes the frame is decoded on demand; otherwise only index 0 exists.
  if (frames_) return frames_->Read(index);
  return index == 0 ? bitmap_ : QImage();
}

int Image::FrameDelay(int index) const { return frames_ ? frames_->Delay(index) : 0; }

Image Image::FromBitmap(const QImage& bitmap) {
  Image image;
  image.bitmap_ = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return image;
}

std::vector<std::uint8_t> WithPngSignature(std::span<const std::uint8_t> stored) {
  // Sized once and filled: growing the vector after the signature trips GCC 12's -Warray-bounds at -O2.
  std::vector<std::uint8_t> file(kPngSignatureSize + stored.size());
  // The result is the signature followed by the stored bytes, 8 + stored.size() bytes long.
  std::copy_n(kPngSignature, kPngSignatureSize, file.begin());
  std::copy(stored.begin(), stored.end(), file.begin() + kPngSignatureSize);
  return file;
}

Image LoadImageFromMemory(std::span<const std::uint8_t> data, bool addSignature, bool keepStream) {
  // Empty data gives an empty Image without touching a decoder.
  if (data.empty()) return {};
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(data.size()) + (addSignature ? kPngSignatureSize : 0));
  if (addSignature) bytes.append(kPngSignature, kPngSignatureSize);
  bytes.append(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));

  Image image;
  if (keepStream) {
    image.frames_ = std::make_shared<Image::FrameSource>(std::move(bytes));
    image.bitmap_ = image.frames_->Read(0);
    // When the first frame cannot be decoded the stream is dropped, leaving an image with no
    // bitmap and no frames.
    if (image.bitmap_.isNull()) image.frames_.reset();
    return image;
  }
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // Without a kept stream only the first image of the data is decoded.
  QImageReader reader(&buffer);
  // The decoder writes into memory of its own, so the bitmap never points into `bytes`.
  image.bitmap_ = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return image;
}

std::optional<std::vector<int>> GifFrameDelays(std::span<const std::uint8_t> data) {
  constexpr std::size_t kScreenDescriptorEnd = 13;
  // Data shorter than the 13-byte header and logical screen descriptor, or not starting with GIF8,
  // answers nullopt.
  if (data.size() < kScreenDescriptorEnd || !std::equal(data.begin(), data.begin() + 4, "GIF8")) return std::nullopt;
  const std::size_t size = data.size();
  auto colourTableSize = [](std::uint8_t flags) -> std::size_t {
    // A present colour table holds 3 x 2^(n + 1) bytes, n being the low three bits: flags 0x87
    // give 768.
    return (flags & 0x80) != 0 ? 3u << ((flags & 7) + 1) : 0;
  };
  // Byte 10 holds the logical screen descriptor's flags, so the global colour table is stepped
  // over.
  std::size_t at = kScreenDescriptorEnd + colourTableSize(data[10]);
  // Steps over a chain of data sub-blocks; false when the data ends first.
  auto skipSubBlocks = [&] {
    while (at < size) {
      const std::uint8_t length = data[at++];
      if (length == 0) return true;
      at += length;
    }
    return false;
  };
  std::vector<int> delays;
  std::optional<int> pending;
  bool listed = false;
  while (at < size) {
    const std::uint8_t introducer = data[at++];
    if (introducer == 0x21 && at < size) {
      const std::uint8_t label = data[at++];
      // A graphic control extension whose block size is at least 4 holds the delay as a
      // little-endian 16-bit value at offsets 2 and 3 of its block: bytes 0x0A 0x00 give 10.
      if (label == 0xF9 && at + 4 < size && data[at] >= 4) {
        pending = data[at + 2] | (data[at + 3] << 8);
        listed = true;
      }
      if (!skipSubBlocks()) break;
    } else if (introducer == 0x2C && at + 9 < size) {
      at += 9 + colourTableSize(data[at + 8]) + 1;  // the descriptor, its colour table, the LZW code size
      if (!skipSubBlocks()) break;
      // Each image descriptor takes the delay of the graphic control extension before it, or 0
      // when none came since the previous image.
      delays.push_back(pending.value_or(0));
      pending.reset();
    } else {
      break;  // the trailer, or bytes that are no block
    }
  }
  // A GIF without any graphic control extension gives an empty list rather than a list of zeros.
  if (!listed) delays.clear();
  return delays;
}

// Replaces the image with an empty one, dropping its bitmap and its reference to any frame source.
void ReleaseImage(Image& image) { image = Image(); }

int ImageWidth(const Image& image) { return image.Bitmap().width(); }
int ImageHeight(const Image& image) { return image.Bitmap().height(); }

void DrawImagePart(QPainter& painter, const Image& image, const QRect& destination, std::optional<QRect> source) {
  // An empty image draws nothing and leaves the painter untouched.
  if (!image) return;
  SmoothImageScope smooth(painter);
  // Without a source rectangle the whole bitmap is scaled into `destination`.
  painter.drawImage(destination, image.Bitmap(), source.value_or(image.Bitmap().rect()));
}

void DrawImageAlpha(QPainter& painter, const Image& image, const QRectF& rect, int alpha) {
  if (!image) return;
  SmoothImageScope smooth(painter);
  // Full alpha draws directly and leaves the painter's opacity alone.
  if (alpha == 255) {
    painter.drawImage(rect, image.Bitmap());
    return;
  }
  const qreal opacity = painter.opacity();
  // The alpha multiplies the painter's current opacity: 0.8 with alpha 128 draws at about 0.40;
  // the old opacity comes back afterwards.
  painter.setOpacity(opacity * std::clamp(alpha, 0, 255) / 255.0);
  painter.drawImage(rect, image.Bitmap(), QRectF(0, 0, rect.width(), rect.height()));
  painter.setOpacity(opacity);
}

QImage IconToBitmap(const QImage& icon) {
  if (icon.isNull()) return {};
  // A 32-bit image whose alpha is 0 in every pixel is taken as opaque rather than drawn invisible;
  // a single non-zero alpha keeps the alpha as it is.
  if (icon.depth() == 32 && icon.hasAlphaChannel()) {
    const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
      if (std::any_of(row, row + argb.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; })) {
        return argb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
      }
    }
    return argb.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  return icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void DrawImageNatural(QPainter& painter, const Image& image, const QRectF& rect, bool centre) {
  if (!image) return;
  // Drawn at the bitmap's own size, never scaled.
  QPointF topLeft = rect.topLeft();
  if (centre) {
    // Centred on the rectangle and rounded to whole coordinates: rectangle x 10 and width 40 with
    // an image 20 wide give x 20; a wider image starts left of the rectangle.
    topLeft = QPointF(std::round(rect.x() - (ImageWidth(image) - rect.width()) / 2),
                      std::round(rect.y() - (ImageHeight(image) - rect.height()) / 2));
  }
  painter.drawImage(topLeft, image.Bitmap());
}

}  // namespace qingli::ui
