// The graphics foundation: colours, off-screen surfaces and text measurement. Fonts (Fonts.h) and images
// (Images.h) come with it, so drawing code includes this one header.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <cstdint>
#include <optional>
#include <string>

#include "ui/gfx/Fonts.h"
#include "ui/gfx/Images.h"

namespace qingli::ui {

// An application colour 0x00BBGGRR as a drawing colour 0xAARRGGBB. Without an alpha, and with 255, the alpha
// byte is 0xFE, as every colour of the framework has always been drawn; other alphas are clamped to 0..254.
std::uint32_t ToArgb(std::uint32_t colorref, std::optional<int> alpha = std::nullopt);

// The bounds of `text` laid out in `layout` with Qt::AlignmentFlag / Qt::TextFlag bits. A layout width of 0
// or less means no limit: the text is not wrapped. Empty when the layout is not a finite rectangle.
std::optional<QRectF> MeasureText(const std::u16string& text, const QFont& font, const QRectF& layout, int qtTextFlags);

// An off-screen surface: ARGB32 premultiplied, all transparent. Null when a side is not above 0. With a device
// pixel ratio above 1 it holds width x ratio by height x ratio pixels (rounded up) and a painter on it still
// draws in the `width` x `height` coordinates, at the screen's full resolution.
QImage MakeSurface(int width, int height, qreal ratio = 1);

// A surface's size in drawing coordinates (its pixels divided by its device pixel ratio), and its whole area.
QSize LogicalSize(const QImage& surface);
QRect LogicalRect(const QImage& surface);
// The pixels under a rectangle of drawing coordinates on a surface of `ratio` (whole pixels, outwards).
QRect PhysicalRect(const QRectF& logical, qreal ratio);

// Begins painting on a surface with the settings of an element's back-buffer: anti-aliased shapes and text.
// False when the painter cannot paint on it (a null surface).
bool BeginSurfacePainting(QPainter& painter, QImage& surface);

}  // namespace qingli::ui
