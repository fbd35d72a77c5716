#include "ui/core/HostComposition.h"

#include <algorithm>
#include <vector>

#include "ui/core/Framework.h"
#include "ui/core/HostWindow.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/PainterState.h"
#include "ui/platform/MessageLoop.h"

namespace qingli::ui {

using namespace platform;

namespace {

// One frame of a running transition, as the element's class may draw it itself (EXM_TRANSITIONPAINT).
struct TransitionFrame {
  QPainter* composition = nullptr;
  const QImage* compositionImage = nullptr;
  QImage* scratch = nullptr;
  const QImage* bitmap = nullptr;
  const QImage* snapshot = nullptr;
  QRectF bounds;
  QRectF clipBounds;
  int step = 0;
  int frames = 0;
};

void DrawBitmap(QPainter& painter, const QImage& bitmap, const QRectF& bounds, int alpha) {
  if (bitmap.isNull() || alpha <= 0) return;
  const PainterState saved(painter);
  painter.setOpacity(std::min(alpha, 255) / 255.0);
  painter.drawImage(QPointF(bounds.x(), bounds.y()), bitmap);
}

// The framework's scratch surface, at least `size` (drawing coordinates) at a device pixel ratio.
QImage& Scratch(QSize size, qreal ratio) {
  QImage& scratch = Framework::Globals().scratch;
  const QSize kept = scratch.devicePixelRatio() == ratio ? LogicalSize(scratch) : QSize();
  if (kept.width() < size.width() || kept.height() < size.height()) {
    const QSize grown = size.expandedTo(kept);
    scratch = MakeSurface(grown.width(), grown.height(), ratio);
  }
  return scratch;
}

void DrawTransition(ExElement& element, const TransitionFrame& frame, int alpha) {
  QPainter& painter = *frame.composition;
  const QRectF& bounds = frame.bounds;
  const Transition style = element.TransitionStyle();
  if (style == Transition::kCrossFade) {
    // The old look at full strength underneath, the new one (over the same background) blended in by step.
    const QRect area = frame.clipBounds.toAlignedRect();
    QImage& scratch = *frame.scratch;
    QPainter scratchPainter(&scratch);
    scratchPainter.setCompositionMode(QPainter::CompositionMode_Source);
    scratchPainter.drawImage(QRectF(area), *frame.compositionImage,
                             PhysicalRect(area, frame.compositionImage->devicePixelRatio()));
    scratchPainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawBitmap(painter, *frame.snapshot, bounds, alpha);
    DrawBitmap(scratchPainter, *frame.bitmap, bounds, alpha);
    scratchPainter.end();
    const PainterState saved(painter);
    painter.setOpacity(alpha * frame.step / static_cast<double>(frame.frames) / 255.0);
    painter.drawImage(QRectF(area), scratch, PhysicalRect(area, scratch.devicePixelRatio()));
    return;
  }
  const bool vertical = style == Transition::kSlideDown || style == Transition::kSlideUp;
  const double distance = frame.step * std::trunc((vertical ? bounds.height() : bounds.width()) / frame.frames);
  // The old look moves away by `distance`; the new one follows it in from the other side.
  QPointF oldOffset, newOffset;
  switch (style) {
    case Transition::kSlideDown:
      oldOffset = {0, distance};
      newOffset = {0, distance - bounds.height()};
      break;
    case Transition::kSlideUp:
      oldOffset = {0, -distance};
      newOffset = {0, bounds.height() - distance};
      break;
    case Transition::kSlideRight:
      oldOffset = {distance, 0};
      newOffset = {distance - bounds.width(), 0};
      break;
    default:  // Transition::kSlideLeft and any other number
      oldOffset = {-distance, 0};
      newOffset = {bounds.width() - distance, 0};
      break;
  }
  const auto centred = [&](const QImage& image, QPointF offset) {
    const QSize size = LogicalSize(image);
    return QPointF(std::round(bounds.x() + offset.x() - (size.width() - bounds.width()) / 2),
                   std::round(bounds.y() + offset.y() - (size.height() - bounds.height()) / 2));
  };
  const PainterState saved(painter);
  painter.setClipRect(bounds, Qt::IntersectClip);
  painter.setOpacity(alpha / 255.0);
  if (!frame.snapshot->isNull()) painter.drawImage(centred(*frame.snapshot, oldOffset), *frame.snapshot);
  painter.drawImage(centred(*frame.bitmap, newOffset), *frame.bitmap);
}

// A disabled element shows at half its alpha unless its class draws its own disabled look.
int DisabledAlpha(ElementHandle handle, const ExElement& element) {
  const int alpha = element.CurrentAlpha();
  return DispatchEvent(handle, EXM_DISABLEDLOOK, 0, 1) == -1 ? alpha / 2 : alpha;
}

// The members of parent's chain that `dirty` may reach, first to last: from the index's squares near it, or
// the whole chain where that is as quick.
std::vector<ElementHandle> NearMembers(const ChainIndex& index, ElementHandle parent, ElementHandle first,
                                       const QRectF& dirty) {
  std::vector<ElementHandle> members;
  if (index.Near(parent, dirty, members)) {
    const auto order = [](ElementHandle handle) {
      const ExElement* element = FindElementByHandle(handle);
      return element != nullptr ? element->ChainOrder() : 0;
    };
    std::sort(members.begin(), members.end(), [&](ElementHandle a, ElementHandle b) { return order(a) < order(b); });
    return members;
  }
  for (ElementHandle handle = first; ExElement* element = FindElementByHandle(handle);
       handle = element->NextSibling()) {
    members.push_back(handle);
  }
  return members;
}

// Draws one chain and, clipped to each member, its children.
void PaintTree(const QImage& composition, const ChainIndex& index, ElementHandle parent, ElementHandle first,
               const QRectF& dirty, QPainter& painter) {
  for (const ElementHandle handle : NearMembers(index, parent, first, dirty)) {
    // Drawing one element may have destroyed another.
    ExElement* element = FindElementByHandle(handle);
    if (element == nullptr) continue;
    if (!element->IsVisible() || !RectsIntersect(element->Bounds(), dirty)) continue;
    const int frames = element->TransitionFrames();
    const int step = element->TransitionStep();
    if (element->IsDisabled()) {
      DrawBitmap(painter, element->Bitmap(), element->Bounds(), DisabledAlpha(handle, *element));
    } else if (element->TransitionPeriod() != 0 && frames != 0 && step != frames && !element->Snapshot().isNull()) {
      const QRectF clipBounds = painter.hasClipping() ? painter.clipBoundingRect() : QRectF(painter.viewport());
      TransitionFrame frame{&painter,
                            &composition,
                            &Scratch(LogicalSize(composition), composition.devicePixelRatio()),
                            &element->Bitmap(),
                            &element->Snapshot(),
                            element->Bounds(),
                            clipBounds,
                            step,
                            frames};
      if (DispatchEvent(handle, EXM_TRANSITIONPAINT, 0, reinterpret_cast<LParam>(&frame)) < 1) {
        DrawTransition(*element, frame, element->CurrentAlpha());
      }
    } else {
      DrawBitmap(painter, element->Bitmap(), element->Bounds(), element->CurrentAlpha());
    }
    if (element->FirstChild() != 0) {
      const PainterState saved(painter);
      painter.setClipRect(element->Bounds(), Qt::IntersectClip);
      PaintTree(composition, index, handle, element->FirstChild(), dirty, painter);
    }
  }
}

// Draws every visible element without dirty tests or transitions.
void PaintAll(ElementHandle first, QPainter& painter, bool prepaint) {
  for (ElementHandle handle = first; ExElement* element = FindElementByHandle(handle);
       handle = element->NextSibling()) {
    if (!element->IsVisible()) continue;
    if (prepaint) DispatchEvent(handle, EXM_PREPAINT, 0, 0);
    const int alpha = element->IsDisabled() ? DisabledAlpha(handle, *element) : element->CurrentAlpha();
    DrawBitmap(painter, element->Bitmap(), element->Bounds(), alpha);
    if (element->FirstChild() != 0) {
      const PainterState saved(painter);
      painter.setClipRect(element->Bounds(), Qt::IntersectClip);
      PaintAll(element->FirstChild(), painter, prepaint);
    }
  }
}

}  // namespace

HostComposition::HostComposition(ExHostWindow& host) : host_(host) { paintQueue_.Init(this); }

void HostComposition::MakeSurfaces(int width, int height) {
  ratio_ = host_.Window() != 0 ? WindowDevicePixelRatio(host_.Window()) : 1.0;
  composition_ = MakeSurface(std::max(width, 1), std::max(height, 1), ratio_);
  // Shared until one of them is painted: the skin soon replaces both, and every fresh surface costs a page fault
  // for each of its pages. The cross-fades' scratch surface grows when a cross-fade first needs it.
  background_ = composition_;
  unpresented_ = LogicalRect(composition_);
}

void HostComposition::ComposeRect(const QRectF& rect, bool present) {
  // An empty rectangle composes nothing; QPainter would take its empty source area for the whole background.
  if (composition_.isNull() || static_cast<int>(rect.width()) <= 0 || static_cast<int>(rect.height()) <= 0) return;
  if (frozen_) {
    // Composed when the host thaws, so that the end of an animation shows it.
    deferred_.push_back(rect);
    return;
  }
  QPainter painter(&composition_);
  const QRect area = QRect(static_cast<int>(rect.x()), static_cast<int>(rect.y()), static_cast<int>(rect.width()),
                           static_cast<int>(rect.height()));
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QRectF(area), background_, PhysicalRect(area, background_.devicePixelRatio()));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (!clip_.isEmpty()) painter.setClipRegion(clip_);
  painter.setClipRect(rect, clip_.isEmpty() ? Qt::ReplaceClip : Qt::IntersectClip);
  PaintTree(composition_, index_, 0, host_.TopLevel().first, rect, painter);
  painter.end();
  unpresented_ |= area;
  if (present) Present(rect);
}

void HostComposition::DrawOver(const QRectF& area, const std::function<void(QPainter&)>& draw) {
  if (frozen_ || composition_.isNull()) return;
  {
    QPainter painter(&composition_);
    draw(painter);
  }
  unpresented_ |= area.toAlignedRect();
  Present(area);
}

void HostComposition::Present(std::optional<QRectF> rect) {
  const Hwnd window = host_.Window();
  if (frozen_ || window == 0) return;
  // A layered window shows one whole composition: with the rectangle goes everything that changed since the last
  // presentation (a new skin, an animation's frame), so that no part of a new look shows before the rest.
  const QRect whole = LogicalRect(composition_);
  QRect area = !rect ? whole : rect->toAlignedRect().intersected(whole);
  if (IsLayered()) area = area.united(unpresented_).intersected(whole);
  unpresented_ = QRect();
  PresentImage(window, composition_, {area.x(), area.y(), area.width(), area.height()});
}

void HostComposition::ScreenChanged() { unpresented_ = LogicalRect(composition_); }

void HostComposition::Thaw() {
  frozen_ = false;
  for (const QRectF& rect : std::exchange(deferred_, {})) paintQueue_.Add(rect, InvalidateMode::kQueueLast);
}

const Image& HostComposition::BackgroundImage() const {
  if (const ExHostWindow* source = HostOf(look_.skinSource); source != nullptr && source != &host_) {
    return source->Compositor().OwnBackgroundImage();
  }
  return backgroundImage_;
}

void HostComposition::LoadSkin(std::optional<std::span<const std::uint8_t>> imageData,
                               std::optional<std::int64_t> colour) {
  if (const ExHostWindow* source = HostOf(look_.skinSource); source != nullptr && source != &host_) {
    backgroundColour_ = source->BackgroundColour();
  } else if (imageData) {
    backgroundImage_ = LoadImageFromMemory(*imageData, false, false);
    backgroundColour_ = ImageAverageColour(backgroundImage_);
  }
  if (colour && *colour != -1) backgroundColour_ = static_cast<std::uint32_t>(*colour);
}

void HostComposition::RenderSkin() {
  const Hwnd window = host_.Window();
  SkinOptions options;
  options.width = LogicalSize(composition_).width();
  options.height = LogicalSize(composition_).height();
  options.ratio = ratio_;
  options.image = &BackgroundImage();
  options.backgroundColour = backgroundColour_;
  options.frameStyle = look_.frameStyle;
  options.layeredAlpha = look_.layeredAlpha;
  options.imageMode = look_.imageMode;
  options.gloss = look_.gloss;
  options.nineSliceMargins = look_.nineSliceMargins;
  options.dropShadow = IsLayered() && Has(host_.StyleFlags(), HostStyle::kDropShadow);
  options.shadowColour = look_.shadowColour;
  options.zoomed = IsZoomed(window);
  if (onSkinPainted_) {
    options.onSkinPainted = [this, window](QPainter& painter, int width, int height) {
      onSkinPainted_(window, painter, width, height);
    };
  }
  // The old surfaces go first, so that the new ones take over their memory instead of touching fresh pages.
  background_ = composition_ = QImage();
  Skin skin = ui::RenderSkin(options);
  background_ = skin.image;
  composition_ = skin.image.copy();
  unpresented_ = LogicalRect(composition_);
  clip_ = skin.clipRegion;
  if (!IsLayered() && look_.frameStyle != FrameStyle::kNone) SetWindowRegion(window, skin.windowRegion);
}

void HostComposition::ComposeAll(bool prepaint) {
  QPainter painter(&composition_);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  if (!clip_.isEmpty()) painter.setClipRegion(clip_);
  PaintAll(host_.TopLevel().first, painter, prepaint);
}

void HostComposition::Clear() {
  paintQueue_.Clear();
  index_.Clear();
  clip_ = QRegion();
  backgroundImage_ = Image();
  composition_ = background_ = QImage();
  deferred_.clear();
  unpresented_ = QRect();
}

}  // namespace qingli::ui
