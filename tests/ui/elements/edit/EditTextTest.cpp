// The edit's text model on its own: line table, GBK characters, ranges and the layout with a measure of our own.
#include "ui/elements/edit/EditText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <vector>

#include "common/Gbk.h"

namespace qingli::ui {
namespace {

// Collects each line's start as a 1-based byte position; for "ab\r\nc" that is {1, 5}, the second
// line starting after the four bytes "ab\r\n".
std::vector<int> Starts(const EditText& text) {
  std::vector<int> starts;
  for (int i = 1; i <= text.LineCount(); ++i) starts.push_back(text.LineStart(i));
  return starts;
}

TEST(EditTextTest, SetTextKeepsCrLfLinesAndRemovesALoneLineFeed) {
  struct Case {
    const char* text;
    bool multiLine;
    const char* stored;
    std::vector<int> starts;
  };
  const Case cases[] = {
      {"a\nb\r\nc", true, "ab\r\nc", {1, 5}},  // the lone LF goes, the CRLF makes a second line
      {"a\nb\r\nc", false, "ab", {1}},
      {"", true, "", {1}},
      {"\r\n\r\n", true, "\r\n\r\n", {1, 3, 5}},
      {"x\ry", true, "x\ry", {1}},  // a lone CR stays and breaks nothing
      {"\n\n", true, "", {1}},
      {"\r\r\n", true, "\r\r\n", {1, 4}},
      {"ab\r\ncd\r\nef", false, "ab", {1}},
  };
  for (const Case& c : cases) {
    EditText text;
    text.SetText(c.text, c.multiLine, kEditNormal, "*");
    EXPECT_EQ(text.Text(), c.stored) << c.text;
    // Length counts bytes, not characters.
    EXPECT_EQ(text.Length(), static_cast<int>(text.Text().size()));
    EXPECT_EQ(Starts(text), c.starts) << c.text;
  }
}

TEST(EditTextTest, LinesAndPositionsCountGbkCharactersOfOneOrTwoBytes) {
  EditText text;
  text.SetText(Gbk("ab中文c\r\n\r\n青"), true, kEditNormal, "*");
  ASSERT_EQ(text.LineCount(), 3);
  EXPECT_EQ(text.LineText(1), Gbk("ab中文c"));
  EXPECT_EQ(text.LineLength(1), 7);
  EXPECT_EQ(text.CharacterCount(1), 5);
  EXPECT_EQ(text.LineText(2), "");
  EXPECT_EQ(text.LineText(3), Gbk("青"));
  EXPECT_EQ(text.LineLength(3), 2);
  EXPECT_EQ(text.LineText(1, 4), Gbk("ab中"));

  struct Case {
    int line, column, position;
  };
  const Case cases[] = {
      {1, 0, 1},  {1, -3, 1}, {1, 2, 3},  {1, 3, 5}, {1, 4, 7}, {1, 5, 8}, {1, 9, 8},  // past the end: the line's end
      {2, 0, 10}, {2, 1, 10}, {3, 1, 14}, {4, 0, 0},                                   // a line that does not exist
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text.BytePosition(c.line, c.column), c.position) << c.line << ", " << c.column;
  }
  // Range takes two positions in either order and returns the bytes from the smaller up to the
  // larger: 7 and 3 give bytes 3 to 6.
  EXPECT_EQ(text.Range(7, 3), Gbk("中文"));
  EXPECT_EQ(text.Range(-5, 100), text.Text()) << "clamped into the text";
}

TEST(EditTextTest, DisplayFormShowsPasswordCharactersAndSpacesAsTabs) {
  EditText text;
  text.SetText(Gbk("a b中"), false, kEditNormal, "*");
  // In the display form each space shows as a tab, and with a password each character, of one byte
  // or two, becomes one password character, here itself two bytes.
  EXPECT_EQ(text.LineText(1, std::nullopt, true), Gbk("a\tb中"));
  text.SetText(Gbk("a b中"), false, kEditPassword, Gbk("●"));
  EXPECT_EQ(text.LineText(1, std::nullopt, true), Gbk("●●●●"));
  EXPECT_EQ(text.LineText(1), Gbk("a b中")) << "the text itself is kept";
}

TEST(EditTextTest, InsertAndDeleteRebuildTheLines) {
  EditText text;
  text.SetText("abc", true, kEditReadOnly, "#");
  text.InsertAt(2, "1\r\n2", true);
  EXPECT_EQ(text.Text(), "a1\r\n2bc");
  EXPECT_EQ(Starts(text), (std::vector<int>{1, 5}));
  EXPECT_EQ(text.Mode(), kEditReadOnly);
  EXPECT_EQ(text.PasswordChar(), "#");
  // DeleteRange also takes its ends in either order: 5 and 3 remove bytes 3 and 4, the CRLF,
  // joining the two lines.
  text.DeleteRange(5, 3, true);
  EXPECT_EQ(text.Text(), "a12bc");
  EXPECT_EQ(text.LineCount(), 1);

  // A single line keeps only what precedes the first line break of the whole new text.
  text.SetText("abcd", false, kEditNormal, "*");
  text.InsertAt(3, "X\r\nY", false);
  EXPECT_EQ(text.Text(), "abX");
}

TEST(EditTextTest, LayoutMeasuresLinesWithTheTestCharacter) {
  // Each character is 7 wide and 16 high; a limited width wraps into rows of as many characters as fit.
  std::vector<EditBox> layouts;
  // Records every layout box it is asked with; a width of 0 means no limit, and "fail" yields
  // nothing so the edit's own fallback shows.
  const EditText::Measure measure = [&](const std::string& display, const EditBox& layout) -> std::optional<EditBox> {
    layouts.push_back(layout);
    if (display == "fail") return std::nullopt;
    const int characters = CountCharacters(display);
    if (layout.width > 0 && characters * 7 > layout.width) {
      const int perRow = static_cast<int>(layout.width) / 7;
      return EditBox{layout.x, layout.y, perRow * 7.0, 16.0 * ((characters + perRow - 1) / perRow)};
    }
    return EditBox{layout.x, layout.y, characters * 7.0, characters == 0 ? 0.0 : 16.0};
  };

  EditText text;
  text.SetText("abc\r\n\r\nabcdefghij\r\nfail", true, kEditNormal, "*");
  text.Layout({3, 4, 50, 60}, kEditHorizontalBar | kEditVerticalBar, measure);
  // Measurements start at the layout box's x and y, but line boxes come back relative to the
  // text's origin, stacked by height: 16 for each of the four lines gives 64.
  EXPECT_EQ(layouts.front(), (EditBox{3, 4, 0, 0})) << "no limit with a horizontal bar";
  EXPECT_EQ(text.LineHeight(), 16);
  EXPECT_EQ(text.CharWidth(), 7);
  EXPECT_EQ(text.LineBox(1), (EditBox{0, 0, 21, 16}));
  EXPECT_EQ(text.LineBox(2), (EditBox{0, 16, 0, 16})) << "an empty line is one line high";
  EXPECT_EQ(text.LineBox(3), (EditBox{0, 32, 70, 16}));
  EXPECT_EQ(text.LineBox(4), (EditBox{0, 48, 2, 16})) << "a line that cannot be measured: 2 wide";
  EXPECT_EQ(text.MaxWidth(), 70);
  EXPECT_EQ(text.TotalHeight(), 64);
  EXPECT_EQ(text.LineBox(5), EditBox{});

  layouts.clear();
  text.Layout({3, 4, 50, 60}, kEditVerticalBar, measure);
  EXPECT_EQ(layouts.front(), (EditBox{3, 4, 50, 0})) << "wrapped at the box's width";
  // Width 50 holds 7 characters of 7 pixels, so 10 characters take two rows, 49 wide and 32 high,
  // and the total becomes 16 + 16 + 32 + 16 = 80.
  EXPECT_EQ(text.LineBox(3), (EditBox{0, 32, 49, 32})) << "ten characters in rows of seven";
  EXPECT_EQ(text.LineBox(2).height, 16) << "an empty line still takes a line";
  EXPECT_EQ(text.TotalHeight(), 80);

  text.SetText("", true, kEditNormal, "*");
  text.Layout({0, 0, 50, 60}, 0, measure);
  EXPECT_EQ(text.TotalHeight(), 0);
  EXPECT_EQ(text.LineHeight(), 16);
}

// Each character 7 wide and 16 high; a limited width wraps into rows of as many characters as fit.
std::optional<EditBox> SevenWide(const std::string& display, const EditBox& layout) {
  // Rows hold width / 7 characters rounded down and the row count rounds up: width 50 and 10
  // characters give 7 per row, two rows, 49 by 32; a width of 0 never wraps and an empty string
  // measures 0 by 0.
  const int characters = CountCharacters(display);
  if (layout.width > 0 && characters * 7 > layout.width) {
    const int perRow = static_cast<int>(layout.width) / 7;
    return EditBox{layout.x, layout.y, perRow * 7.0, 16.0 * ((characters + perRow - 1) / perRow)};
  }
  return EditBox{layout.x, layout.y, characters * 7.0, characters == 0 ? 0.0 : 16.0};
}

// What a reader sees of the layout: every line's start and box, the widest and the height.
struct Seen {
  std::string text;
  std::vector<int> starts;
  std::vector<EditBox> boxes;
  int maxWidth = 0;
  int totalHeight = 0;
  // Compared with the defaulted ==, so every field must match; printing the whole snapshot lets a
  // mismatch show each line.
  friend bool operator==(const Seen&, const Seen&) = default;
};
// Prints each box beside its start, relying on Look to push one box per line start.
std::ostream& operator<<(std::ostream& out, const Seen& seen) {
  out << "text \"" << seen.text << "\", max " << seen.maxWidth << ", total " << seen.totalHeight << ", lines";
  for (std::size_t i = 0; i < seen.starts.size(); ++i) {
    const EditBox& b = seen.boxes[i];
    out << " [" << seen.starts[i] << ": " << b.x << "," << b.y << " " << b.width << "x" << b.height << "]";
  }
  return out;
}
Seen Look(const EditText& text) {
  Seen seen{text.Text(), Starts(text), {}, text.MaxWidth(), text.TotalHeight()};
  for (int i = 1; i <= text.LineCount(); ++i) seen.boxes.push_back(text.LineBox(i));
  return seen;
}

TEST(EditTextTest, AKeptLayoutAfterAnEditIsTheLayoutOfTheNewTextFromScratch) {
  constexpr EditBox kBox{3, 4, 50, 60};  // wrapped: rows of seven characters
  constexpr int kWrapped = kEditVerticalBar;
  // Both bars lift the width limit, so every line stays one row high; the vertical bar alone wraps
  // at the box's width.
  constexpr int kOneHigh = kEditHorizontalBar | kEditVerticalBar;
  struct Edit {
    int a, b;
    const char* text;
  };
  struct Case {
    const char* name;
    const char* text;
    bool multiLine;
    int mode;
    int scrollBars;
    std::vector<Edit> edits;  // applied in turn, then one UpdateLayout
  };
  const Case cases[] = {
      {"a wrapped paragraph gains a row, the lines below move down",
       "abcdefg\r\nxy\r\nz",
       true,
       kEditNormal,
       kWrapped,
       {{4, 4, "123"}}},
      {"a wrapped paragraph loses a row", "abcdefghij\r\nxy\r\nz", true, kEditNormal, kWrapped, {{2, 6, ""}}},
      {"a deletion across lines joins them", "one\r\ntwo\r\nthree\r\nfour", true, kEditNormal, kWrapped, {{3, 12, ""}}},
      {"a paste of many lines in the middle of one",
       "head tail\r\nlast",
       true,
       kEditNormal,
       kOneHigh,
       {{6, 6, "1\r\n22\r\n333\r\n4444444444\r\n5"}}},
      {"the widest line shrinks", "short\r\nthe widest line\r\nmid", true, kEditNormal, kOneHigh, {{8, 17, ""}}},
      {"the widest line goes", "short\r\nthe widest line\r\nmid", true, kEditNormal, kOneHigh, {{6, 22, ""}}},
      {"two edits before one layout",
       "aaaa\r\nbbbb\r\ncccc\r\ndddd",
       true,
       kEditNormal,
       kWrapped,
       {{17, 17, "\r\nnew line that wraps"}, {3, 3, "xx\r\n"}}},
      {"everything deleted", "abc\r\ndef", true, kEditNormal, kWrapped, {{1, 9, ""}}},
      {"a password is measured by its characters",
       "secret\r\nab",
       true,
       kEditPassword,
       kWrapped,
       {{3, 3, "longer password"}}},
      {"a lone LF is dropped, one after a CR before the change kept",
       "ab\rcd",
       true,
       kEditNormal,
       kOneHigh,
       {{4, 4, "\nx\ny"}}},
      {"a LF after the change pairs with a CR added before it",
       "ab\r\ncd",
       true,
       kEditNormal,
       kOneHigh,
       {{3, 4, "\r"}}},
      {"a LF after the change is dropped when its CR goes", "ab\r\ncd", true, kEditNormal, kOneHigh, {{3, 4, "x"}}},
      {"a CR and LF added apart make a line", "ab\rcd", true, kEditNormal, kOneHigh, {{4, 4, "\n"}}},
      {"a LF at the very start is dropped", "abc", true, kEditNormal, kOneHigh, {{1, 1, "\nx"}}},
      {"a single line keeps what comes before the first break", "abcd", false, kEditNormal, 0, {{3, 3, "X\r\nY"}}},
      {"a single line scrolls: one long line", "abc", false, kEditNormal, 0, {{4, 4, "defghijklmnop"}}},
  };
  for (const Case& c : cases) {
    EditText kept;
    kept.SetText(c.text, c.multiLine, c.mode, "*");
    kept.Layout(kBox, c.scrollBars, SevenWide);
    std::string joined = kept.Text();
    for (const Edit& edit : c.edits) {
      // Edit ends are 1-based byte positions in either order; the mirror turns them into 0-based
      // offsets and splices the text between them.
      const auto from = static_cast<std::size_t>(std::min(edit.a, edit.b) - 1);
      const auto to = static_cast<std::size_t>(std::max(edit.a, edit.b) - 1);
      joined = joined.substr(0, from) + edit.text + joined.substr(to);
      kept.Replace(edit.a, edit.b, edit.text, c.multiLine);
      // The text as SetText keeps it, after each edit.
      EditText plain;
      // Running the splice through SetText applies the same line-break rules: replacing byte 3 of
      // "ab\r\ncd" with "x" leaves "abx\ncd", whose lone LF is then dropped to give "abxcd".
      plain.SetText(joined, c.multiLine, c.mode, "*");
      joined = plain.Text();
      EXPECT_EQ(kept.Text(), joined) << c.name;
    }
    // One UpdateLayout after all the edits, set against a full Layout of the final text from
    // scratch.
    kept.UpdateLayout(kBox, c.scrollBars, SevenWide);

    EditText fresh;
    fresh.SetText(joined, c.multiLine, c.mode, "*");
    fresh.Layout(kBox, c.scrollBars, SevenWide);
    EXPECT_EQ(Look(kept), Look(fresh)) << c.name;
  }
}

TEST(EditTextTest, AnEditMeasuresOnlyTheLinesItTouched) {
  int measured = 0;
  const EditText::Measure counting = [&](const std::string& display, const EditBox& layout) {
    ++measured;
    return SevenWide(display, layout);
  };
  std::string text;
  // Lines "1" to "1000", so the widest, "1000", is 28 pixels.
  for (int i = 1; i <= 1000; ++i) text += (i > 1 ? "\r\n" : "") + std::to_string(i);
  EditText wrapped;
  wrapped.SetText(text, true, kEditNormal, "*");
  wrapped.Layout({0, 0, 50, 60}, kEditVerticalBar, counting);
  EXPECT_EQ(measured, 1001) << "a wrapped text: every line and the test character";

  measured = 0;
  // BytePosition(500, 1) is after the "5" of "500", so the line becomes 19 characters: three rows
  // of seven, 48 high.
  wrapped.InsertAt(wrapped.BytePosition(500, 1), "abcdefghijklmnop", true);
  wrapped.UpdateLayout({0, 0, 50, 60}, kEditVerticalBar, counting);
  EXPECT_EQ(measured, 1) << "the changed line alone";
  EXPECT_EQ(wrapped.LineBox(501).y, wrapped.LineBox(500).y + 48) << "the line below moved under its three rows";

  measured = 0;
  wrapped.Layout({0, 0, 80, 60}, kEditVerticalBar, counting);
  EXPECT_EQ(measured, 1001) << "a new width lays out everything";

  // Lines one line high are measured when asked for, or a few at a time.
  EditText oneHigh;
  oneHigh.SetText(text, true, kEditNormal, "*");
  measured = 0;
  oneHigh.Layout({0, 0, 50, 60}, kEditHorizontalBar, counting);
  EXPECT_EQ(measured, 1) << "the test character";
  EXPECT_EQ(oneHigh.TotalHeight(), 16000) << "places without measuring";
  EXPECT_EQ(oneHigh.LineBox(1000), (EditBox{0, 15984, 28, 16}));
  EXPECT_EQ(measured, 2);
  // KnownMaxWidth looks only at lines measured so far; MeasureSome(10) measures ten more and
  // returns false since lines remain, and MaxWidth measures the rest: 1 + 1 + 10 + 989 = 1001
  // calls, no line twice.
  EXPECT_EQ(oneHigh.KnownMaxWidth(), 28);
  EXPECT_FALSE(oneHigh.MeasureSome(10));
  EXPECT_EQ(measured, 12);
  EXPECT_EQ(oneHigh.MaxWidth(), 28) << "every line measured for the widest";
  EXPECT_EQ(measured, 1001);
  EXPECT_TRUE(oneHigh.AllMeasured());
}

}  // namespace
}  // namespace qingli::ui
