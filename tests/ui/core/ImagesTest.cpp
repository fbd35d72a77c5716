/*
 * Tests for image loading and drawing: decoding PNG and GIF bytes held in memory into an Image,
 * and drawing an Image onto a painter. The helpers build their inputs in memory: Pattern and
 * Filled make small bitmaps, EncodePng writes them as PNG bytes, and EncodeGif writes an animated
 * GIF by hand. LoadImageFromMemory's second argument decides whether bytes without a PNG signature
 * load. Its third argument keeps the stream for reading animation frames later. The drawing tests
 * paint onto an 8 x 8 white target and read single pixels back.
 */
#include "ui/core/Images.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <memory>
#include <vector>

#include "assets/Assets.h"

namespace qingli::ui {
namespace {

using Bytes = std::vector<std::uint8_t>;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// Uses Qt's PNG writer on an in-memory buffer. A failed save is reported as a test failure, and
// whatever bytes were written are still returned.
Bytes EncodePng(const QImage& image) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "PNG"));
  return Bytes(encoded.begin(), encoded.end());
}

// Columns red, green, blue, white over a black second row.
QImage Pattern() {
  QImage image(4, 2, QImage::Format_ARGB32);
  const QRgb top[] = {kRed, kGreen, kBlue, kWhite};
  for (int x = 0; x < 4; ++x) {
    image.setPixel(x, 0, top[x]);
    image.setPixel(x, 1, kBlack);
  }
  return image;
}

QImage Filled(int width, int height, QRgb colour) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// Loads plain PNG bytes, with their signature, as a copied bitmap with no kept stream.
Image LoadPng(const QImage& image) { return LoadImageFromMemory(EncodePng(image), false, false); }

// A GIF with one frame per entry, each all of one colour of the palette {black, red, green, blue}, showing
// for the given hundredths of a second. The pixel codes go out uncompressed: a clear code every two pixels keeps
// every code three bits wide.
struct GifFrame {
  int colourIndex;
  int delay;
};
// The width and height are written as little-endian 16-bit words. Each frame writes its delay
// word, an image descriptor at 0, 0 and LZW data whose minimum code size of 2 makes 4 the clear
// code and 5 the end code.
Bytes EncodeGif(int width, int height, const std::vector<GifFrame>& frames) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  auto word = [&gif](int value) {
    gif.push_back(static_cast<std::uint8_t>(value & 0xFF));
    gif.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  word(width);
  word(height);
  gif.insert(gif.end(), {0x81, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255});
  gif.insert(gif.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
  for (const GifFrame& frame : frames) {
    gif.insert(gif.end(), {0x21, 0xF9, 4, 0});
    word(frame.delay);
    gif.insert(gif.end(), {0, 0, 0x2C, 0, 0, 0, 0});
    word(width);
    word(height);
    gif.push_back(0);

    Bytes data;
    std::uint32_t bits = 0;
    int count = 0;
    // Codes are packed from the least significant bit. For example, a clear code then colour 1
    // gives bits = 4 | 1 << 3 = 12, with count 6. No byte is written until 8 bits are held.
    auto code = [&](int value) {
      bits |= static_cast<std::uint32_t>(value) << count;
      count += 3;
      while (count >= 8) {
        data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
        bits >>= 8;
        count -= 8;
      }
    };
    for (int pixel = 0; pixel < width * height; ++pixel) {
      if (pixel % 2 == 0) code(4);
      code(frame.colourIndex);
    }
    code(5);
    // Flushes the bits left over after the end code, zero-padded to a byte.
    if (count > 0) data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    gif.push_back(2);
    // The data is split into sub-blocks of at most 255 bytes, each led by its length. The zero
    // byte below ends the frame's data.
    for (std::size_t at = 0; at < data.size(); at += 255) {
      const std::size_t size = std::min<std::size_t>(255, data.size() - at);
      gif.push_back(static_cast<std::uint8_t>(size));
      gif.insert(gif.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    gif.push_back(0);
  }
  gif.push_back(0x3B);
  return gif;
}

// The source bytes are zeroed and freed before any check, so the image must hold its own decoded
// pixels.
TEST(LoadImageTest, ACopiedBitmapOutlivesItsData) {
  auto data = std::make_unique<Bytes>(EncodePng(Pattern()));
  Image image = LoadImageFromMemory(*data, false, false);
  std::fill(data->begin(), data->end(), 0);
  data.reset();

  ASSERT_TRUE(image);
  EXPECT_EQ(ImageWidth(image), 4);
  EXPECT_EQ(ImageHeight(image), 2);
  // The loaded bitmap is premultiplied whatever the source format, and opaque pixels still read
  // back unchanged.
  EXPECT_EQ(image.Bitmap().format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(image.Bitmap().pixel(0, 0), kRed);
  EXPECT_EQ(image.Bitmap().pixel(2, 0), kBlue);
  EXPECT_EQ(image.Bitmap().pixel(3, 1), kBlack);
  EXPECT_FALSE(image.KeepsStream());
  EXPECT_EQ(image.FrameCount(), 1);
}

TEST(LoadImageTest, ASignaturelessPngDecodesOnlyWithTheSignatureAdded) {
  const Bytes png = EncodePng(Pattern());
  // A PNG signature is 8 bytes, so this keeps everything after it.
  const Bytes stripped(png.begin() + 8, png.end());

  EXPECT_FALSE(LoadImageFromMemory(stripped, false, false));
  // With the second argument set, a complete PNG does not load, so the flag must match the data.
  EXPECT_FALSE(LoadImageFromMemory(png, true, false));
  const Image image = LoadImageFromMemory(stripped, true, false);
  ASSERT_TRUE(image);
  EXPECT_EQ(image.Bitmap().pixel(1, 0), kGreen);
  // Keeping the stream does not stop signatureless data from loading.
  EXPECT_TRUE(LoadImageFromMemory(stripped, true, true));
}

TEST(LoadImageTest, TheEmbeddedCaptionStripDecodesWithItsSignatureRestored) {
  // The embedded strip loads only with the second argument set.
  const Image strip = LoadImageFromMemory(assets::CaptionStrip(), true, false);
  EXPECT_EQ(ImageWidth(strip), 729);
  EXPECT_EQ(ImageHeight(strip), 20);
}

TEST(LoadImageTest, NothingOrGarbageGivesNoImage) {
  const Bytes garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (bool keepStream : {false, true}) {
    EXPECT_FALSE(LoadImageFromMemory({}, true, keepStream));
    EXPECT_FALSE(LoadImageFromMemory(garbage, false, keepStream));
  }
  // A default Image and a released one both report zero size and no frames.
  const Image none;
  EXPECT_EQ(ImageWidth(none), 0);
  EXPECT_EQ(ImageHeight(none), 0);
  EXPECT_EQ(none.FrameCount(), 0);

  Image image = LoadPng(Pattern());
  ReleaseImage(image);
  EXPECT_FALSE(image);
  EXPECT_EQ(ImageWidth(image), 0);
}

TEST(LoadImageTest, AKeptStreamReadsEveryFrameWithItsDelay) {
  const Bytes gif = EncodeGif(3, 2, {{1, 10}, {2, 20}, {3, 50}});
  auto data = std::make_unique<Bytes>(gif);
  // The stream is kept and the caller's bytes are freed at once. Every frame read below therefore
  // comes from the image's own copy.
  const Image image = LoadImageFromMemory(*data, false, true);
  data.reset();

  ASSERT_TRUE(image);
  EXPECT_TRUE(image.KeepsStream());
  EXPECT_EQ(ImageWidth(image), 3);
  ASSERT_EQ(image.FrameCount(), 3);
  const QRgb colours[] = {kRed, kGreen, kBlue};
  // Delays are read in milliseconds, ten times the GIF's hundredths: 10 becomes 100.
  const int delays[] = {100, 200, 500};
  // Forwards, then backwards, which starts the reader again.
  for (int index : {0, 1, 2, 1, 0, 2}) {
    SCOPED_TRACE(index);
    const QImage frame = image.Frame(index);
    ASSERT_EQ(frame.size(), QSize(3, 2));
    EXPECT_EQ(frame.pixel(2, 1), colours[index]);
    EXPECT_EQ(image.FrameDelay(index), delays[index]);
  }
  // An index outside 0 to 2 gives a null frame.
  EXPECT_TRUE(image.Frame(3).isNull());
  EXPECT_TRUE(image.Frame(-1).isNull());

  // Without a kept stream, only the first frame is loaded, with no delay.
  const Image copy = LoadImageFromMemory(gif, false, false);
  EXPECT_EQ(copy.FrameCount(), 1);
  EXPECT_EQ(copy.Bitmap().pixel(0, 0), kRed);
  EXPECT_EQ(copy.FrameDelay(0), 0);
}

class DrawImageTest : public ::testing::Test {
 protected:
  // The white target makes any pixel left undrawn read as white.
  DrawImageTest() : target_(8, 8, QImage::Format_ARGB32_Premultiplied) { target_.fill(kWhite); }
  QRgb At(int x, int y) const { return target_.pixel(x, y); }

  QImage target_;
};

TEST_F(DrawImageTest, PartScalesTheSourceRectangleIntoTheDestination) {
  const Image image = LoadPng(Pattern());
  {
    QPainter painter(&target_);
    // The source rectangle picks the green and blue pixels, and they are scaled into 4 x 4: green
    // fills x 0 to 1 and blue x 2 to 3.
    DrawImagePart(painter, image, QRect(0, 0, 4, 4), QRect(1, 0, 2, 1));
    // With no source rectangle, the whole 4 x 2 pattern is drawn one-to-one at y 4. Pixel 5, 5
    // lies outside it and stays white.
    DrawImagePart(painter, image, QRect(0, 4, 4, 2));
  }
  EXPECT_EQ(At(0, 0), kGreen);
  EXPECT_EQ(At(3, 3), kBlue);
  EXPECT_EQ(At(0, 4), kRed);
  EXPECT_EQ(At(2, 4), kBlue);
  EXPECT_EQ(At(0, 5), kBlack);
  EXPECT_EQ(At(5, 5), kWhite);
}

TEST_F(DrawImageTest, AlphaZeroDrawsNothing) {
  const QImage before = target_;
  {
    QPainter painter(&target_);
    DrawImageAlpha(painter, LoadPng(Filled(8, 8, kRed)), QRectF(0, 0, 8, 8), 0);
  }
  EXPECT_EQ(target_, before);
}

TEST_F(DrawImageTest, FullAlphaScalesTheImageIntoTheRectangle) {
  {
    QPainter painter(&target_);
    // The 4 x 2 pattern doubles to 8 x 4, so each source pixel covers 2 x 2. Rows 4 and below are
    // left untouched.
    DrawImageAlpha(painter, LoadPng(Pattern()), QRectF(0, 0, 8, 4), 255);
  }
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(0, 3), kBlack);
  EXPECT_EQ(At(7, 3), kBlack);
  EXPECT_EQ(At(4, 6), kWhite);
}

TEST_F(DrawImageTest, PartialAlphaBlendsTheUnscaledImage) {
  {
    QPainter painter(&target_);
    DrawImageAlpha(painter, LoadPng(Filled(2, 2, kRed)), QRectF(1, 1, 6, 6), 128);
  }
  const QColor blended = QColor::fromRgb(At(1, 1));
  EXPECT_EQ(blended.red(), 255);
  // Red at alpha 128 over white keeps red at 255 and gives green and blue 255 * (1 - 128 / 255),
  // about 127.
  EXPECT_NEAR(blended.green(), 127, 3);
  EXPECT_NEAR(blended.blue(), 127, 3);
  EXPECT_EQ(At(2, 2), At(1, 1));
  // Only the image's own 2 x 2 pixels are drawn, not stretched over the rectangle.
  EXPECT_EQ(At(3, 3), kWhite);
  EXPECT_EQ(At(0, 0), kWhite);
}

TEST_F(DrawImageTest, NaturalSizeCentresOnWholePixels) {
  const Image image = LoadPng(Filled(3, 3, kBlue));
  {
    QPainter painter(&target_);
    // 0 - (3 - 8) / 2 = 2.5 rounds to 3.
    DrawImageNatural(painter, image, QRectF(0, 0, 8, 8), true);
  }
  // True centres the image in the rectangle, so the 3 x 3 image covers 3 to 5 after rounding.
  EXPECT_EQ(At(2, 2), kWhite);
  EXPECT_EQ(At(3, 3), kBlue);
  EXPECT_EQ(At(5, 5), kBlue);
  EXPECT_EQ(At(6, 6), kWhite);

  target_.fill(kWhite);
  {
    QPainter painter(&target_);
    // False places the image at the rectangle's top-left at natural size: it covers 4 to 6 and 1
    // to 3, overrunning the 2 x 2 rectangle.
    DrawImageNatural(painter, image, QRectF(4, 1, 2, 2), false);
  }
  EXPECT_EQ(At(4, 1), kBlue);
  EXPECT_EQ(At(6, 3), kBlue);
  EXPECT_EQ(At(7, 3), kWhite);
  EXPECT_EQ(At(4, 0), kWhite);
}

}  // namespace
}  // namespace qingli::ui
