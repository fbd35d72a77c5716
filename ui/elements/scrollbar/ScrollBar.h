// ScrollBar: a thin drawn scroll bar (kind 19), horizontal or vertical, with an arrow at each end, a track and a
// thumb. It keeps a position between a minimum and a maximum; the user drags the thumb or holds an arrow (the
// position then moves by `step` every 100 ms, the first move 100 ms after the press, so a quick click moves
// nothing). A press on the track does nothing. Position changes made by the user go to the position handler,
// normally a method of the element that owns the bar (the list, the multi-line edit); while the thumb is dragged
// they are reported as they happen (live) or once at the release.
//
// In the compact look (the default) the bar shows only a faint thumb at rest; when the pointer comes over it the
// arrows and the track fade in over 5 frames, and fade out again when it leaves.
//
// Part rectangles, in the bar's own coordinates for a bar w x h:
//   horizontal: first arrow (0, 0, 9, 10), second arrow (w - 9, 0, 9, 10), track (10, 1, w - 20, 8)
//   vertical:   first arrow (0, 0, 10, 9), second arrow (0, h - 9, 10, 9), track (1, 10, 8, h - 20)
// The thumb is L x L / (L + maximum) long (L the track's length), at least 30 pixels. UpdateThumbLength (and with
// it Maximum) makes it 0 when maximum <= 0, so a bar with nothing to scroll shows no thumb and reports nothing; a
// new size (Layout) gives such a bar a thumb as long as its track.
//
// Used on the UI thread only, like every element.
#pragma once

#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

#include "ui/core/Accessible.h"
#include "ui/core/Element.h"

namespace qingli::ui {

inline constexpr int kScrollHorizontal = 1;
// Any orientation other than kScrollHorizontal is vertical.
inline constexpr int kScrollVertical = 0;

// The live bit of ScrollBar::Live: report the position while the thumb is dragged.
inline constexpr int kScrollLiveBit = 1;

// The bar's parts, as the pointer and the left button see them.
enum class ScrollBarPart { kNone = 0, kFirstArrow = 1, kSecondArrow = 2, kThumb = 3, kTrack = 4 };

// Why the bar is drawn: a plain repaint, a pointer move, or a left press.
enum class ScrollBarRender { kPaint = 0, kPointerMoved = 1, kPressed = 2 };

// Called with the owning element's handle (0 for a bar without a parent element) and the new position.
using ScrollHandler = std::function<void(ElementHandle parent, int position)>;

struct ScrollBarOptions {
  std::optional<int> position{};  // clamped into minimum .. maximum; default: the minimum
  int minimum = 0;
  int maximum = 100;
  int page = 10;  // stored only
  int step = 1;   // what one auto-repeat tick moves
  int live = kScrollLiveBit;
  int orientation = kScrollHorizontal;
  int compact = 1;  // non-zero: at rest only a faint thumb shows
  bool visible = true;
};

class ScrollBar final : public ExElement, private AccessibleValue {
 public:
  ScrollBar() = default;
  ~ScrollBar() override { Destroy(); }

  // Creates the bar at (x, y) in the window's client pixels, at the top level of a window with a host or as a
  // child of an element (it then hides and moves with that element, and the handler hears that element's handle).
  // Focusable, with 60 ms transition frames. Returns the handle, 0 when the window has no host or the parent is dead;
  // on a live bar it changes nothing and returns the handle.
  ElementHandle Create(Hwnd window, int x, int y, int width, int height, const ScrollBarOptions& options = {});
  ElementHandle Create(ElementHandle parent, int x, int y, int width, int height, const ScrollBarOptions& options = {});

  // A scroll bar with its position as its value; a tool that sets the value scrolls as the thumb would.
  AccessibleInfo Describe() const override;
  AccessibleValue* ValuePart() override { return this; }

  // Getter-setters: a given value is stored, each answers the current value.
  // A new position is clamped into 0 .. maximum (not to the minimum); a change repaints. The handler does not hear
  // it.
  int Position(std::optional<int> value = std::nullopt);
  // Raises the position to a new minimum when below it; repaints.
  int Minimum(std::optional<int> value = std::nullopt);
  // Clamps the position into minimum .. maximum, recomputes the thumb; repaints.
  int Maximum(std::optional<int> value = std::nullopt);
  int Page(std::optional<int> value = std::nullopt);
  int Step(std::optional<int> value = std::nullopt);
  int Live(std::optional<int> value = std::nullopt);
  int Compact(std::optional<int> value = std::nullopt);
  // Replaces the position handler; an empty one means none.
  void SetOnScroll(ScrollHandler handler);

  // Draws the bar for a plain repaint, a pointer move or a press; `pointer` in the bar's own coordinates (none: the
  // last one it saw). `pressElement` is the element holding the left button (a move drags the thumb only when it
  // is this bar).
  void Render(ScrollBarRender mode, ElementHandle pressElement = 0, std::optional<QPointF> pointer = std::nullopt);
  // The position for a pixel along the track (the grab offset already subtracted): the minimum at or before the
  // track's start, the maximum where the thumb would reach the track's end, in proportion between.
  int PositionFromPixel(double pixel) const;
  // Where the thumb starts along the bar for the current position.
  double ThumbStart() const;
  void UpdateThumbLength();
  // Tells the handler the position, when there is a thumb.
  void FireScroll();
  // Sets the part rectangles and the thumb's length for a bar of this size: with a maximum of 0 or less, the whole
  // track.
  void Layout(int width, int height);

  int Orientation() const { return orientation_; }
  bool IsHorizontal() const { return orientation_ == kScrollHorizontal; }
  int ThumbLength() const { return thumbLength_; }
  const QRectF& TrackRect() const { return trackRect_; }
  const QRectF& FirstArrowRect() const { return firstArrowRect_; }
  const QRectF& SecondArrowRect() const { return secondArrowRect_; }
  QRectF ThumbRect() const;
  ScrollBarPart PressPart() const { return pressPart_; }
  // The part under the pointer when the bar was last drawn (none in the compact look).
  ScrollBarPart LastPart() const { return lastPart_; }

 protected:
  LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam) override;
  void OnMouseDown(const MouseEvent& event) override;
  void OnMouseUp(const MouseEvent& event) override;
  void OnMouseMove(const MouseEvent& event) override;
  void PaintContent(ElementPaintContext& context) override;

 private:
  void Store(const ScrollBarOptions& options, int width, int height);
  void Repaint();
  void RepeatTick();
  ScrollBarPart PartAt(QPointF point) const;
  double Along(QPointF point) const { return IsHorizontal() ? point.x() : point.y(); }
  int CurrentValue() const override { return position_; }
  int MinimumValue() const override { return minimum_; }
  int MaximumValue() const override { return maximum_; }
  int StepSize() const override { return step_; }
  void SetCurrentValue(int value) override;

  double TrackStart() const;
  double TrackLength() const;

  int minimum_ = 0;
  int maximum_ = 100;
  int page_ = 10;
  int step_ = 1;
  int live_ = kScrollLiveBit;
  int orientation_ = kScrollHorizontal;
  ScrollBarPart pressPart_ = ScrollBarPart::kNone;
  int compact_ = 1;
  int position_ = 0;
  int thumbLength_ = 0;
  double grabOffset_ = 0;
  QRectF trackRect_;
  QRectF firstArrowRect_;
  QRectF secondArrowRect_;
  ScrollHandler onScroll_;
  ScrollBarPart lastPart_ = ScrollBarPart::kNone;

  // What the next paint draws, decided by Render.
  bool fullLook_ = false;
  ScrollBarPart drawnPart_ = ScrollBarPart::kNone;
  // The pointer as last seen (bar coordinates), and whether it is over the bar.
  QPointF pointer_{-1, -1};
  bool hovered_ = false;
};

}  // namespace qingli::ui
