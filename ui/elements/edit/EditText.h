// EditText: the text of an edit as GBK bytes with "\r\n" line breaks, its table of lines and the boxes of their
// last layout. A character is one byte below 0x80, or a byte of 0x80 or more with the byte after it (never
// reaching past the end of its line). Lines count from 1; byte positions count from 1 (the first byte is 1, the
// position after the last byte is length + 1); a column is the number of characters before a place on its line.
//
// The layout is kept: an edit measures again only the lines it changed (UpdateLayout), the lines below them
// move down or up by what the changed ones grew or shrank, and the measured lines are counted by width, so that
// the widest is known without looking at every line. Where every line is one line high (not wrapped), a whole layout
// places the lines without measuring them: a line is measured when its box is first asked for, and MeasureSome measures
// the others a few at a time, so that setting a long text costs what the lines shown cost.
//
// Pure data: measuring is handed in, so the model needs no window and no fonts.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qingli::ui {

// Input modes.
inline constexpr int kEditNormal = 0;
inline constexpr int kEditReadOnly = 1;
inline constexpr int kEditPassword = 2;
inline constexpr int kEditInteger = 3;
inline constexpr int kEditDecimal = 4;

// Scroll-bar bits.
inline constexpr int kEditHorizontalBar = 1;
inline constexpr int kEditVerticalBar = 2;

struct EditBox {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const EditBox&, const EditBox&) = default;
};

struct EditLine {
  int start = 1;          // byte position of the line's first byte
  EditBox box{};          // from the last layout; y from 0 at the top of line 1
  bool measured = false;  // the box's width (and a wrapped line's height) is known
};

class EditText {
 public:
  // Measures a line's display text (GBK) laid out in `layout`; none when it cannot be measured.
  using Measure = std::function<std::optional<EditBox>(const std::string& display, const EditBox& layout)>;

  // Replaces the whole text. A single-line text keeps only what comes before its first "\r\n"; a "\n" that does
  // not follow a "\r" is removed (a lone "\r" stays). Line boxes stay empty until the next Layout.
  void SetText(std::string_view text, bool multiLine, int mode, std::string passwordChar);
  // Measures every line in the text box: without a limit, or wrapped at the box's width when `scrollBars` is
  // exactly kEditVerticalBar. The test character "泆" gives the line height and character width.
  void Layout(const EditBox& textBox, int scrollBars, const Measure& measure);
  // The same boxes as Layout, measuring only the lines changed since the last layout when the box's layout and
  // the bars are the ones it had; a whole Layout otherwise (and after SetText).
  void UpdateLayout(const EditBox& textBox, int scrollBars, const Measure& measure);

  // The line without its "\r\n" (the first `length` bytes when given). With `display`, password mode gives the
  // password character once per character, the other modes the line with every space a tab.
  std::string LineText(int line, std::optional<int> length = std::nullopt, bool display = false) const;
  // The bytes from min(a, b) up to max(a, b), positions clamped into the text.
  std::string Range(int a, int b) const;
  // Both as SetText of the whole new text would store it; a multi-line text changes only the lines the change
  // touches.
  void DeleteRange(int a, int b, bool multiLine) { Replace(a, b, {}, multiLine); }
  void InsertAt(int position, std::string_view text, bool multiLine) { Replace(position, position, text, multiLine); }
  // The bytes from min(a, b) up to max(a, b) (clamped into the text) replaced by `text`.
  void Replace(int a, int b, std::string_view text, bool multiLine);

  const std::string& Text() const { return text_; }
  int Length() const { return static_cast<int>(text_.size()); }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  bool IsValidLine(int line) const { return line >= 1 && line <= LineCount(); }
  // 0 for a line that does not exist.
  int LineStart(int line) const { return IsValidLine(line) ? lines_[line - 1].start : 0; }
  // Bytes of the line without its "\r\n"; 0 for a line that does not exist.
  int LineLength(int line) const;
  // An empty box for a line that does not exist. A line waiting to be measured is measured first.
  EditBox LineBox(int line) const;
  // The box as kept, without measuring a line that waits (whose width is 0 until it is measured): for its place.
  EditBox KeptBox(int line) const { return IsValidLine(line) ? lines_[line - 1].box : EditBox{}; }
  int LineHeight() const { return lineHeight_; }
  int CharWidth() const { return charWidth_; }
  int TotalHeight() const { return totalHeight_; }
  // The widest line's width, rounded up; every line waiting is measured first.
  int MaxWidth() const;
  // The widest of the lines measured so far: MaxWidth once all are.
  int KnownMaxWidth() const { return widths_.empty() ? 0 : widths_.rbegin()->first; }
  // Measures up to `count` of the lines waiting; true when none waits any more.
  bool MeasureSome(int count) const;
  bool AllMeasured() const { return MeasureSome(0); }
  int Mode() const { return mode_; }
  const std::string& PasswordChar() const { return passwordChar_; }

  // Characters on the line.
  int CharacterCount(int line) const;
  // The byte position of (line, column): the line's start for a column of 0 or less, its end for one past its
  // characters; 0 for a line that does not exist.
  int BytePosition(int line, int column) const;

 private:
  // The box a line is measured in, from the text box and the bars.
  static EditBox MeasureBox(const EditBox& textBox, int scrollBars);
  bool FixedHeight() const;
  void MeasureLine(int line) const;
  // The y of every line from `first` on, until the lines below the last changed one are where they were.
  void PlaceLines(int first, int lastChanged);
  // The measured lines by width (rounded up): how many there are of each.
  void CountWidth(double width, int count) const;

  std::string text_;
  // Mutable: a line waiting is measured when its box is read.
  mutable std::vector<EditLine> lines_{EditLine{}};
  mutable std::map<int, int> widths_;
  // Every line before this one (counting from 0) is measured.
  mutable std::size_t firstWaiting_ = 0;
  Measure measure_;
  int totalHeight_ = 0;
  int lineHeight_ = 0;
  int charWidth_ = 0;
  // What the last layout measured with; none before the first and after SetText.
  std::optional<std::pair<EditBox, int>> laidOutWith_;
  double testHeight_ = 0;
  // Lines to measure again (none when first > last).
  int changedFirst_ = 1;
  int changedLast_ = 0;
  int mode_ = kEditNormal;
  std::string passwordChar_ = "*";
};

// Bytes of the character that starts at `at` in `bytes` (1, or 2 for a lead byte with a byte after it).
int CharacterBytes(std::string_view bytes, std::size_t at);
// Characters in `bytes`.
int CountCharacters(std::string_view bytes);

}  // namespace qingli::ui
