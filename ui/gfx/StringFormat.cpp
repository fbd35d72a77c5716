// The text engine: one layout (LaidOutText) serves measuring and drawing, so both see the same lines at the same
// places. Map of this file: the builder; the shown text ("&" prefixes resolved); trimming of one line; the layout
// of the whole text; the three public routines.
#include "ui/gfx/StringFormat.h"

#include <QFontMetricsF>
#include <QList>
#include <QString>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "ui/gfx/PainterState.h"

namespace qingli::ui {

int StringFormatObject::Create(int flags, int /*language*/, bool /*owns*/) {
  format_ = StringFormat{};
  format_.flags = flags;
  return 1;
}

int StringFormatObject::Align(std::optional<int> value) {
  if (value && *value >= kAlignNear && *value <= kAlignFar) format_.align = *value;
  return format_.align;
}

int StringFormatObject::LineAlign(std::optional<int> value) {
  if (value && *value >= kAlignNear && *value <= kAlignFar) format_.lineAlign = *value;
  return format_.lineAlign;
}

int StringFormatObject::Trimming(std::optional<int> value) {
  if (value && *value >= kTrimmingNone && *value <= kTrimmingEllipsisPath) format_.trimming = *value;
  return format_.trimming;
}

int StringFormatObject::HotkeyPrefix(std::optional<int> value) {
  if (value && *value >= kHotkeyNone && *value <= kHotkeyHide) format_.hotkeyPrefix = *value;
  return format_.hotkeyPrefix;
}

int StringFormatObject::Flags(std::optional<int> value) {
  if (value) format_.flags = *value;
  return format_.flags;
}

void StringFormatObject::TabStops(float firstTabOffset, std::vector<float> distances) {
  format_.firstTabOffset = firstTabOffset;
  format_.tabStops = std::move(distances);
}

namespace {

// Wider than any line is drawn; stands for "no limit".
constexpr qreal kUnlimited = 1.0e6;
// Slack for comparing float widths and heights that should be equal.
constexpr qreal kSlack = 0.01;
const QChar kEllipsis(0x2026);

// `length` units of the shown text from `start`.
struct Span {
  int start = 0;
  int length = 0;
};

// The text as it shows: "&" prefixes resolved and line breaks as Qt's line separator, one shown unit per
// original unit where possible, so that ranges of the original text map through `fromOriginal`. The underlined
// characters are drawn with the others and underlined afterwards, so that underlining does not change how the
// text is shaped.
struct ShownText {
  QString text;
  std::vector<int> fromOriginal;  // original index (0..n) -> shown index
  std::vector<Span> underlines;
};

ShownText ResolveText(const std::u16string& original, int hotkeyPrefix) {
  ShownText shown;
  const int n = static_cast<int>(original.size());
  shown.fromOriginal.assign(n + 1, 0);
  const bool prefixes = hotkeyPrefix == kHotkeyShow || hotkeyPrefix == kHotkeyHide;
  for (int i = 0; i < n; ++i) {
    const char16_t c = original[i];
    shown.fromOriginal[i] = static_cast<int>(shown.text.size());
    if (prefixes && c == u'&') {
      if (i + 1 < n && original[i + 1] == u'&') {
        shown.fromOriginal[++i] = static_cast<int>(shown.text.size());
        shown.text += QChar(u'&');
      } else if (hotkeyPrefix == kHotkeyShow && i + 1 < n) {
        const int length = QChar::isHighSurrogate(original[i + 1]) && i + 2 < n ? 2 : 1;
        shown.underlines.push_back({static_cast<int>(shown.text.size()), length});
      }
      continue;
    }
    if (c == u'\r' && i + 1 < n && original[i + 1] == u'\n') {
      shown.text += QChar(0x200B);  // a zero-width stand-in keeps the indexes of "\r\n" one to one
    } else if (c == u'\r' || c == u'\n') {
      shown.text += QChar(QChar::LineSeparator);
    } else {
      shown.text += QChar(c);
    }
  }
  shown.fromOriginal[n] = static_cast<int>(shown.text.size());
  return shown;
}

QTextOption MakeOption(const QFont& font, const StringFormat& format, bool wrap, int tabCount) {
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  if (format.flags & kFormatMeasureTrailingSpaces) option.setFlags(QTextOption::IncludeTrailingSpaces);
  const qreal defaultDistance = 4 * QFontMetricsF(font).averageCharWidth();
  if (format.tabStops.empty()) {
    option.setTabStopDistance(defaultDistance);
    return option;
  }
  // The given distances, then the last one repeated: every tab of a line needs at most one stop of its own.
  QList<qreal> stops;
  qreal position = format.firstTabOffset;
  qreal last = defaultDistance;
  const std::size_t needed = format.tabStops.size() + static_cast<std::size_t>(tabCount);
  for (std::size_t i = 0; i < needed; ++i) {
    if (i < format.tabStops.size() && format.tabStops[i] > 0) last = format.tabStops[i];
    position += last;
    stops.append(position);
  }
  option.setTabArray(stops);
  option.setTabStopDistance(last);
  return option;
}

// A layout of one line that is not wrapped.
std::unique_ptr<QTextLayout> LayOutLine(const QString& text, const QFont& font, QTextOption option) {
  option.setWrapMode(QTextOption::NoWrap);
  auto layout = std::make_unique<QTextLayout>(text, font);
  layout->setCacheEnabled(true);
  layout->setTextOption(option);
  layout->beginLayout();
  QTextLine line = layout->createLine();
  if (line.isValid()) {
    line.setLineWidth(kUnlimited);
    line.setLeadingIncluded(true);
    line.setPosition(QPointF(0, 0));
  }
  layout->endLayout();
  return layout;
}

// The width a line shows. Trailing spaces count only when the option includes them: Qt counts them in a line
// that does not wrap whatever the option says.
qreal ShownWidth(const QTextLayout& layout, const QTextLine& line) {
  if (layout.textOption().flags() & QTextOption::IncludeTrailingSpaces) return line.naturalTextWidth();
  const QString text = layout.text();
  int end = line.textStart() + line.textLength();
  while (end > line.textStart() && text.at(end - 1).isSpace()) --end;
  return std::clamp(line.cursorToX(end) - line.x(), qreal(0), line.naturalTextWidth());
}

qreal ShownWidth(const QTextLayout& layout) {
  return layout.lineCount() > 0 ? ShownWidth(layout, layout.lineAt(0)) : 0;
}

// Where a line shows a run of the shown text: `length` units from `shownStart` at `layoutStart` of its layout.
struct Piece {
  int shownStart = 0;
  int length = 0;
  int layoutStart = 0;
};

struct TrimmedLine {
  std::unique_ptr<QTextLayout> layout;
  std::vector<Piece> pieces;
};

// Cuts the line [start, end) of the shown text down to a width as a trimming says: at a character or a word,
// then "…" for the ellipsis kinds, or "…" in the middle of a path.
class LineTrimmer {
 public:
  LineTrimmer(const ShownText& shown, int start, int end, const QFont& font, const QTextOption& option)
      : shown_(shown), start_(start), end_(end), font_(font), option_(option) {
    probe_ = LayOutLine(shown.text.mid(start, end - start), font, option);
  }

  TrimmedLine Trim(int trimming, qreal width) {
    if (trimming == kTrimmingEllipsisPath) return TrimPath(width);
    const bool ellipsis = trimming == kTrimmingEllipsisCharacter || trimming == kTrimmingEllipsisWord;
    if (trimming == kTrimmingWord || trimming == kTrimmingEllipsisWord) {
      if (std::optional<TrimmedLine> line = Fit(WordCuts(), width, ellipsis)) return std::move(*line);
    }
    if (std::optional<TrimmedLine> line = Fit(CharacterCuts(), width, ellipsis)) return std::move(*line);
    return Build(start_, ellipsis, end_);
  }

 private:
  // x of shown index `at` within the line, from the line's start.
  qreal X(int at) const { return probe_->lineAt(0).cursorToX(at - start_); }

  // Every cursor position after the line's start, ascending.
  std::vector<int> CharacterCuts() const {
    std::vector<int> cuts;
    for (int at = start_ + 1; at <= end_; ++at) {
      if (probe_->isValidCursorPosition(at - start_)) cuts.push_back(at);
    }
    return cuts;
  }

  // The places after the line's start where a line may break (after a word, between Chinese characters).
  std::vector<int> WordCuts() const {
    std::vector<int> cuts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, shown_.text.mid(start_, end_ - start_));
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
      cuts.push_back(start_ + static_cast<int>(at));
    }
    return cuts;
  }

  // The longest start of the line, ending at one of `cuts`, that fits the width; none when nothing does.
  std::optional<TrimmedLine> Fit(const std::vector<int>& cuts, qreal width, bool ellipsis) {
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
      int kept = *cut;
      while (ellipsis && kept > start_ && shown_.text.at(kept - 1).isSpace()) --kept;
      if (kept == start_ || X(kept) > width + kSlack) continue;  // the estimate saves laying out what cannot fit
      TrimmedLine line = Build(kept, ellipsis, end_);
      if (ShownWidth(*line.layout) <= width + kSlack) return line;
    }
    return std::nullopt;
  }

  // [start, kept) of the line, then "…" when asked, then [suffix, end).
  TrimmedLine Build(int kept, bool ellipsis, int suffix) {
    QString text = shown_.text.mid(start_, kept - start_);
    TrimmedLine line;
    line.pieces.push_back({start_, kept - start_, 0});
    if (ellipsis) text += kEllipsis;
    if (suffix < end_) {
      const int at = static_cast<int>(text.size());
      line.pieces.push_back({suffix, end_ - suffix, at});
      text += shown_.text.mid(suffix, end_ - suffix);
    }
    line.layout = LayOutLine(text, font_, option_);
    return line;
  }

  // Keeps the last "\" or "/" segment whole as long as it fits, and as much of the start as fits before it;
  // without a separator, the end keeps what fits in half the room.
  TrimmedLine TrimPath(qreal width) {
    const std::vector<int> cuts = CharacterCuts();
    const qreal ellipsisWidth = QFontMetricsF(font_).horizontalAdvance(kEllipsis);
    int suffix = end_;
    for (int at = end_ - 1; at >= start_ && suffix == end_; --at) {
      if (shown_.text.at(at) == u'\\' || shown_.text.at(at) == u'/') suffix = at;
    }
    if (suffix == end_) {
      const qreal half = (width - ellipsisWidth) / 2;
      for (auto at = cuts.rbegin(); at != cuts.rend(); ++at) {
        if (*at == end_) continue;
        if (X(end_) - X(*at) > half + kSlack) break;
        suffix = *at;
      }
    }
    for (;;) {
      int kept = start_;
      for (const int cut : cuts) {
        if (cut > suffix) break;
        if (X(cut) + ellipsisWidth + X(end_) - X(suffix) <= width + kSlack) kept = cut;
      }
      TrimmedLine line = Build(kept, true, suffix);
      if (ShownWidth(*line.layout) <= width + kSlack || kept > start_ || suffix >= end_) return line;
      // Even the end alone is too wide: it loses its first character.
      const auto next = std::upper_bound(cuts.begin(), cuts.end(), suffix);
      suffix = next == cuts.end() ? end_ : *next;
    }
  }

  const ShownText& shown_;
  int start_;
  int end_;
  QFont font_;
  QTextOption option_;
  std::unique_ptr<QTextLayout> probe_;
};

qreal AlignOffset(int align, qreal room, qreal size) {
  const qreal free = room > 0 ? room - size : -size;
  if (align == kAlignCenter) return free / 2;
  if (align == kAlignFar) return free;
  return 0;
}

bool Finite(const QRectF& rect) {
  return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
         std::isfinite(rect.height());
}

// The whole text laid out in the layout rectangle.
class LaidOutText {
 public:
  LaidOutText(const std::u16string& text, const QFont& font, const QRectF& layout, const StringFormat& format)
      : layout_(layout), format_(format), valid_(Finite(layout)) {
    if (!valid_ || text.empty()) return;
    shown_ = ResolveText(text, format.hotkeyPrefix);
    LayOut(font);
  }

  QRectF Extent() const {
    if (lines_.empty()) return QRectF(layout_.topLeft(), QSizeF(0, 0));
    QRectF box;
    for (const Line& line : lines_) box = Unite(box, line.box);
    return Clip(box);
  }

  QRectF RangeExtent(int first, int count) const {
    const int n = static_cast<int>(shown_.fromOriginal.size()) - 1;
    if (!valid_ || first < 0 || count <= 0 || first > n || count > n - first) return {};
    QRectF box;
    ForEachRun({shown_.fromOriginal[first], shown_.fromOriginal[first + count] - shown_.fromOriginal[first]},
               [&](const Line& line, qreal left, qreal right) {
                 box = Unite(box, QRectF(left, line.box.y(), right - left, line.box.height()));
               });
    return box.isNull() ? QRectF() : Clip(box);
  }

  std::vector<QRectF> RangeLines(int first, int count) const {
    const int n = static_cast<int>(shown_.fromOriginal.size()) - 1;
    if (!valid_ || first < 0 || count <= 0 || first > n || count > n - first) return {};
    std::vector<QRectF> rows;
    ForEachRun({shown_.fromOriginal[first], shown_.fromOriginal[first + count] - shown_.fromOriginal[first]},
               [&](const Line& line, qreal left, qreal right) {
                 const QRectF run(left, line.box.y(), right - left, line.box.height());
                 if (!rows.empty() && rows.back().y() == run.y()) {
                   rows.back() = Unite(rows.back(), run);
                 } else {
                   rows.push_back(run);
                 }
               });
    std::vector<QRectF> shown;
    for (const QRectF& row : rows) {
      if (const QRectF clipped = Clip(row); !clipped.isEmpty()) shown.push_back(clipped);
    }
    return shown;
  }

  void Draw(QPainter& painter, const QColor& colour) const {
    if (lines_.empty() || !painter.isActive()) return;
    const PainterState saved(painter);
    if (!(format_.flags & kFormatNoClip)) painter.setClipRect(ClipArea(), Qt::IntersectClip);
    painter.setPen(colour);
    for (const Line& line : lines_) line.layout->lineAt(line.index).draw(&painter, line.origin);
    const QFontMetricsF metrics(main_.font());
    for (const Span& underline : shown_.underlines) {
      ForEachRun(underline, [&](const Line& line, qreal left, qreal right) {
        const qreal y = line.baseline + metrics.underlinePos() - metrics.lineWidth() / 2;
        painter.fillRect(QRectF(left, y, right - left, metrics.lineWidth()), colour);
      });
    }
  }

 private:
  struct Line {
    const QTextLayout* layout = nullptr;
    int index = 0;   // the line's number in `layout`
    QPointF origin;  // where `layout`'s origin is drawn
    QRectF box;      // the line's place in the layout rectangle
    qreal baseline = 0;
    std::vector<Piece> pieces;
  };

  // Calls run(line, left, right) for each stretch of a line that shows a part of `span` of the shown text.
  template <typename Run>
  void ForEachRun(Span span, Run run) const {
    for (const Line& line : lines_) {
      const QTextLine textLine = line.layout->lineAt(line.index);
      for (const Piece& piece : line.pieces) {
        const int a = std::max(span.start, piece.shownStart);
        const int b = std::min(span.start + span.length, piece.shownStart + piece.length);
        if (a >= b) continue;
        // Trailing spaces beyond the shown width count for nothing.
        const qreal x1 = std::min(textLine.cursorToX(piece.layoutStart + a - piece.shownStart), line.box.width());
        const qreal x2 = std::min(textLine.cursorToX(piece.layoutStart + b - piece.shownStart), line.box.width());
        run(line, line.box.x() + std::min(x1, x2), line.box.x() + std::max(x1, x2));
      }
    }
  }

  void LayOut(const QFont& font) {
    const qreal width = layout_.width();
    const qreal height = layout_.height();
    const bool wrap = !(format_.flags & kFormatNoWrap) && width > 0;
    option_ = MakeOption(font, format_, wrap, static_cast<int>(shown_.text.count(u'\t')));
    main_.setText(shown_.text);
    main_.setFont(font);
    main_.setCacheEnabled(true);
    main_.setTextOption(option_);
    main_.beginLayout();
    qreal y = 0;
    for (QTextLine line = main_.createLine(); line.isValid(); line = main_.createLine()) {
      line.setLineWidth(wrap ? width : kUnlimited);
      line.setLeadingIncluded(true);
      line.setPosition(QPointF(0, y));
      y += line.height();
    }
    main_.endLayout();

    const int shownLines = VisibleLineCount(height);
    const bool hiddenAfter = shownLines < main_.lineCount();
    qreal blockHeight = 0;
    for (int i = 0; i < shownLines; ++i) blockHeight += main_.lineAt(i).height();
    const qreal top = layout_.y() + AlignOffset(format_.lineAlign, height, blockHeight);
    for (int i = 0; i < shownLines; ++i) {
      const QTextLine textLine = main_.lineAt(i);
      Line line{&main_, i, {}, {}, 0, {{textLine.textStart(), textLine.textLength(), textLine.textStart()}}};
      qreal ascentShift = 0;
      const bool overflows = width > 0 && ShownWidth(main_, textLine) > width + kSlack;
      const bool last = i == shownLines - 1;
      if (format_.trimming != kTrimmingNone && (overflows || (last && hiddenAfter))) {
        TrimmedLine trimmed = TrimLine(textLine, font, width);
        ascentShift = textLine.ascent() - trimmed.layout->lineAt(0).ascent();
        line.layout = trimmed.layout.get();
        line.index = 0;
        line.pieces = std::move(trimmed.pieces);
        trimmedLayouts_.push_back(std::move(trimmed.layout));
      }
      const qreal shownWidth = ShownWidth(*line.layout, line.layout->lineAt(line.index));
      const qreal x = layout_.x() + AlignOffset(format_.align, width, shownWidth);
      line.box = QRectF(x, top + textLine.y(), shownWidth, textLine.height());
      line.origin = QPointF(x, top + (line.layout == &main_ ? 0 : textLine.y() + ascentShift));
      line.baseline = top + textLine.y() + textLine.ascent();
      lines_.push_back(std::move(line));
    }
  }

  // Whole lines that fit the height; a last partial line too when nothing trims and no line limit applies.
  int VisibleLineCount(qreal height) const {
    const int count = main_.lineCount();
    if (height <= 0) return count;
    const bool lineLimit = (format_.flags & kFormatLineLimit) != 0;
    const bool partial = !lineLimit && format_.trimming == kTrimmingNone;
    int shown = 0;
    while (shown < count) {
      const QTextLine line = main_.lineAt(shown);
      const bool fits = line.y() + line.height() <= height + kSlack;
      if (!fits && !(partial && line.y() < height)) break;
      ++shown;
    }
    return shown == 0 && !lineLimit && count > 0 ? 1 : shown;
  }

  // The line cut down to the width, from its start to the end of its paragraph.
  TrimmedLine TrimLine(const QTextLine& line, const QFont& font, qreal width) const {
    const int start = line.textStart();
    int end = static_cast<int>(shown_.text.indexOf(QChar(QChar::LineSeparator), start));
    if (end < 0) end = static_cast<int>(shown_.text.size());
    LineTrimmer trimmer(shown_, start, end, font, option_);
    return trimmer.Trim(format_.trimming, width > 0 ? width : kUnlimited);
  }

  static QRectF Unite(const QRectF& a, const QRectF& b) {
    if (a.isNull()) return b;
    const qreal left = std::min(a.left(), b.left());
    const qreal top = std::min(a.top(), b.top());
    return QRectF(left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top);
  }

  // The layout rectangle, reaching as far as needed along a side of 0.
  QRectF ClipArea() const {
    QRectF area = layout_;
    if (area.width() <= 0) {
      area.setLeft(-kUnlimited);
      area.setRight(kUnlimited);
    }
    if (area.height() <= 0) {
      area.setTop(-kUnlimited);
      area.setBottom(kUnlimited);
    }
    return area;
  }

  QRectF Clip(const QRectF& box) const {
    if (format_.flags & kFormatNoClip) return box;
    const QRectF area = ClipArea();
    const qreal left = std::clamp(box.left(), area.left(), area.right());
    const qreal right = std::clamp(box.right(), area.left(), area.right());
    const qreal top = std::clamp(box.top(), area.top(), area.bottom());
    const qreal bottom = std::clamp(box.bottom(), area.top(), area.bottom());
    return QRectF(left, top, right - left, bottom - top);
  }

  QRectF layout_;
  StringFormat format_;
  bool valid_ = false;
  ShownText shown_;
  QTextOption option_;
  QTextLayout main_;
  std::vector<std::unique_ptr<QTextLayout>> trimmedLayouts_;
  std::vector<Line> lines_;
};

}  // namespace

QRectF MeasureFormattedText(const std::u16string& text, const QFont& font, const QRectF& layout,
                            const StringFormat& format) {
  if (!Finite(layout)) return {};
  return LaidOutText(text, font, layout, format).Extent();
}

QRectF MeasureCharacterRange(const std::u16string& text, const QFont& font, const QRectF& layout,
                             const StringFormat& format, int first, int count) {
  return LaidOutText(text, font, layout, format).RangeExtent(first, count);
}

std::vector<QRectF> MeasureCharacterRangeRows(const std::u16string& text, const QFont& font, const QRectF& layout,
                                              const StringFormat& format, int first, int count) {
  return LaidOutText(text, font, layout, format).RangeLines(first, count);
}

void DrawFormattedText(QPainter& painter, const std::u16string& text, const QFont& font, const QRectF& layout,
                       const StringFormat& format, const QColor& colour) {
  LaidOutText(text, font, layout, format).Draw(painter, colour);
}

}  // namespace qingli::ui
