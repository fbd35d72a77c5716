// Drives EditText with random bytes and operations. After each operation the line table must match the text, and
// every position the model hands out must lie on a character boundary.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/elements/edit/EditText.h"

namespace {

using qingli::ui::CharacterBytes;
using qingli::ui::EditBox;
using qingli::ui::EditText;

// The abort makes the fuzzer record the input as a crash.
void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads the fuzzer's bytes: small numbers and byte strings.
class Input {
 public:
  // data is not copied, so it must outlive the Input.
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  // Returns 0 once the input runs out, so every read keeps working past the end and every
  // operation can still run.
  int Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A position from -2 up to somewhat past the text, so that the clamps are exercised too.
  int Position(int length) { return Byte() % (length + 5) - 2; }
  // The length is the next byte mod 24, capped by the bytes left, so a string never reads past the
  // input; the length byte itself is used up first.
  std::string Bytes() {
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::size_t>(Byte() % 24), size_ - std::min(at_, size_));
    std::string text(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Positions are 1-based byte offsets into Text(), and lines are numbered from 1.
void CheckInvariants(const EditText& model, bool multiLine) {
  const std::string& text = model.Text();
  Check(model.Length() == static_cast<int>(text.size()));
  Check(model.LineCount() >= 1);
  Check(model.LineStart(1) == 1);
  // The line table is exactly the text's "\r\n" breaks; a single line has none, and no "\n" stands alone.
  int expectedLines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') Check(i > 0 && text[i - 1] == '\r');
    if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') {
      Check(multiLine);
      ++expectedLines;
      Check(model.LineStart(expectedLines) == static_cast<int>(i) + 3);
    }
  }
  Check(model.LineCount() == expectedLines);
  // Line numbers are valid only from 1 to LineCount.
  Check(!model.IsValidLine(0) && !model.IsValidLine(expectedLines + 1));

  int covered = 0;
  for (int line = 1; line <= model.LineCount(); ++line) {
    const int start = model.LineStart(line);
    const int length = model.LineLength(line);
    Check(length >= 0);
    Check(model.LineText(line) == text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length)));
    // Each break between lines adds its two bytes, so lengths plus breaks must add up to the whole
    // text.
    covered += length + (line < model.LineCount() ? 2 : 0);
    // Every column lands on a character boundary of its line, in order, ending at the line's end.
    const std::string_view bytes(text.data() + start - 1, static_cast<std::size_t>(length));
    const int count = model.CharacterCount(line);
    std::size_t boundary = 0;
    for (int column = 0; column <= count; ++column) {
      Check(model.BytePosition(line, column) == start + static_cast<int>(boundary));
      if (column < count) boundary += static_cast<std::size_t>(CharacterBytes(bytes, boundary));
    }
    Check(boundary == bytes.size());
    // Columns past the last character are clamped to the line's end, and negative columns to its
    // start.
    Check(model.BytePosition(line, count + 3) == start + length);
    Check(model.BytePosition(line, -1) == start);
  }
  Check(covered == model.Length());
}

// Gives each character a width of 7 and each row a height of 16, wrapping when the text is wider
// than the layout. Example: width 30 with 10 characters: 70 > 30, so 4 characters per row, width
// 28 and height 16 × ceil(2.5) = 48.
EditBox Measure(const std::string& display, const EditBox& layout) {
  const double characters = static_cast<double>(qingli::ui::CountCharacters(display));
  if (layout.width > 0 && characters * 7 > layout.width) {
    const double perRow = std::max(1.0, static_cast<double>(static_cast<int>(layout.width / 7)));
    return {layout.x, layout.y, perRow * 7, 16 * std::ceil(characters / perRow)};
  }
  return {layout.x, layout.y, characters * 7, characters > 0 ? 16.0 : 0.0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  // Bit 0 chooses multi-line; the remaining bits mod 5 choose one of five modes, fixed for the
  // whole run.
  const int settings = input.Byte();
  const bool multiLine = (settings & 1) != 0;
  const int mode = (settings >> 1) % 5;
  EditText model;
  model.SetText(input.Bytes(), multiLine, mode, "*");
  CheckInvariants(model, multiLine);
  while (!input.Empty()) {
    // Each remaining byte picks one of six operations, and each operation reads its own arguments
    // from the bytes that follow.
    switch (input.Byte() % 6) {
      case 0:
        model.SetText(input.Bytes(), multiLine, mode, "*");
        break;
      case 1: {
        const int position = input.Position(model.Length());
        model.InsertAt(position, input.Bytes(), multiLine);
        break;
      }
      case 2: {
        const int a = input.Position(model.Length());
        model.DeleteRange(a, input.Position(model.Length()), multiLine);
        break;
      }
      case 3: {
        const int a = input.Position(model.Length());
        const int b = input.Position(model.Length());
        const std::string range = model.Range(a, b);
        // Range must treat its ends as unordered and clamp both into 1..Length + 1, as it is
        // compared with here.
        const int from = std::clamp(std::min(a, b), 1, model.Length() + 1);
        const int to = std::clamp(std::max(a, b), 1, model.Length() + 1);
        Check(range == model.Text().substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from)));
        break;
      }
      case 4: {
        const int scrollBars = input.Byte() % 4;
        // Lays out at x 2 and y 3 with a height of 60 and a width of 0 to 255 from the input, so
        // zero and very narrow widths are tried too.
        model.Layout({2, 3, static_cast<double>(input.Byte()), 60}, scrollBars, Measure);
        double top = 0;
        // Line boxes must stack from 0 without gaps, each at least one line high; empty text is
        // skipped.
        for (int line = 1; line <= model.LineCount() && !model.Text().empty(); ++line) {
          const EditBox box = model.LineBox(line);
          Check(box.y == top && box.height >= model.LineHeight());
          top += box.height;
        }
        break;
      }
      default: {
        // Ranges from 0 to LineCount + 1, so the invalid lines on both sides are asked for too.
        const int line = input.Byte() % (model.LineCount() + 2);
        const std::string shown = model.LineText(line, std::nullopt, true);
        // In password mode the shown text is one mask character per character of the line, never
        // the text itself.
        if (mode == qingli::ui::kEditPassword)
          Check(shown == std::string(static_cast<std::size_t>(model.CharacterCount(line)), '*'));
        break;
      }
    }
    CheckInvariants(model, multiLine);
  }
  return 0;
}
