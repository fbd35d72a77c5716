// The skin of a host window: background colour and image, frame, border, window region, drop shadow and the
// clip the elements are composed in. Pure functions of images and options; the host keeps the results.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>

#include <cstdint>
#include <functional>

#include "ui/gfx/Images.h"

namespace qingli::ui {

// The skin's frame. Values other than these are rounded too.
enum class FrameStyle : int {
  kSquare = 0,
  kNone = 1,  // the image is the window
  kRounded = 7,
};

// A rectangle as left, top, right, bottom; empty when right <= left or bottom <= top.
struct Margins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Margins&, const Margins&) = default;
};

// The pixels a rounded-rectangle region of the window system covers: columns left .. right - 2 and rows
// top .. bottom - 2 (the right and bottom edges are left out, so the shape is one pixel smaller than the
// rectangle), with corners cut along an ellipse of ellipseW x ellipseH. An ellipse under 2 pixels either way
// gives a plain rectangle.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int ellipseW, int ellipseH);
// The same area as a path of whole pixels, for clipping a painter.
QPainterPath RoundRectClipPath(int left, int top, int right, int bottom, int ellipseW, int ellipseH);

// Average colour 0x00BBGGRR of an image: the channels summed over columns 1 .. width - 1 and rows 1 .. height - 1
// (the first column and row are left out of the sums but not of the divisor width x height). 0 for an empty image.
std::uint32_t ImageAverageColour(const Image& image);

// Whether `image` is dark under `rect` (image pixels): more than four of nine samples, at 0.2, 0.5 and 0.8 of the
// rectangle's width crossed with the same of its height (truncated), have a dark colour (IsDarkColor). A sample
// reads the colour itself, not weighted by its alpha, so a translucent white is light; a sample outside the image
// counts as light.
bool IsImageDarkUnder(const QImage& image, const QRectF& rect);

// Sides of EdgeBlend.
inline constexpr int kEdgeTop = 1;
inline constexpr int kEdgeLeft = 2;
inline constexpr int kEdgeBottom = 4;
inline constexpr int kEdgeRight = 8;
inline constexpr int kEdgeAll = kEdgeTop | kEdgeLeft | kEdgeBottom | kEdgeRight;

// Blends the requested sides of `rect` into the colour 0x00BBGGRR with gradient bands of 100 pixels (half the
// rectangle when it is not larger than 100), so that an image drawn there fades into the background.
void EdgeBlend(QPainter& painter, QRectF rect, std::uint32_t colorref, int sides);

struct SkinOptions {
  int width = 0;
  int height = 0;
  qreal ratio = 1;                     // the window's device pixel ratio: the image has width x ratio pixels
  const Image* image = nullptr;        // borrowed; none or empty: the colour alone
  std::uint32_t backgroundColour = 0;  // 0x00BBGGRR
  FrameStyle frameStyle = FrameStyle::kRounded;
  int layeredAlpha = -1;           // -1 an ordinary window, 0..255 a layered one
  int imageMode = 0;               // 0 own size at the frame's origin, 1 stretched over the frame, 2 centred
  bool gloss = true;               // blend the image's edges into the background colour
  Margins nineSliceMargins{};      // centre of the image for nine-grid drawing (FrameStyle::kNone)
  bool dropShadow = false;         // layered windows only
  std::int64_t shadowColour = -1;  // 0x00BBGGRR, -1 black
  bool zoomed = false;             // a maximized window's region starts one pixel further out
  // Draws on the background before the border; clipped to the frame's inside for framed skins.
  std::function<void(QPainter&, int width, int height)> onSkinPainted{};
};

struct Skin {
  QImage image;          // width x height at the ratio, ARGB32 premultiplied; null when a size is not above 0
  QPainterPath clip;     // where the elements are composed; empty: nowhere limited (no frame)
  QRegion clipRegion;    // the same area as a region, which a painter clips to far faster than to the path
  QRegion windowRegion;  // the shape of an ordinary framed window; empty: no region
};

Skin RenderSkin(const SkinOptions& options);

}  // namespace qingli::ui
