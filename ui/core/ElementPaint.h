// One paint pass of an element, run by ExElement::Paint: BeginElementPaint prepares its bitmap (keeping the
// previous look when a transition is configured), the class draws its content with the context's painter,
// EndElementPaint hands the new look to the host (composed at once, or run as a timed transition). Classes do not
// call the two themselves; they override PaintContent.
#pragma once

#include <QPainter>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>

#include "ui/core/Element.h"
#include "ui/gfx/TextStyle.h"

namespace qingli::ui {

struct ElementPaintContext {
  Hwnd window = 0;
  ExHostWindow* host = nullptr;
  std::unique_ptr<QPainter> painter;  // on the element's bitmap, anti-aliased
  QRectF rect;                        // the element in its own coordinates: (0, 0, width, height)
  // What this pass draws again, in the same coordinates: the whole rect, or the part given to PaintPart; the
  // painter is clipped to it, and only it is composed again.
  QRectF dirty;
  bool cleared = false;
};

// False when the element has no host; the class then skips its drawing.
bool BeginElementPaint(ExElement& element, ElementPaintContext& context, std::optional<QRectF> rect = std::nullopt,
                       bool clear = true);
void EndElementPaint(ExElement& element, ElementPaintContext& context);

// Whether the host's background is dark under `rect` (host coordinates): nine samples of the skin image, or the
// background colour when there is no image.
bool IsBackgroundDark(Hwnd window, const QRectF& rect);

// The colour `style` draws a caption in at `bounds` (host coordinates) of the window: TextStyle::CaptionColour,
// with the host's background looked at only when the style asks for auto contrast.
std::uint32_t CaptionColour(const TextStyle& style, Hwnd window, const QRectF& bounds);

}  // namespace qingli::ui
