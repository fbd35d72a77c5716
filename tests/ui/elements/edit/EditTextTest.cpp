// The edit's text model on its own: line table, GBK characters, ranges and the layout with a measure of our own.
#include "ui/elements/edit/EditText.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/Gbk.h"

namespace qingli::ui {
namespace {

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
  EXPECT_EQ(text.Range(7, 3), Gbk("中文"));
  EXPECT_EQ(text.Range(-5, 100), text.Text()) << "clamped into the text";
}

TEST(EditTextTest, DisplayFormShowsPasswordCharactersAndSpacesAsTabs) {
  EditText text;
  text.SetText(Gbk("a b中"), false, kEditNormal, "*");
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
  EXPECT_EQ(text.LineBox(3), (EditBox{0, 32, 49, 32})) << "ten characters in rows of seven";
  EXPECT_EQ(text.LineBox(2).height, 16) << "an empty line still takes a line";
  EXPECT_EQ(text.TotalHeight(), 80);

  text.SetText("", true, kEditNormal, "*");
  text.Layout({0, 0, 50, 60}, 0, measure);
  EXPECT_EQ(text.TotalHeight(), 0);
  EXPECT_EQ(text.LineHeight(), 16);
}

}  // namespace
}  // namespace qingli::ui
