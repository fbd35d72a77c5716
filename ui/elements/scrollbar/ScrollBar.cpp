#include "ui/elements/scrollbar/ScrollBar.h"

#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/core/ElementPaint.h"
#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {

using namespace platform;

namespace {

constexpr unsigned kRepeatPeriod = 100;  // ms between auto-repeat ticks, and from the press to the first
constexpr int kTransitionPeriod = 60;
constexpr int kFadeFrames = 5;
constexpr int kMinimumThumb = 30;
constexpr int kArcSize = 6;
constexpr int kArrowArcSize = 4;

// How much of the thumb shows: its fill and outline alphas.
struct ThumbLook {
  int fill;
  int outline;
};
constexpr ThumbLook kFullThumb{110, 80};
constexpr ThumbLook kCompactThumb{40, 30};

// An arrow's triangle in its box; a vertical bar exchanges x and y.
QPolygonF ArrowTriangle(const QRectF& box, bool first, bool horizontal) {
  const std::array<QPointF, 3> points = first ? std::array<QPointF, 3>{QPointF(2, 4.5), QPointF(5, 1), QPointF(5, 8)}
                                              : std::array<QPointF, 3>{QPointF(6, 4.5), QPointF(3, 1), QPointF(3, 8)};
  QPolygonF triangle;
  for (const QPointF& p : points) {
    triangle << box.topLeft() + (horizontal ? p : QPointF(p.y(), p.x()));
  }
  return triangle;
}

void DrawTriangle(QPainter& painter, const QPolygonF& triangle, int fillAlpha, int outlineAlpha) {
  const ShapeScope shape(painter);
  painter.setPen(QPen(ColorFromArgb(ToArgb(kBlack, outlineAlpha)), 1));
  painter.setBrush(ColorFromArgb(ToArgb(kBlack, fillAlpha)));
  painter.drawPolygon(triangle);
}

}  // namespace

ElementHandle ScrollBar::Create(Hwnd window, int x, int y, int width, int height, const ScrollBarOptions& options) {
  if (IsLive()) return Handle();
  Store(options, width, height);
  return ExElement::Create(window, QRectF(x, y, width, height), kKindScrollBar,
                           {.visible = options.visible, .focusable = true, .transitionPeriod = kTransitionPeriod});
}

ElementHandle ScrollBar::Create(ElementHandle parent, int x, int y, int width, int height,
                                const ScrollBarOptions& options) {
  if (IsLive()) return Handle();
  Store(options, width, height);
  return ExElement::Create(parent, QRectF(x, y, width, height), kKindScrollBar,
                           {.visible = options.visible, .focusable = true, .transitionPeriod = kTransitionPeriod});
}

void ScrollBar::Store(const ScrollBarOptions& options, int width, int height) {
  minimum_ = options.minimum;
  maximum_ = options.maximum;
  page_ = options.page;
  step_ = options.step;
  live_ = options.live;
  orientation_ = options.orientation;
  compact_ = options.compact;
  pressPart_ = lastPart_ = drawnPart_ = ScrollBarPart::kNone;
  grabOffset_ = 0;
  pointer_ = QPointF(-1, -1);
  hovered_ = false;
  position_ = minimum_;
  if (options.position) position_ = std::max(minimum_, std::min(*options.position, maximum_));
  Layout(width, height);
}

LResult ScrollBar::HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) {
  switch (code) {
    case WM_DESTROY:
      KillTimer(Window(), Handle().Value());
      position_ = thumbLength_ = maximum_ = minimum_ = 0;
      onScroll_ = nullptr;
      pressPart_ = lastPart_ = ScrollBarPart::kNone;
      hovered_ = false;
      break;
    case WM_PAINT:
      Render(ScrollBarRender::kPaint);
      break;
    case WM_TIMER:
      if (wParam == Handle().Value()) RepeatTick();
      break;
    case EXM_MOUSEENTER:
      // The move that brought the pointer here follows at once and draws the full look with the part under the
      // pointer (an enter carries no position); drawing here as well would start the fade a second time, from the
      // full look.
      hovered_ = true;
      if (TransitionPeriod() != 0) TransitionFrames(kFadeFrames);
      break;
    case EXM_MOUSELEAVE:
      hovered_ = false;
      pointer_ = QPointF(-1, -1);
      if (TransitionPeriod() != 0) TransitionFrames(kFadeFrames);
      Render(ScrollBarRender::kPaint);
      break;
    case EXM_RESIZED:
      Layout(static_cast<int>(wParam), static_cast<int>(lParam));
      break;
    case EXM_WANTPRESS:
      return 1;
    case EXM_TRANSITIONDONE:
      TransitionFrames(0);
      break;
    default:
      break;
  }
  return -1;
}

void ScrollBar::OnMouseDown(const MouseEvent& event) {
  if (event.Button() == MouseButton::kLeft) Render(ScrollBarRender::kPressed, Handle(), event.Position());
}

void ScrollBar::OnMouseMove(const MouseEvent& event) {
  if (pressPart_ == ScrollBarPart::kFirstArrow || pressPart_ == ScrollBarPart::kSecondArrow) return;
  const ElementHandle pressElement = pressPart_ != ScrollBarPart::kNone ? Handle() : ElementHandle();
  Render(ScrollBarRender::kPointerMoved, pressElement, event.Position());
}

void ScrollBar::OnMouseUp(const MouseEvent& event) {
  if (event.Button() != MouseButton::kLeft) return;
  const bool dragged = pressPart_ == ScrollBarPart::kThumb;
  pressPart_ = ScrollBarPart::kNone;
  if (dragged && (live_ & kScrollLiveBit) == 0) FireScroll();
}

void ScrollBar::RepeatTick() {
  // Wide arithmetic and a clamp at both ends: a step near the int range, or a negative one, never leaves
  // minimum .. maximum.
  const auto clamp = [&](long long value) {
    return static_cast<int>(std::max<long long>(minimum_, std::min<long long>(value, maximum_)));
  };
  switch (pressPart_) {
    case ScrollBarPart::kFirstArrow: {
      const long long next = static_cast<long long>(position_) - step_;
      if (next <= minimum_) KillTimer(Window(), Handle().Value());
      position_ = clamp(next);
      break;
    }
    case ScrollBarPart::kSecondArrow: {
      const long long next = static_cast<long long>(position_) + step_;
      if (next >= maximum_) KillTimer(Window(), Handle().Value());
      position_ = clamp(next);
      break;
    }
    default:
      KillTimer(Window(), Handle().Value());
      return;
  }
  Render(ScrollBarRender::kPointerMoved);
  FireScroll();
}

void ScrollBar::Render(ScrollBarRender mode, ElementHandle pressElement, std::optional<QPointF> pointer) {
  if (!IsLive()) return;
  if (pointer) pointer_ = *pointer;

  if (mode == ScrollBarRender::kPointerMoved && pressElement == Handle() && pressPart_ == ScrollBarPart::kThumb) {
    const int dragged = PositionFromPixel(Along(pointer_) - grabOffset_);
    if (dragged == position_) return;
    position_ = dragged;
    if ((live_ & kScrollLiveBit) != 0) {
      const ElementHandle self = Handle();
      FireScroll();
      if (FindElementByHandle(self) != this) return;  // the handler destroyed the bar
    }
  }

  // The arrows and the track show while the pointer is over the bar or a button is held there; a plain repaint
  // then keeps them, so that a position set from outside does not drop the look under the pointer.
  const bool held = pressPart_ != ScrollBarPart::kNone;
  const bool full = mode != ScrollBarRender::kPaint || compact_ == 0 || hovered_ || held;
  ScrollBarPart part = ScrollBarPart::kNone;
  if (full) {
    part = held ? pressPart_ : PartAt(pointer_);
    if (mode == ScrollBarRender::kPressed) {
      pressPart_ = part;
      if (part == ScrollBarPart::kThumb) grabOffset_ = Along(pointer_) - ThumbStart();
    } else if (mode == ScrollBarRender::kPointerMoved && !held && part == lastPart_ && part != ScrollBarPart::kNone) {
      return;  // a move within the same part changes nothing
    }
  }
  if (thumbLength_ < 1) part = ScrollBarPart::kNone;

  fullLook_ = full;
  drawnPart_ = part;
  Paint();
  lastPart_ = part;
  if (mode == ScrollBarRender::kPressed) SetTimer(Window(), Handle().Value(), kRepeatPeriod);
}

void ScrollBar::PaintContent(ElementPaintContext& context) {
  QPainter& painter = *context.painter;
  const bool horizontal = IsHorizontal();
  if (fullLook_) {
    const auto drawArrow = [&](const QRectF& box, bool first, ScrollBarPart which) {
      const QPolygonF triangle = ArrowTriangle(box, first, horizontal);
      if (drawnPart_ == which && thumbLength_ > 0) {
        DrawRoundRectOutline(painter, box, kArrowArcSize, ToArgb(kBlack, 160));
        DrawTriangle(painter, triangle, 160, 140);
      } else {
        DrawTriangle(painter, triangle, 100, 60);
      }
    };
    drawArrow(firstArrowRect_, true, ScrollBarPart::kFirstArrow);
    drawArrow(secondArrowRect_, false, ScrollBarPart::kSecondArrow);
    FillRoundRect(painter, trackRect_, kArcSize, ToArgb(kBlack, 40));
    DrawRoundRectOutline(painter, trackRect_, kArcSize, ToArgb(kBlack, 30));
  }
  if (thumbLength_ > 0) {
    const ThumbLook look = fullLook_ ? kFullThumb : kCompactThumb;
    const QRectF thumb = ThumbRect();
    FillRoundRect(painter, thumb, kArcSize, ToArgb(kBlack, look.fill));
    DrawRoundRectOutline(painter, thumb, kArcSize, ToArgb(kBlack, look.outline));
  }
}

void ScrollBar::Repaint() {
  if (IsLive()) Render(ScrollBarRender::kPaint);
}

ScrollBarPart ScrollBar::PartAt(QPointF point) const {
  if (PointInRect(firstArrowRect_, point.x(), point.y())) return ScrollBarPart::kFirstArrow;
  if (PointInRect(secondArrowRect_, point.x(), point.y())) return ScrollBarPart::kSecondArrow;
  if (thumbLength_ > 0 && PointInRect(ThumbRect(), point.x(), point.y())) return ScrollBarPart::kThumb;
  if (PointInRect(trackRect_, point.x(), point.y())) return ScrollBarPart::kTrack;
  return ScrollBarPart::kNone;
}

double ScrollBar::TrackStart() const { return IsHorizontal() ? trackRect_.x() : trackRect_.y(); }

double ScrollBar::TrackLength() const { return IsHorizontal() ? trackRect_.width() : trackRect_.height(); }

int ScrollBar::PositionFromPixel(double pixel) const {
  const double start = TrackStart();
  const double travel = TrackLength() - thumbLength_;  // how far the thumb's start can move
  if (pixel <= start) return minimum_;
  if (pixel >= start + travel) return maximum_;
  // Reached only with travel > 0; a range of nothing stays at the minimum.
  if (maximum_ <= minimum_) return minimum_;
  const double range = static_cast<double>(maximum_) - minimum_;
  const double position = minimum_ + std::trunc((pixel - start) * range / travel);
  return static_cast<int>(std::clamp(position, static_cast<double>(minimum_), static_cast<double>(maximum_)));
}

double ScrollBar::ThumbStart() const {
  const double start = TrackStart();
  const double travel = TrackLength() - thumbLength_;
  if (position_ <= minimum_ || maximum_ <= minimum_ || travel <= 0) return start;
  const double range = static_cast<double>(maximum_) - minimum_;
  const double offset = (static_cast<double>(position_) - minimum_) * travel / range;
  return start + std::min(offset, travel);
}

QRectF ScrollBar::ThumbRect() const {
  QRectF thumb = trackRect_;
  if (IsHorizontal()) {
    thumb.setX(ThumbStart());
    thumb.setWidth(thumbLength_);
  } else {
    thumb.setY(ThumbStart());
    thumb.setHeight(thumbLength_);
  }
  return thumb;
}

void ScrollBar::UpdateThumbLength() {
  const double length = TrackLength();
  if (maximum_ <= 0 || length <= 0) {
    thumbLength_ = 0;
    return;
  }
  const double thumb = std::trunc(length * length / (length + maximum_));
  thumbLength_ = std::max(kMinimumThumb, static_cast<int>(thumb));
}

void ScrollBar::FireScroll() {
  if (thumbLength_ == 0 || !onScroll_) return;
  const ScrollHandler handler = onScroll_;  // it may replace itself
  handler(Parent(), position_);
}

void ScrollBar::Layout(int width, int height) {
  const double w = width;
  const double h = height;
  if (IsHorizontal()) {
    firstArrowRect_ = QRectF(0, 0, 9, 10);
    secondArrowRect_ = QRectF(w - 9, 0, 9, 10);
    trackRect_ = QRectF(10, 1, w - 20, 8);
  } else {
    firstArrowRect_ = QRectF(0, 0, 10, 9);
    secondArrowRect_ = QRectF(0, h - 9, 10, 9);
    trackRect_ = QRectF(1, 10, 8, h - 20);
  }
  // A new size takes the thumb from the formula without UpdateThumbLength's check: with nothing to scroll (a
  // maximum of 0) it fills the track. A maximum below 0 counts as 0 here, where the formula would divide by zero
  // (at minus the track's length) or give a thumb longer than the track.
  if (maximum_ > 0) {
    UpdateThumbLength();
  } else {
    const double length = TrackLength();
    thumbLength_ = length > 0 ? std::max(kMinimumThumb, static_cast<int>(std::trunc(length))) : 0;
  }
}

int ScrollBar::Position(std::optional<int> value) {
  if (value) {
    // Into 0 .. maximum, whatever the minimum: 0 when the maximum is below 0.
    const int clamped = std::max(0, std::min(*value, maximum_));
    if (clamped != position_) {
      position_ = clamped;
      Repaint();
      Announce(QAccessible::ValueChanged);
    }
  }
  return position_;
}

AccessibleInfo ScrollBar::Describe() const {
  AccessibleInfo info = ExElement::Describe();
  info.role = QAccessible::ScrollBar;
  info.value = QString::number(position_);
  return info;
}

void ScrollBar::SetCurrentValue(int value) {
  const int before = position_;
  Position(value);
  if (position_ != before) FireScroll();
}

int ScrollBar::Minimum(std::optional<int> value) {
  if (value) {
    minimum_ = *value;
    if (position_ < minimum_) position_ = minimum_;
    Repaint();
  }
  return minimum_;
}

int ScrollBar::Maximum(std::optional<int> value) {
  if (value) {
    const int thumbBefore = thumbLength_;
    const int positionBefore = position_;
    maximum_ = *value;
    position_ = std::max(minimum_, std::min(position_, maximum_));
    UpdateThumbLength();
    // Without a thumb before and after (nothing to scroll), the bar looks the same: an edit's line that grows
    // by a character leaves it alone.
    if (thumbBefore != 0 || thumbLength_ != 0 || positionBefore != position_) Repaint();
  }
  return maximum_;
}

int ScrollBar::Page(std::optional<int> value) {
  if (value) page_ = *value;
  return page_;
}

int ScrollBar::Step(std::optional<int> value) {
  if (value) step_ = *value;
  return step_;
}

int ScrollBar::Live(std::optional<int> value) {
  if (value) live_ = *value;
  return live_;
}

int ScrollBar::Compact(std::optional<int> value) {
  if (value) compact_ = *value;
  return compact_;
}

void ScrollBar::SetOnScroll(ScrollHandler handler) { onScroll_ = std::move(handler); }

}  // namespace qingli::ui
