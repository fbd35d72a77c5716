#include "ui/elements/edit/EditText.h"

#include <algorithm>
#include <cmath>

namespace qingli::ui {

namespace {

// "泆" in GBK: the character whose box gives the line height and the character width.
constexpr std::string_view kTestCharacter = "\x9B\x75";

}  // namespace

int CharacterBytes(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) >= 0x80 && at + 1 < bytes.size() ? 2 : 1;
}

int CountCharacters(std::string_view bytes) {
  int count = 0;
  for (std::size_t at = 0; at < bytes.size(); at += static_cast<std::size_t>(CharacterBytes(bytes, at))) ++count;
  return count;
}

void EditText::SetText(std::string_view text, bool multiLine, int mode, std::string passwordChar) {
  if (!multiLine) text = text.substr(0, std::min(text.find("\r\n"), text.size()));
  text_.clear();
  text_.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) continue;
    text_.push_back(text[i]);
  }
  lines_.assign(1, EditLine{});
  if (multiLine) {
    for (std::size_t i = 0; i + 1 < text_.size(); ++i) {
      if (text_[i] == '\r' && text_[i + 1] == '\n') lines_.push_back({static_cast<int>(i) + 3, {}});
    }
  }
  mode_ = mode;
  passwordChar_ = std::move(passwordChar);
  laidOutWith_.reset();
  firstWaiting_ = 0;
  widths_.clear();
  changedFirst_ = 1;
  changedLast_ = 0;
}

EditBox EditText::MeasureBox(const EditBox& textBox, int scrollBars) {
  if (scrollBars & kEditHorizontalBar) return {textBox.x, textBox.y, 0, 0};
  if (scrollBars == kEditVerticalBar) return {textBox.x, textBox.y, textBox.width, 0};
  return {};
}

bool EditText::FixedHeight() const {
  const int scrollBars = laidOutWith_->second;
  return (scrollBars & kEditHorizontalBar) != 0 || scrollBars == 0;
}

void EditText::MeasureLine(int line) const {
  EditLine& kept = lines_[static_cast<std::size_t>(line - 1)];
  EditBox box =
      measure_(LineText(line, std::nullopt, true), laidOutWith_->first).value_or(EditBox{0, 0, 2, testHeight_});
  // A wrapped line takes at least one line, even when it is empty and so measures nothing.
  box.height = FixedHeight() ? lineHeight_ : std::max<double>(box.height, lineHeight_);
  if (kept.measured) CountWidth(kept.box.width, -1);
  kept.box = {0, kept.box.y, box.width, box.height};
  kept.measured = true;
  CountWidth(box.width, 1);
}

void EditText::CountWidth(double width, int count) const {
  // Rounded up: scrolled to its end, the widest line's caret must stay inside the box.
  const auto entry = widths_.try_emplace(static_cast<int>(std::ceil(width)), 0).first;
  entry->second += count;
  if (entry->second <= 0) widths_.erase(entry);
}

EditBox EditText::LineBox(int line) const {
  if (!IsValidLine(line)) return {};
  if (laidOutWith_ && !lines_[static_cast<std::size_t>(line - 1)].measured) MeasureLine(line);
  return lines_[static_cast<std::size_t>(line - 1)].box;
}

int EditText::MaxWidth() const {
  MeasureSome(LineCount());
  return KnownMaxWidth();
}

bool EditText::MeasureSome(int count) const {
  if (!laidOutWith_) return true;
  for (; firstWaiting_ < lines_.size(); ++firstWaiting_) {
    if (lines_[firstWaiting_].measured) continue;
    if (count-- <= 0) return false;
    MeasureLine(static_cast<int>(firstWaiting_) + 1);
  }
  return true;
}

void EditText::Layout(const EditBox& textBox, int scrollBars, const Measure& measure) {
  laidOutWith_.emplace(MeasureBox(textBox, scrollBars), scrollBars);
  measure_ = measure;
  changedFirst_ = 1;
  changedLast_ = 0;
  totalHeight_ = 0;
  firstWaiting_ = 0;
  widths_.clear();
  const EditBox test = measure(std::string(kTestCharacter), laidOutWith_->first).value_or(EditBox{});
  testHeight_ = test.height;
  lineHeight_ = static_cast<int>(test.height);
  charWidth_ = static_cast<int>(test.width);
  if (text_.empty()) {
    lines_.front() = {1, {}, true};
    CountWidth(0, 1);
    return;
  }
  const bool fixedHeight = FixedHeight();
  for (int i = 1; i <= LineCount(); ++i) {
    EditLine& line = lines_[static_cast<std::size_t>(i - 1)];
    line.measured = false;
    // One line high, the line's place is known before its width: it is measured when asked for.
    if (fixedHeight) {
      line.box = {0, 0, 0, static_cast<double>(lineHeight_)};
    } else {
      MeasureLine(i);
    }
  }
  PlaceLines(1, LineCount());
}

void EditText::UpdateLayout(const EditBox& textBox, int scrollBars, const Measure& measure) {
  if (!laidOutWith_ || laidOutWith_->first != MeasureBox(textBox, scrollBars) || laidOutWith_->second != scrollBars) {
    Layout(textBox, scrollBars, measure);
    return;
  }
  measure_ = measure;
  const int first = changedFirst_;
  const int last = std::min(changedLast_, LineCount());
  changedFirst_ = 1;
  changedLast_ = 0;
  if (text_.empty()) {
    lines_.front() = {1, {}, true};
    widths_ = {{0, 1}};
    totalHeight_ = 0;
    firstWaiting_ = 0;
    return;
  }
  if (first > last) return;
  firstWaiting_ = std::min(firstWaiting_, static_cast<std::size_t>(first - 1));
  for (int i = first; i <= last; ++i) MeasureLine(i);
  PlaceLines(first, last);
}

void EditText::PlaceLines(int first, int lastChanged) {
  const EditLine* above = first > 1 ? &lines_[static_cast<std::size_t>(first - 2)] : nullptr;
  double y = above != nullptr ? above->box.y + above->box.height : 0;
  for (auto line = lines_.begin() + (first - 1); line != lines_.end(); ++line) {
    // Below the changed lines, heights are as they were: once one line is where it was, so are all below it.
    if (line - lines_.begin() >= lastChanged && line->box.y == y) {
      y = lines_.back().box.y + lines_.back().box.height;
      break;
    }
    line->box.y = y;
    y += line->box.height;
  }
  totalHeight_ = static_cast<int>(y);
}

void EditText::Replace(int a, int b, std::string_view text, bool multiLine) {
  const int from = std::clamp(std::min(a, b), 1, Length() + 1);
  const int to = std::clamp(std::max(a, b), 1, Length() + 1);
  if (!multiLine) {
    std::string joined = text_.substr(0, static_cast<std::size_t>(from - 1));
    joined += text;
    joined += std::string_view(text_).substr(static_cast<std::size_t>(to - 1));
    SetText(joined, false, mode_, passwordChar_);
    return;
  }
  // What SetText would keep of the joined text: a "\n" stays only after a "\r", the byte before the change
  // counting for the first one added, and the last one added for a "\n" that follows the change.
  const auto f = static_cast<std::size_t>(from - 1);
  const auto t = static_cast<std::size_t>(to - 1);
  const char before = f > 0 ? text_[f - 1] : '\0';
  std::string added;
  added.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 ? before : text[i - 1]) != '\r') continue;
    added.push_back(text[i]);
  }
  const char last = text.empty() ? before : text.back();
  const std::size_t removed = t - f + (t < text_.size() && text_[t] == '\n' && last != '\r' ? 1 : 0);

  // The line breaks whose "\n" is removed or follows the change go; the lines after them move.
  const auto startsAfter = [](int position, const EditLine& line) { return position < line.start; };
  const auto gone = std::upper_bound(lines_.begin(), lines_.end(), from, startsAfter);
  const auto kept = std::upper_bound(gone, lines_.end(), to + 1, startsAfter);
  const int changedLine = static_cast<int>(gone - lines_.begin());
  const int goneCount = static_cast<int>(kept - gone);
  const int shift = static_cast<int>(added.size()) - static_cast<int>(removed);
  for (auto line = gone; line != kept; ++line) {
    if (line->measured) CountWidth(line->box.width, -1);
  }
  for (auto line = kept; line != lines_.end(); ++line) line->start += shift;
  text_.replace(f, removed, added);

  // The line breaks the change makes: a "\r" from the byte before it to the last byte added, "\n" after it.
  std::vector<EditLine> made;
  for (std::size_t p = f > 0 ? f - 1 : 0; p < f + added.size() && p + 1 < text_.size(); ++p) {
    if (text_[p] == '\r' && text_[p + 1] == '\n') made.push_back({static_cast<int>(p) + 3, {}});
  }
  lines_.insert(lines_.erase(gone, kept), made.begin(), made.end());
  firstWaiting_ = std::min(firstWaiting_, static_cast<std::size_t>(changedLine - 1));

  // The line holding the change and the lines it made are measured again; lines waiting for that move with it.
  const int madeCount = static_cast<int>(made.size());
  const auto moved = [&](int line) {
    if (line <= changedLine) return line;
    return line <= changedLine + goneCount ? changedLine : line + madeCount - goneCount;
  };
  const bool waiting = changedFirst_ <= changedLast_;
  changedFirst_ = waiting ? std::min(moved(changedFirst_), changedLine) : changedLine;
  changedLast_ = waiting ? std::max(moved(changedLast_), changedLine + madeCount) : changedLine + madeCount;
}

int EditText::LineLength(int line) const {
  if (!IsValidLine(line)) return 0;
  const int start = lines_[line - 1].start;
  return line < LineCount() ? lines_[line].start - start - 2 : Length() + 1 - start;
}

std::string EditText::LineText(int line, std::optional<int> length, bool display) const {
  if (!IsValidLine(line)) return {};
  const int size = std::clamp(length.value_or(LineLength(line)), 0, LineLength(line));
  const std::string_view bytes =
      std::string_view(text_).substr(static_cast<std::size_t>(LineStart(line) - 1), static_cast<std::size_t>(size));
  if (!display) return std::string(bytes);
  if (mode_ == kEditPassword) {
    std::string shown;
    for (int n = CountCharacters(bytes); n > 0; --n) shown += passwordChar_;
    return shown;
  }
  std::string shown(bytes);
  // Byte by byte: a GBK trail byte is never a space (0x40 and up).
  std::replace(shown.begin(), shown.end(), ' ', '\t');
  return shown;
}

std::string EditText::Range(int a, int b) const {
  const int from = std::clamp(std::min(a, b), 1, Length() + 1);
  const int to = std::clamp(std::max(a, b), 1, Length() + 1);
  return text_.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from));
}

int EditText::CharacterCount(int line) const { return CountCharacters(LineText(line)); }

int EditText::BytePosition(int line, int column) const {
  if (!IsValidLine(line)) return 0;
  const int start = LineStart(line);
  const std::string_view bytes =
      std::string_view(text_).substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(LineLength(line)));
  std::size_t at = 0;
  for (int n = 0; n < column && at < bytes.size(); ++n) at += static_cast<std::size_t>(CharacterBytes(bytes, at));
  return start + static_cast<int>(at);
}

}  // namespace qingli::ui
