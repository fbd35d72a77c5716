// HostComposition: the pixels of a host's window. It renders the skin, composes dirty rectangles of the skin and
// the elements' bitmaps into the composition (in z-order, with opacity and transitions), presents it, and keeps the
// paint queue and the repaints that wait while the host is frozen.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "ui/core/ChainIndex.h"
#include "ui/core/Element.h"
#include "ui/core/HostStyle.h"
#include "ui/core/PaintQueue.h"
#include "ui/gfx/Images.h"
#include "ui/gfx/Skin.h"

namespace qingli::ui {

class ExHostWindow;

// How the skin looks, as the host was created with.
struct SkinLook {
  int layeredAlpha = -1;  // -1: an ordinary window
  int imageMode = 0;
  FrameStyle frameStyle = FrameStyle::kRounded;
  int presentOption = 1;
  bool gloss = true;
  bool blur = false;
  std::int64_t shadowColour = -1;
  Margins nineSliceMargins{};
  Hwnd skinSource = 0;  // a host whose image this one shares
};

class HostComposition {
 public:
  explicit HostComposition(ExHostWindow& host);
  HostComposition(const HostComposition&) = delete;
  HostComposition& operator=(const HostComposition&) = delete;

  SkinLook& Look() { return look_; }
  const SkinLook& Look() const { return look_; }
  bool IsLayered() const { return look_.layeredAlpha >= 0; }

  // Frozen, nothing is composed or presented; repaints asked for meanwhile wait for Thaw.
  bool Frozen() const { return frozen_; }
  void Freeze() { frozen_ = true; }
  void Thaw();
  // Unfrozen, leaving the waiting repaints waiting.
  void Unfreeze() { frozen_ = false; }
  void DeferRepaint(const QRectF& rect) { deferred_.push_back(rect); }

  // Surfaces of width x height client pixels, at the window's device pixel ratio (Ratio).
  void MakeSurfaces(int width, int height);
  qreal Ratio() const { return ratio_; }
  // The window's pixels: the client area's size times Ratio(), with that device pixel ratio.
  const QImage& Composition() const { return composition_; }
  void InvalidateRect(const QRectF& rect, InvalidateMode mode) { paintQueue_.Add(rect, mode); }
  void ComposeRect(const QRectF& rect, bool present);
  // Puts the rectangle (none: the whole) on the screen; a layered window also everything that changed since its
  // last presentation, so that it always shows one whole composition.
  void Present(std::optional<QRectF> rect = std::nullopt);
  // Draws straight onto the composition, over the elements, and presents `area` (the edit's caret). Nothing while
  // frozen; the next composition of the area takes the drawing away again.
  void DrawOver(const QRectF& area, const std::function<void(QPainter&)>& draw);
  // Something else than the composition was put on the screen (an animation's frame).
  void ScreenChanged();

  // The skin's image (the source host's when shared) and colour.
  const Image& BackgroundImage() const;
  const Image& OwnBackgroundImage() const { return backgroundImage_; }
  std::uint32_t BackgroundColour() const { return backgroundColour_; }
  void SetOnSkinPainted(std::function<void(Hwnd, QPainter&, int, int)> routine) { onSkinPainted_ = std::move(routine); }
  // A new image and colour (-1 or none: the image's average, or the source host's colour).
  void LoadSkin(std::optional<std::span<const std::uint8_t>> imageData, std::optional<std::int64_t> colour);
  // The skin at the surfaces' size, and the elements over it, each prepainted first when asked.
  void RenderSkin();
  void ComposeAll(bool prepaint);

  // Where the elements of each chain are, for composing a rectangle.
  ChainIndex& Index() { return index_; }

  // The window lets go: no surfaces, no queue, no image.
  void Clear();

 private:
  ExHostWindow& host_;
  SkinLook look_;
  bool frozen_ = false;
  qreal ratio_ = 1;
  QImage composition_;
  QImage background_;
  QRegion clip_;  // where the elements are composed (the skin's frame); empty: the whole window
  Image backgroundImage_;
  std::uint32_t backgroundColour_ = 0;
  std::function<void(Hwnd, QPainter&, int, int)> onSkinPainted_;
  ExPaintQueue paintQueue_;
  ChainIndex index_;
  std::vector<QRectF> deferred_;
  QRect unpresented_;  // where the screen may differ from the composition
};

}  // namespace qingli::ui
