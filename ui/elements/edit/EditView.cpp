// The edit's look: its boxes, the text's layout, painting with the selection, points to positions and positions to
// the caret's box, keeping the caret in view, the caret on the host's composition, and scrolling.
//
// Boxes are in the edit's own coordinates; line boxes in layout coordinates (x from the text's left edge, y from
// the top of line 1), shown at textBox's corner moved by offsetX, offsetY (0 or negative).
#include <QFontMetricsF>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

#include "common/Gbk.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/edit/Edit.h"
#include "ui/gfx/Colours.h"
#include "ui/gfx/Graphics.h"
#include "ui/gfx/PainterState.h"
#include "ui/gfx/Primitives.h"
#include "ui/platform/Input.h"

namespace qingli::ui {

using namespace platform;

namespace {

constexpr int kBarThickness = 10;
constexpr std::uint32_t kSelectionColour = 0xFE3399FFu;  // ToArgb(0xFF9933): red 0x33, green 0x99, blue 0xFF
constexpr std::uint32_t kSelectedText = 0xFEFFFFFFu;
constexpr std::uint32_t kCaretColour = 0xE6000000u;  // black at alpha 230

// The edit's boxes, in pixels: the inner box (the focus outline's) kInnerInset in from every side; in a single-line
// edit only kLineRoom higher than the font, centred; the text box kTextDrop lower than the inner box (and in a
// multi-line edit as much shorter, so that both end at the same place).
constexpr int kInnerInset = 2;
constexpr int kLineRoom = 3;
constexpr int kTextDrop = 1;
// How far the selection's rows reach above and below a line's box.
constexpr int kRowOverhang = 4;

QRectF ToRect(const EditBox& box) { return QRectF(box.x, box.y, box.width, box.height); }

}  // namespace

double Edit::FontHeight() const { return QFontMetricsF(font_).height(); }

// One UTF-16 unit per character of the model, so that a column is also an index into the display text: GBK
// characters are all in the basic plane, and bytes that are not GBK show as U+FFFD, one per character.
std::u16string Edit::Display(int line) const {
  const std::string bytes = model_.LineText(line, std::nullopt, true);
  std::u16string wide = ToWide(bytes);
  if (mode_ == kEditPassword || static_cast<int>(wide.size()) == CountCharacters(bytes)) return wide;
  wide.clear();
  for (std::size_t at = 0; at < bytes.size();) {
    const auto size = static_cast<std::size_t>(CharacterBytes(bytes, at));
    const std::u16string one = ToWide(std::string_view(bytes).substr(at, size));
    wide += one.size() == 1 ? one : std::u16string(1, u'\uFFFD');
    at += size;
  }
  return wide;
}

// Display units for a number of characters: the password character may take more than one.
int Edit::DisplayUnits(int characters) const {
  if (mode_ != kEditPassword) return characters;
  return characters * std::max<int>(1, static_cast<int>(ToWide(passwordChar_).size()));
}

std::optional<QRectF> Edit::MeasureRange(const std::u16string& text, int first, int count, const QRectF& layout) const {
  if (count < 0) {
    const QRectF box = MeasureFormattedText(text, font_, layout, format_);
    if (!box.isValid() && !(text.empty() && box.isNull())) return std::nullopt;
    return box;
  }
  return MeasureTextBounds(text, font_, format_, first, count, layout);
}

std::vector<QRectF> Edit::RangeRows(const std::u16string& text, int first, int count, const QRectF& layout) const {
  return MeasureCharacterRangeRows(text, font_, layout, format_, first, count);
}

void Edit::ComputeBoxes() {
  QRectF inner(kInnerInset, kInnerInset, Width() - 2 * kInnerInset, Height() - 2 * kInnerInset);
  if (!multiLine_) {
    const int h = static_cast<int>(FontHeight() + kLineRoom);
    inner.moveTop(inner.y() + std::trunc((inner.height() - h) / 2));
    inner.setHeight(h);
  }
  innerBox_ = inner;
  innerBox_.moveTop(inner.y() + kTextDrop);
  if (multiLine_) innerBox_.setHeight(inner.height() - kTextDrop);
  textBox_ = innerBox_;
}

void Edit::LayoutText(bool whole) {
  const EditBox textBox{textBox_.x(), textBox_.y(), textBox_.width(), textBox_.height()};
  const EditText::Measure measure = [this](const std::string& display,
                                           const EditBox& layout) -> std::optional<EditBox> {
    const std::optional<QRectF> box = MeasureRange(ToWide(display), 0, -1, ToRect(layout));
    if (!box) return std::nullopt;
    return EditBox{box->x(), box->y(), box->width(), box->height()};
  };
  if (whole) {
    model_.Layout(textBox, scrollBars_, measure);
  } else {
    model_.UpdateLayout(textBox, scrollBars_, measure);
  }
  MeasureLater();
}

void Edit::MeasureLater() {
  if (measureQueued_ || model_.AllMeasured()) return;
  measureQueued_ = PostEvent(kEditMeasureLines, 0, 0);
}

void Edit::MeasureWaitingLines() {
  measureQueued_ = false;
  // Some 5 ms of measuring at a time, so that the window keeps answering the member.
  constexpr int kLinesAtATime = 400;
  if (!model_.MeasureSome(kLinesAtATime)) {
    MeasureLater();
    return;
  }
  LayoutScrollBars(false, true);
}

void Edit::Repaint(bool relayout) {
  if (!IsLive()) return;
  ComputeBoxes();
  LayoutScrollBars(true, false);
  if (relayout) {
    LayoutText();
    LayoutScrollBars(false, true);
  }
  Paint();
}

void Edit::RepaintText(bool withBars) {
  if (!IsLive()) return;
  ComputeBoxes();
  LayoutScrollBars(true, false);
  QRectF part = textBox_;
  if (withBars) {
    for (const ScrollBar* bar : {&hScrollBar_, &vScrollBar_}) {
      if (bar->IsLive()) part |= bar->Bounds().translated(-Bounds().topLeft());
    }
  }
  PaintPart(part);
}

Edit::ChangeStart Edit::BeginChange() {
  if (caretShown_) DrawCaret(false, false);
  return {caretLine_, model_.LineCount(), model_.KeptBox(caretLine_).height, offsetX_, offsetY_};
}

void Edit::RepaintChange(const ChangeStart& start, bool highlighted) {
  if (!IsLive()) return;
  if (start.offsetX != offsetX_ || start.offsetY != offsetY_ || !model_.IsValidLine(start.line)) {
    RepaintText();
    return;
  }
  ComputeBoxes();
  LayoutScrollBars(true, false);
  // The lines below moved when the count or the changed line's height did: the rest of the box is drawn again.
  const bool below = model_.LineCount() != start.lineCount || model_.KeptBox(start.line).height != start.lineHeight;
  // A selection reaches kRowOverhang above and below its lines' boxes; text stays in its line's box.
  const double reach = highlighted ? kRowOverhang : 0;
  const double top = LineRect(start.line).y() - reach;
  const double bottom =
      below ? textBox_.bottom() : LineRect(start.line).y() + model_.KeptBox(start.line).height + reach;
  PaintPart(QRectF(textBox_.x(), top, textBox_.width(), bottom - top).intersected(textBox_));
}

void Edit::LayoutScrollBars(bool place, bool ranges) {
  const bool vertical = (scrollBars_ & kEditVerticalBar) != 0;
  const bool horizontal = (scrollBars_ & kEditHorizontalBar) != 0;
  if (place) {
    const QRectF& e = Bounds();
    const auto moveTo = [](ScrollBar& bar, double x, double y, double width, double height) {
      const QRectF target(std::trunc(x), std::trunc(y), std::trunc(width), std::trunc(height));
      if (bar.IsLive() && bar.Bounds() != target) {
        bar.Move(static_cast<int>(target.x()), static_cast<int>(target.y()), static_cast<int>(target.width()),
                 static_cast<int>(target.height()));
      }
    };
    if (vertical) {
      textBox_.setWidth(textBox_.width() - kBarThickness);
      moveTo(vScrollBar_, e.x() + textBox_.x() + textBox_.width(), e.y() + textBox_.y(), kBarThickness,
             textBox_.height() - (horizontal ? kBarThickness : 0));
    }
    if (horizontal) {
      textBox_.setHeight(textBox_.height() - kBarThickness);
      moveTo(hScrollBar_, e.x() + textBox_.x(), e.y() + textBox_.y() + textBox_.height(), textBox_.width(),
             kBarThickness);
    }
  }
  if (ranges) {
    // A bar draws itself again for every new maximum; one that stays is left alone.
    const auto setMaximum = [](ScrollBar& bar, int maximum) {
      if (bar.Maximum() != maximum) bar.Maximum(maximum);
    };
    if (vertical) {
      setMaximum(vScrollBar_, model_.TotalHeight() - static_cast<int>(textBox_.height()));
      vScrollBar_.Step(model_.LineHeight());
    }
    // Lines still waiting to be measured count when they are: until then the widest measured one gives the range.
    if (horizontal) setMaximum(hScrollBar_, model_.KnownMaxWidth() - static_cast<int>(textBox_.width()));
  }
}

void Edit::PaintContent(ElementPaintContext& context) {
  QPainter& painter = *context.painter;
  const QRectF c = context.rect;
  {
    const ShapeScope shape(painter);
    painter.fillRect(QRectF(c.x(), c.y(), c.width() - 1, c.height() - 1), ColorFromArgb(backColor_));
  }
  // The border lies on the edge, kInnerInset outside the text: a part drawn inside the text box misses it.
  if (!c.adjusted(kInnerInset, kInnerInset, -kInnerInset, -kInnerInset).contains(context.dirty)) {
    DrawBorder(painter, c, borderColor_);
  }
  if (beforeDrawText_) beforeDrawText_(painter, textBox_);
  DrawLines(painter, context.dirty);
  DrawComposition(painter);
  const ExHostWindow* host = Host();
  if (host != nullptr && host->KeyboardFocus() == Handle()) {
    QRectF inner = innerBox_;
    inner.moveTop(innerBox_.y() - kTextDrop);
    if (multiLine_) inner.setHeight(innerBox_.height() + kTextDrop);
    DrawBorder(painter, inner, kBorderDashed);
  }
}

// What the member is composing with the input method shows at the caret, underlined, over the text there, until
// it is committed or cancelled.
void Edit::DrawComposition(QPainter& painter) {
  const ExHostWindow* host = Host();
  if (host == nullptr || host->Focus() != Handle()) return;
  const std::u16string composing = ToWide(ImeCompositionString(Window()).text);
  if (composing.empty()) return;
  StringFormat oneLine = format_;
  oneLine.flags |= kFormatNoWrap;
  const QRectF size = MeasureFormattedText(composing, font_, QRectF(), oneLine);
  const QRectF box(caretBox_.x(), caretBox_.y() + 2, size.width() + 1, model_.LineHeight());
  const PainterState saved(painter);
  painter.setClipRect(textBox_, Qt::IntersectClip);
  painter.fillRect(box, ColorFromArgb(ToArgb(kWhite)));
  DrawFormattedText(painter, composing, font_, box, oneLine, ColorFromArgb(textColor_));
  DrawLineColored(painter, textColor_, static_cast<float>(box.x()), static_cast<float>(box.bottom() - 1),
                  static_cast<float>(box.right()), static_cast<float>(box.bottom() - 1));
}

QRectF Edit::LineRect(int line) const {
  const QRectF box = ToRect(model_.LineBox(line));
  return QRectF(box.x() + offsetX_ + textBox_.x(), box.y() + offsetY_ + textBox_.y(), box.width() - offsetX_,
                box.height() - offsetY_);
}

void Edit::DrawLines(QPainter& painter, const QRectF& dirty) {
  firstVisibleLine_ = std::max(1, LineFromY(-offsetY_, firstVisibleLine_));
  lastVisibleLine_ = firstVisibleLine_;
  for (int i = firstVisibleLine_; i <= model_.LineCount(); ++i) {
    // A line with part of the selection draws up to kRowOverhang beyond its box.
    const double reach = LineSelected(i) ? kRowOverhang : 0;
    const double top = LineRect(i).y();
    if (top - reach < dirty.bottom() && top + model_.KeptBox(i).height + reach > dirty.top()) DrawLine(i, painter);
    lastVisibleLine_ = i;
    const EditBox box = model_.KeptBox(i);
    if (box.y + box.height > textBox_.height() - offsetY_) break;
  }
}

void Edit::DrawLine(int line, QPainter& painter) {
  const QRectF r = LineRect(line);
  std::u16string t = Display(line);
  if (t.empty()) t.push_back(u' ');
  const PainterState saved(painter);
  painter.setClipRect(textBox_, Qt::IntersectClip);
  DrawFormattedText(painter, t, font_, r, format_, ColorFromArgb(textColor_));

  // The characters of this line inside the selection.
  const bool caretFirst = caretLine_ < anchorLine_ || (caretLine_ == anchorLine_ && caretColumn_ < anchorColumn_);
  const int upperLine = caretFirst ? caretLine_ : anchorLine_;
  const int upperColumn = caretFirst ? caretColumn_ : anchorColumn_;
  const int lowerLine = caretFirst ? anchorLine_ : caretLine_;
  const int lowerColumn = caretFirst ? anchorColumn_ : caretColumn_;
  const int n = static_cast<int>(t.size());
  int from = 0;
  int to = 0;
  if (upperLine == lowerLine && line == upperLine) {
    from = upperColumn;
    to = lowerColumn;
  } else if (line == upperLine && upperLine < lowerLine) {
    from = upperColumn;
    to = n;
  } else if (line == lowerLine && upperLine < lowerLine) {
    to = lowerColumn;
  } else if (line > upperLine && line < lowerLine) {
    to = n;
  }
  from = std::clamp(DisplayUnits(from), 0, n);
  to = std::clamp(DisplayUnits(to), 0, n);
  if (from >= to) return;

  QRegion selected;
  const double rise = multiLine_ ? 2 : 3;
  const double grow = model_.LineBox(line).height > model_.LineHeight() + 3 ? 3 : 4;
  for (QRectF scan : RangeRows(t, from, to - from, r)) {
    scan.setTop(scan.top() - rise);
    scan.setHeight(scan.height() + grow);
    painter.fillRect(scan, ColorFromArgb(kSelectionColour));
    DrawBorder(painter, scan, kSelectionColour);
    selected += scan.toAlignedRect();
  }
  painter.setClipRegion(selected, Qt::IntersectClip);
  DrawFormattedText(painter, t, font_, r, format_, ColorFromArgb(kSelectedText));
}

bool Edit::LineSelected(int line) const {
  if (anchorLine_ == caretLine_ && anchorColumn_ == caretColumn_) return false;
  return line >= std::min(anchorLine_, caretLine_) && line <= std::max(anchorLine_, caretLine_);
}

int Edit::LineFromY(double y, int hint) const {
  int line = model_.IsValidLine(hint) ? hint : 1;
  const auto holds = [&](int i) {
    const EditBox box = model_.KeptBox(i);
    return box.y <= y && y <= box.y + box.height;
  };
  if (holds(line)) return line;
  const bool down = y >= model_.KeptBox(line).y;
  while (true) {
    line += down ? 1 : -1;
    if (line > model_.LineCount()) return model_.LineCount();
    if (line < 1) return 0;
    if (holds(line)) return line;
  }
}

int Edit::PositionFromPoint(double x, double y, int& line) const {
  const QRectF& e = Bounds();
  double px = std::trunc(x - e.x() - textBox_.x());
  double py = std::trunc(y - e.y() - textBox_.y());
  line = std::max(1, LineFromY(py - offsetY_, firstVisibleLine_));
  px = std::max(px, 0.0);
  if (py - offsetY_ <= 0) {
    py = offsetY_;
  } else if (py - offsetY_ > model_.TotalHeight()) {
    py = model_.TotalHeight() + offsetY_;
  }
  QRectF r = LineRect(line).translated(-textBox_.x(), -textBox_.y());
  if (scrollBars_ == kEditVerticalBar) r.setHeight(0);
  std::u16string t = Display(line);
  if (t.empty()) t.push_back(u'\t');
  for (const QRectF& row : RangeRows(t, 0, static_cast<int>(t.size()), r)) {
    if (row.top() - 2 <= py && py <= row.bottom() + 2) {
      px = std::clamp(px, row.left(), row.right());
      break;
    }
  }
  const int column = CharacterAt(t, r, px, py);
  if (mode_ != kEditPassword) return std::min(column, model_.CharacterCount(line));
  return std::min(column / std::max(1, DisplayUnits(1)), model_.CharacterCount(line));
}

int Edit::CharacterAt(const std::u16string& text, const QRectF& layout, double x, double y) const {
  int lo = 0;
  int hi = static_cast<int>(text.size());
  int mid = 0;
  bool found = false;
  QRectF bounds;
  while (hi >= lo) {
    mid = (lo + hi) / 2;
    const std::optional<QRectF> measured = MeasureRange(text, mid, 1, layout);
    if (!measured) break;
    bounds = measured->adjusted(0, -6, 0, 5);
    if (PointInRect(bounds, x, y)) {
      found = true;
      break;
    }
    if (bounds.top() > y) {
      hi = mid - 1;
    } else if (y >= bounds.top() && y <= bounds.bottom()) {
      if (bounds.left() > x) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    } else {
      lo = mid + 1;
    }
  }
  if (found && x > bounds.left() + bounds.width() / 2) return mid + 1;
  return mid;
}

QRectF Edit::CaretBox(int line, int column, bool scrollIntoView, double extra) {
  const QRectF box = ToRect(model_.LineBox(line));
  const std::u16string t = Display(line);
  const int n = static_cast<int>(t.size());
  int unit = column < 0 ? column : DisplayUnits(column + 1) - 1;
  if (unit >= n) --unit;
  const auto sizeless = [](const QRectF& r) { return std::abs(r.width()) < 1e-7 && std::abs(r.height()) < 1e-7; };
  std::optional<QRectF> b;
  if (unit >= 0) b = MeasureRange(t, unit, 1, box);
  if (b && sizeless(*b)) {
    // A character that lays out to nothing is measured again with a space after it, half a character to the left.
    b = MeasureRange(t + u" ", unit, 1, box);
    if (b && !sizeless(*b)) {
      b->translate(-model_.CharWidth() / 2.0, 0);
    } else {
      b.reset();
    }
  }
  // Before the first character, or one that cannot be measured: the start of the line.
  if (!b) b = QRectF(box.x(), box.y(), 1, box.height());
  const QRectF k(b->x() + b->width() + textBox_.x() + offsetX_, b->y() + textBox_.y() - 2 + offsetY_, 1,
                 model_.LineHeight() + (multiLine_ ? 1 : 0));
  if (!scrollIntoView) return k;
  const int offsetXBefore = offsetX_;
  const int offsetYBefore = offsetY_;

  if (k.y() < textBox_.y() - 2) {
    offsetY_ = static_cast<int>(offsetY_ - k.y() + k.height());
  } else if (k.y() + k.height() > textBox_.y() + textBox_.height() - 2) {
    offsetY_ = static_cast<int>(offsetY_ - k.height() - extra);
  }
  if (k.x() > textBox_.x() + textBox_.width()) {
    offsetX_ = static_cast<int>(offsetX_ - (k.x() - textBox_.width()));
  } else if (k.x() < textBox_.x()) {
    offsetX_ = static_cast<int>(offsetX_ + textBox_.x() - k.x() + textBox_.width() / 5);
  }
  ClampOffsets();
  if (scrollBars_ & kEditHorizontalBar) hScrollBar_.Position(-offsetX_);
  if (scrollBars_ & kEditVerticalBar) vScrollBar_.Position(-offsetY_);
  if (offsetX_ == offsetXBefore && offsetY_ == offsetYBefore) return k;
  return CaretBox(line, column, false);
}

void Edit::ClampOffsets() {
  offsetY_ = std::min(0, std::max(offsetY_, -(model_.TotalHeight() - static_cast<int>(textBox_.height()))));
  offsetX_ = std::min(0, std::max(offsetX_, -(model_.KnownMaxWidth() - static_cast<int>(textBox_.width()))));
}

void Edit::DrawCaret(bool show, bool fromUser) {
  ExHostWindow* host = Host();
  if (host == nullptr || host->Frozen()) return;
  const QRectF& k = caretBox_;
  if (!PointInRect(textBox_, k.x(), k.y() + 2) || k.y() + previousCaretBox_.height() > textBox_.bottom()) return;
  const QRectF& e = Bounds();
  const int x = static_cast<int>(e.x() + k.x());
  const int y = static_cast<int>(e.y() + k.y());
  if (show && fromUser) {
    SetCaretPos(Window(), {x, y});
    blinkCount_ = 1;
  }
  blinkCount_ += show ? 1 : -1;
  const QRectF column(x, y, 1, k.height());
  if (show) {
    const int bottom = static_cast<int>(e.y() + k.y() + k.height() - 1);
    host->Compositor().DrawOver(column, [&](QPainter& painter) {
      painter.setRenderHint(QPainter::Antialiasing, false);
      DrawLineColored(painter, kCaretColour, x, y + 1, x, bottom);
    });
    caretShown_ = true;
  } else {
    host->ComposeRect(column, true);
    caretShown_ = false;
  }
}

void Edit::ScrollToY(int position) {
  const int old = offsetY_;
  offsetY_ = -position;
  caretBox_.translate(0, offsetY_ - old);
  RepaintText();
}

void Edit::ScrollToX(int position) {
  const int old = offsetX_;
  offsetX_ = -position;
  caretBox_.translate(offsetX_ - old, 0);
  RepaintText();
}

bool Edit::OnWheel(const MouseEvent& event) {
  if (!multiLine_) return false;
  if (vScrollBar_.Maximum() < 1) return true;
  const int step = 3 * model_.LineHeight();
  offsetY_ += event.WheelDelta() <= 0 ? -step : step;
  offsetY_ = std::min(0, std::max(offsetY_, -(model_.TotalHeight() - static_cast<int>(textBox_.height()))));
  vScrollBar_.Position(-offsetY_);
  caretBox_ = CaretBox(caretLine_, caretColumn_ - 1, false);
  RepaintText();
  return true;
}

}  // namespace qingli::ui
