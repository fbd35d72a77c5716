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
}

void EditText::Layout(const EditBox& textBox, int scrollBars, const Measure& measure) {
  EditBox layout;
  if (scrollBars & kEditHorizontalBar) {
    layout = {textBox.x, textBox.y, 0, 0};
  } else if (scrollBars == kEditVerticalBar) {
    layout = {textBox.x, textBox.y, textBox.width, 0};
  }
  maxWidth_ = totalHeight_ = 0;
  const EditBox test = measure(std::string(kTestCharacter), layout).value_or(EditBox{});
  lineHeight_ = static_cast<int>(test.height);
  charWidth_ = static_cast<int>(test.width);
  if (text_.empty()) return;
  const bool fixedHeight = (scrollBars & kEditHorizontalBar) != 0 || scrollBars == 0;
  double total = 0;
  for (int i = 1; i <= LineCount(); ++i) {
    EditBox box = measure(LineText(i, std::nullopt, true), layout).value_or(EditBox{0, 0, 2, test.height});
    // A wrapped line takes at least one line, even when it is empty and so measures nothing.
    box.height = fixedHeight ? lineHeight_ : std::max<double>(box.height, lineHeight_);
    EditLine& line = lines_[i - 1];
    line.box = {0, total, box.width, box.height};
    // Rounded up: scrolled to its end, the widest line's caret must stay inside the box.
    maxWidth_ = std::max(maxWidth_, static_cast<int>(std::ceil(box.width)));
    total += box.height;
  }
  totalHeight_ = static_cast<int>(total);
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

void EditText::DeleteRange(int a, int b, bool multiLine) {
  const int from = std::clamp(std::min(a, b), 1, Length() + 1);
  const int to = std::clamp(std::max(a, b), 1, Length() + 1);
  const std::string rest =
      text_.substr(0, static_cast<std::size_t>(from - 1)) + text_.substr(static_cast<std::size_t>(to - 1));
  SetText(rest, multiLine, mode_, passwordChar_);
}

void EditText::InsertAt(int position, std::string_view text, bool multiLine) {
  const auto at = static_cast<std::size_t>(std::clamp(position, 1, Length() + 1) - 1);
  std::string joined = text_.substr(0, at);
  joined += text;
  joined += std::string_view(text_).substr(at);
  SetText(joined, multiLine, mode_, passwordChar_);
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
