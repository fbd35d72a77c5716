/*
 * Paints one picture element in a fixed order, each step over the last: an optional solid
 * background, the frame by the look's draw mode, the look's border, then a dashed focus outline.
 */
#include "ui/gfx/PictureLook.h"

#include "ui/gfx/Images.h"

namespace qingli::ui {

void DrawPicture(QPainter& painter, const QRectF& rect, const QImage& frame, const PictureLook& look,
                 bool keyboardFocus) {
  if (look.backColor != 0) {
    painter.fillRect(QRectF(0, 0, rect.width() - 1, rect.height() - 1), ColorFromArgb(look.backColor));
  }
  const Image image = Image::FromBitmap(frame);
  const NineGridCentre& c = look.nineGridCentre;
  const QRectF centre(c.left, c.top, c.right - c.left, c.bottom - c.top);
  int mode = look.drawMode;
  // A centre with no area cannot be nine-gridded, so it falls back to natural size; for example
  // left 10 and right 6 give width -4.
  if (mode == kDrawNineGrid && (centre.width() <= 0 || centre.height() <= 0)) mode = kDrawNatural;
  switch (mode) {
    case kDrawNatural:
      DrawImageNatural(painter, image, rect, false);
      break;
    case kDrawStretched:
      DrawImagePart(painter, image, rect.toRect());
      break;
    case kDrawCentred:
      DrawImageNatural(painter, image, rect, true);
      break;
    case kDrawNineGrid:
      DrawNineGrid(painter, image, rect, centre);
      break;
    default:
      break;
  }
  if (look.border != kBorderNone) DrawBorder(painter, rect, look.border);
  // Drawn after any style border, so the dashed focus outline stays visible over it.
  if (keyboardFocus) DrawBorder(painter, rect, kBorderDashed);
}

}  // namespace qingli::ui
