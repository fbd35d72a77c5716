/*
 * Tests loading and drawing images. LoadImageFromMemory decodes bytes into an Image; its second
 * argument adds a PNG signature the data lacks, and its third keeps the encoded stream so frames
 * can be read later. The Image offers Bitmap, FrameCount, Frame, FrameDelay and KeepsStream, and
 * ImageWidth, ImageHeight and ReleaseImage work on it from outside. The draw tests paint into an 8
 * × 8 white target, and the last tests cover IconToBitmap and GifFrameDelays, with PNG and GIF
 * data built by EncodePng and EncodeGif.
 */
#include "ui/gfx/Images.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <memory>
#include <vector>

#include "assets/Assets.h"
#include "tests/support/TestImages.h"

namespace qingli::ui {
namespace {

using testing::Bytes;
using testing::EncodeGif;
using testing::EncodePng;

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// Columns red, green, blue, white over a black second row.
QImage Pattern() {
  // The pattern is not premultiplied, but every pixel is opaque, so the values read back are the
  // same after loading into the premultiplied bitmap.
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

// No signature is added and the stream is not kept, so the loaded image owns a decoded copy.
Image LoadPng(const QImage& image) { return LoadImageFromMemory(EncodePng(image), false, false); }

TEST(LoadImageTest, ACopiedBitmapOutlivesItsData) {
  auto data = std::make_unique<Bytes>(EncodePng(Pattern()));
  Image image = LoadImageFromMemory(*data, false, false);
  // The data is zeroed and freed before the image is read, so the image must hold its own pixels.
  std::fill(data->begin(), data->end(), 0);
  data.reset();

  ASSERT_TRUE(image);
  EXPECT_EQ(ImageWidth(image), 4);
  EXPECT_EQ(ImageHeight(image), 2);
  EXPECT_EQ(image.Bitmap().format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(image.Bitmap().pixel(0, 0), kRed);
  EXPECT_EQ(image.Bitmap().pixel(2, 0), kBlue);
  EXPECT_EQ(image.Bitmap().pixel(3, 1), kBlack);
  EXPECT_FALSE(image.KeepsStream());
  EXPECT_EQ(image.FrameCount(), 1);
}

TEST(LoadImageTest, ASignaturelessPngDecodesOnlyWithTheSignatureAdded) {
  const Bytes png = EncodePng(Pattern());
  // Drops the 8-byte PNG signature.
  const Bytes stripped(png.begin() + 8, png.end());

  EXPECT_FALSE(LoadImageFromMemory(stripped, false, false));
  // The flag only suits data without the signature: a complete PNG with the flag set does not
  // decode.
  EXPECT_FALSE(LoadImageFromMemory(png, true, false));
  const Image image = LoadImageFromMemory(stripped, true, false);
  ASSERT_TRUE(image);
  EXPECT_EQ(image.Bitmap().pixel(1, 0), kGreen);
  // The restored signature works with the stream kept too.
  EXPECT_TRUE(LoadImageFromMemory(stripped, true, true));
}

TEST(LoadImageTest, TheEmbeddedCaptionStripDecodesWithItsSignatureRestored) {
  const Image strip = LoadImageFromMemory(assets::CaptionStrip(), true, false);
  EXPECT_EQ(ImageWidth(strip), 729);
  EXPECT_EQ(ImageHeight(strip), 20);
}

TEST(LoadImageTest, NothingOrGarbageGivesNoImage) {
  const Bytes garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Empty and undecodable input fail in both stream modes.
  for (bool keepStream : {false, true}) {
    EXPECT_FALSE(LoadImageFromMemory({}, true, keepStream));
    EXPECT_FALSE(LoadImageFromMemory(garbage, false, keepStream));
  }
  const Image none;
  EXPECT_EQ(ImageWidth(none), 0);
  EXPECT_EQ(ImageHeight(none), 0);
  EXPECT_EQ(none.FrameCount(), 0);

  Image image = LoadPng(Pattern());
  // ReleaseImage leaves an empty image whose width reads as 0.
  ReleaseImage(image);
  EXPECT_FALSE(image);
  EXPECT_EQ(ImageWidth(image), 0);
}

TEST(LoadImageTest, AKeptStreamReadsEveryFrameWithItsDelay) {
  // Each pair is a colour and a delay. Colours 1 to 3 come back red, green and blue, and the
  // delays come back from FrameDelay multiplied by 10.
  const Bytes gif = EncodeGif(3, 2, {{1, 10}, {2, 20}, {3, 50}});
  auto data = std::make_unique<Bytes>(gif);
  const Image image = LoadImageFromMemory(*data, false, true);
  // The bytes are freed right after loading, so the kept stream cannot rely on the caller's
  // buffer.
  data.reset();

  ASSERT_TRUE(image);
  EXPECT_TRUE(image.KeepsStream());
  EXPECT_EQ(ImageWidth(image), 3);
  ASSERT_EQ(image.FrameCount(), 3);
  const QRgb colours[] = {kRed, kGreen, kBlue};
  const int delays[] = {100, 200, 500};
  // Forwards, then backwards, which starts the reader again.
  for (int index : {0, 1, 2, 1, 0, 2}) {
    SCOPED_TRACE(index);
    const QImage frame = image.Frame(index);
    ASSERT_EQ(frame.size(), QSize(3, 2));
    EXPECT_EQ(frame.pixel(2, 1), colours[index]);
    EXPECT_EQ(image.FrameDelay(index), delays[index]);
  }
  // Indexes outside 0 to FrameCount − 1 give a null frame.
  EXPECT_TRUE(image.Frame(3).isNull());
  EXPECT_TRUE(image.Frame(-1).isNull());

  // Without the kept stream only the first frame is decoded, and it reports no delay.
  const Image copy = LoadImageFromMemory(gif, false, false);
  EXPECT_EQ(copy.FrameCount(), 1);
  EXPECT_EQ(copy.Bitmap().pixel(0, 0), kRed);
  EXPECT_EQ(copy.FrameDelay(0), 0);
}

class DrawImageTest : public ::testing::Test {
 protected:
  DrawImageTest() : target_(8, 8, QImage::Format_ARGB32_Premultiplied) { target_.fill(kWhite); }
  QRgb At(int x, int y) const { return target_.pixel(x, y); }

  QImage target_;
};

TEST_F(DrawImageTest, PartScalesTheSourceRectangleIntoTheDestination) {
  const Image image = LoadPng(Pattern());
  {
    QPainter painter(&target_);
    // Source (1, 0, 2, 1) is the green and blue pixels, each stretched to 2 × 4: green on the
    // left, blue on the right.
    DrawImagePart(painter, image, QRect(0, 0, 4, 4), QRect(1, 0, 2, 1));
    // Without a source rectangle the whole 4 × 2 image is drawn at 1:1, with red at x 0, blue at x
    // 2 and black below.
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
    // Alpha 0 must leave the target byte for byte unchanged.
    DrawImageAlpha(painter, LoadPng(Filled(8, 8, kRed)), QRectF(0, 0, 8, 8), 0);
  }
  EXPECT_EQ(target_, before);
}

TEST_F(DrawImageTest, FullAlphaScalesTheImageIntoTheRectangle) {
  {
    QPainter painter(&target_);
    // At 255 the 4 × 2 image is stretched to 8 × 4, so each source pixel covers 2 × 2 target
    // pixels.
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
    // Half-alpha red over white keeps red at 255 and takes green and blue to about half.
    DrawImageAlpha(painter, LoadPng(Filled(2, 2, kRed)), QRectF(1, 1, 6, 6), 128);
  }
  const QColor blended = QColor::fromRgb(At(1, 1));
  EXPECT_EQ(blended.red(), 255);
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
  EXPECT_EQ(At(2, 2), kWhite);
  EXPECT_EQ(At(3, 3), kBlue);
  EXPECT_EQ(At(5, 5), kBlue);
  EXPECT_EQ(At(6, 6), kWhite);

  target_.fill(kWhite);
  {
    QPainter painter(&target_);
    // Without centring the 3 × 3 image starts at the rectangle's corner (4, 1) and runs past the 2
    // × 2 rectangle to (6, 3), neither scaled nor clipped.
    DrawImageNatural(painter, image, QRectF(4, 1, 2, 2), false);
  }
  EXPECT_EQ(At(4, 1), kBlue);
  EXPECT_EQ(At(6, 3), kBlue);
  EXPECT_EQ(At(7, 3), kWhite);
  EXPECT_EQ(At(4, 0), kWhite);
}

TEST(IconToBitmapTest, AnIconWithAlphaKeepsItsSoftEdges) {
  // Four levels of alpha check that partial transparency survives the conversion.
  QImage icon(4, 1, QImage::Format_ARGB32);
  icon.setPixel(0, 0, qRgba(255, 0, 0, 255));
  icon.setPixel(1, 0, qRgba(255, 0, 0, 128));
  icon.setPixel(2, 0, qRgba(0, 0, 255, 30));
  icon.setPixel(3, 0, qRgba(0, 0, 0, 0));
  const QImage bitmap = IconToBitmap(icon);
  ASSERT_EQ(bitmap.size(), icon.size());
  EXPECT_EQ(bitmap.format(), QImage::Format_ARGB32_Premultiplied);
  for (int x = 0; x < 4; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(bitmap.pixelColor(x, 0).alpha(), qAlpha(icon.pixel(x, 0)));
  }
  // pixelColor un-premultiplies, so half-transparent red reads back at full red.
  EXPECT_EQ(bitmap.pixelColor(1, 0).red(), 255);
}

TEST(IconToBitmapTest, IconsWithoutAlphaKeepTheirColoursOpaqueExceptWhereThePaletteSaysTransparent) {
  // A 16-colour icon whose colour 0 is transparent, as the mask of such an icon makes it.
  QImage palette(2, 1, QImage::Format_Indexed8);
  palette.setColorTable({qRgba(0, 0, 0, 0), qRgb(0, 128, 0)});
  palette.setPixel(0, 0, 0);
  palette.setPixel(1, 0, 1);
  const QImage fromPalette = IconToBitmap(palette);
  EXPECT_EQ(fromPalette.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(fromPalette.pixel(1, 0), qRgb(0, 128, 0));

  // 32 bits whose alpha is all 0 carry no alpha at all: the colours show.
  QImage noAlpha(2, 1, QImage::Format_ARGB32);
  // Both pixels are written with alpha 0.
  noAlpha.setPixel(0, 0, qRgba(200, 10, 10, 0));
  noAlpha.setPixel(1, 0, qRgba(10, 10, 200, 0));
  const QImage fromNoAlpha = IconToBitmap(noAlpha);
  EXPECT_EQ(fromNoAlpha.pixel(0, 0), qRgb(200, 10, 10));
  EXPECT_EQ(fromNoAlpha.pixel(1, 0), qRgb(10, 10, 200));

  // A format with no alpha channel comes out opaque with its colour unchanged.
  QImage rgb(1, 1, QImage::Format_RGB888);
  rgb.setPixel(0, 0, qRgb(1, 2, 3));
  EXPECT_EQ(IconToBitmap(rgb).pixel(0, 0), qRgb(1, 2, 3));
  EXPECT_TRUE(IconToBitmap(QImage()).isNull());
}

TEST(GifFrameDelaysTest, ListsTheDelaysAsWritten) {
  using testing::GifFrame;
  // A delay of −1 writes a frame without one, which is listed as 0 as long as some frame has a
  // delay. When no frame has one, the list is empty.
  EXPECT_EQ(GifFrameDelays(EncodeGif(2, 2, {{1, 10}, {2, 0}, {3, -1}, {1, 30}})), (std::vector<int>{10, 0, 0, 30}));
  EXPECT_EQ(GifFrameDelays(EncodeGif(2, 2, {{1, -1}, {2, -1}})), std::vector<int>{}) << "no frame lists one";
  // A frame cut off in its data is not counted.
  const Bytes whole = EncodeGif(2, 2, {{1, 10}, {2, 20}});
  // Cutting the last 4 bytes truncates the second frame, so only the first delay is listed.
  EXPECT_EQ(GifFrameDelays(std::span(whole).first(whole.size() - 4)), std::vector<int>{10});
  // Data that is not a GIF, or no data, gives no list at all rather than an empty one.
  EXPECT_EQ(GifFrameDelays(EncodePng(Pattern())), std::nullopt);
  EXPECT_EQ(GifFrameDelays({}), std::nullopt);
}

}  // namespace
}  // namespace qingli::ui
