// String formats: how a text is laid out in a rectangle (wrapping, line limit, alignment, trimming, the "&" access
// key, tab stops), and the one text engine that measures and draws with them, so that measuring and drawing agree.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>

#include <optional>
#include <string>
#include <vector>

namespace qingli::ui {

// Format flags.
inline constexpr int kFormatNoFontFallback = 0x0400;
inline constexpr int kFormatMeasureTrailingSpaces = 0x0800;
inline constexpr int kFormatNoWrap = 0x1000;
inline constexpr int kFormatLineLimit = 0x2000;
inline constexpr int kFormatNoClip = 0x4000;
// Alignment (horizontal) and line alignment (vertical).
inline constexpr int kAlignNear = 0;
inline constexpr int kAlignCenter = 1;
inline constexpr int kAlignFar = 2;
// Trimming.
inline constexpr int kTrimmingNone = 0;
inline constexpr int kTrimmingCharacter = 1;
inline constexpr int kTrimmingWord = 2;
inline constexpr int kTrimmingEllipsisCharacter = 3;
inline constexpr int kTrimmingEllipsisWord = 4;
inline constexpr int kTrimmingEllipsisPath = 5;
// Hot-key prefix: what "&" does.
inline constexpr int kHotkeyNone = 0;  // shown as it is
inline constexpr int kHotkeyShow = 1;  // hidden, and the next character underlined
inline constexpr int kHotkeyHide = 2;  // hidden, nothing underlined

// A string format as a value.
struct StringFormat {
  int flags = 0;
  int align = kAlignNear;
  int lineAlign = kAlignNear;
  int trimming = kTrimmingCharacter;
  int hotkeyPrefix = kHotkeyNone;
  float firstTabOffset = 0;
  std::vector<float> tabStops{};  // distances between tab stops; empty: every 4 average character widths
  friend bool operator==(const StringFormat&, const StringFormat&) = default;
};

// The builder the element classes use: Create, then the setters, then Handle.
class StringFormatObject {
 public:
  // Starts a new format with `flags` (language is ignored; kept for callers). Always succeeds: 1.
  // `owns` means nothing for a value; kept so that callers read as they always have.
  int Create(int flags, int language = 0, bool owns = true);
  // Getter-setters: set when a value is given and answer the current value. A value outside the constants above
  // is refused: the format keeps its setting, and the answer shows it.
  int Align(std::optional<int> value = std::nullopt);
  int LineAlign(std::optional<int> value = std::nullopt);
  int Trimming(std::optional<int> value = std::nullopt);
  int HotkeyPrefix(std::optional<int> value = std::nullopt);
  int Flags(std::optional<int> value = std::nullopt);
  // The first tab stop is at firstTabOffset + distances[0], each next one a distance further; the last distance
  // repeats. A distance that is not above 0 repeats the one before it.
  void TabStops(float firstTabOffset, std::vector<float> distances);
  // The format built so far.
  const StringFormat& Handle() const { return format_; }

 private:
  StringFormat format_;
};

// How a text is laid out, for measuring and drawing alike:
// - lines break at word boundaries (a word wider than the layout breaks between characters), not at all with
//   kFormatNoWrap; "\r\n", "\r" and "\n" always break;
// - a layout width or height of 0 or less means no limit in that direction; text aligned to the centre or the
//   far side of such a side is centred on, or ends at, the layout's x (or y);
// - lines show while they fit the height whole; a last, partial line shows too, clipped, when trimming is none
//   and kFormatLineLimit is not set; at least the first line shows unless kFormatLineLimit is set;
// - trimming cuts the last line when lines are hidden under it, and any line wider than the layout; the
//   ellipsis kinds end it (path: put in its middle) with "…";
// - "&" as the hot-key prefix says ("&&" shows one "&"), and the default tab stops every 4 average character
//   widths;
// - the font falls back to other fonts for characters it lacks, whatever kFormatNoFontFallback says: the
//   faces the application names stand in for fonts that have every character of its texts.

// Bounds of `text` laid out in `layout` with `format`: the box of the lines that show, clipped to the layout
// unless kFormatNoClip. Trailing spaces count only with kFormatMeasureTrailingSpaces. An empty text measures 0 x
// 0 at the layout's top-left; a layout that is not finite measures as an empty QRectF.
QRectF MeasureFormattedText(const std::u16string& text, const QFont& font, const QRectF& layout,
                            const StringFormat& format);

// Bounds of the UTF-16 units [first, first + count) of `text` (indexes of the text as given, "&"s included) as
// laid out by MeasureFormattedText; empty when the range is empty, out of the text, or hidden.
QRectF MeasureCharacterRange(const std::u16string& text, const QFont& font, const QRectF& layout,
                             const StringFormat& format, int first, int count);

// MeasureCharacterRange line by line: one rectangle for each laid-out line the range shows on, top to bottom.
std::vector<QRectF> MeasureCharacterRangeRows(const std::u16string& text, const QFont& font, const QRectF& layout,
                                              const StringFormat& format, int first, int count);

// Draws `text` in `layout` as MeasureFormattedText lays it out, in `colour`; clipped to the layout unless
// kFormatNoClip.
void DrawFormattedText(QPainter& painter, const std::u16string& text, const QFont& font, const QRectF& layout,
                       const StringFormat& format, const QColor& colour);

}  // namespace qingli::ui
