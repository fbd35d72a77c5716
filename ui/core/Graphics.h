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

#include "ui/core/Fonts.h"
#include "ui/core/Images.h"

namespace qingli::ui {

// An application colour 0x00BBGGRR as a drawing colour 0xAARRGGBB. Without an alpha, and with 255, the alpha
// byte is 0xFE, as every colour of the framework has always been drawn; other alphas are clamped to 0..254.
std::uint32_t ToArgb(std::uint32_t colorref, std::optional<int> alpha = std::nullopt);

// The bounds of `text` laid out in `layout` with Qt::AlignmentFlag / Qt::TextFlag bits. A layout width of 0
// or less means no limit: the text is not wrapped. Empty when the layout is not a finite rectangle.
std::optional<QRectF> MeasureText(const std::u16string& text, const QFont& font, const QRectF& layout, int qtTextFlags);

// An off-screen surface: ARGB32 premultiplied, all transparent. Null when a side is not above 0.
QImage MakeSurface(int width, int height);

// Begins painting on a surface with the settings of an element's back-buffer: anti-aliased shapes and text.
// False when the painter cannot paint on it (a null surface).
bool BeginSurfacePainting(QPainter& painter, QImage& surface);

}  // namespace qingli::ui
