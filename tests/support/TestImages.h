// Encoded images for tests: a PNG of any QImage, and small GIFs whose frames are each all one colour.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qingli::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes EncodePng(const QImage& image) {
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "PNG"));
  return Bytes(encoded.begin(), encoded.end());
}

// The colours of a test GIF's palette, by index.
inline constexpr int kGifBlack = 0;
inline constexpr int kGifRed = 1;
inline constexpr int kGifGreen = 2;
inline constexpr int kGifBlue = 3;

// One frame, all of one palette colour, showing for `delay` hundredths of a second; a negative delay leaves out
// the frame's graphic control block, so the file says nothing about its delay.
struct GifFrame {
  int colourIndex;
  int delay;
};

// A looping GIF with the palette {black, red, green, blue}. The pixel codes go out uncompressed: a clear code
// every two pixels keeps every code three bits wide.
inline Bytes EncodeGif(int width, int height, const std::vector<GifFrame>& frames) {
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
    if (frame.delay >= 0) {
      gif.insert(gif.end(), {0x21, 0xF9, 4, 0});
      word(frame.delay);
      gif.insert(gif.end(), {0, 0});
    }
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0});
    word(width);
    word(height);
    gif.push_back(0);

    Bytes data;
    std::uint32_t bits = 0;
    int count = 0;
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
    if (count > 0) data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    gif.push_back(2);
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

}  // namespace qingli::testing
