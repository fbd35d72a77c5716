// How a picture element draws its image: by one of four modes, over an optional solid background, under an
// optional border, with a dashed outline while it has the keyboard focus. The caption's window icon and the
// display layer's Picture both draw this way.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <cstdint>

#include "ui/gfx/Primitives.h"

namespace qingli::ui {

// Draw modes; any other value draws no image.
inline constexpr int kDrawNatural = 0;    // at its own size at the top-left corner
inline constexpr int kDrawStretched = 1;  // stretched over the whole rectangle
inline constexpr int kDrawCentred = 2;    // at its own size, centred
inline constexpr int kDrawNineGrid = 3;   // corners kept, edges and centre stretched

// The stretchable centre of the image for kDrawNineGrid, as its left, top, right and bottom edges.
struct NineGridCentre {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct PictureLook {
  std::uint32_t backColor = 0;  // ARGB; 0: none
  int drawMode = kDrawStretched;
  NineGridCentre nineGridCentre{};     // an empty centre draws the nine-grid mode as kDrawNatural
  std::uint32_t border = kBorderNone;  // 0 none, 1..4 a DrawBorder style, other: the ARGB of a solid outline
};

// Draws `frame` (null: none) into `rect` (the element in its own coordinates) the way `look` says. The
// background covers (0, 0, w - 1, h - 1).
void DrawPicture(QPainter& painter, const QRectF& rect, const QImage& frame, const PictureLook& look,
                 bool keyboardFocus);

}  // namespace qingli::ui
