// The edit's text, caret and selection under the keys, the mouse, the clipboard and the input method.
#include <QClipboard>

#include "tests/ui/elements/edit/EditFixture.h"

namespace qingli::ui {
namespace {

using namespace platform;
using Place = EditPlace;

// Lines count from 1 and columns from 0, so a new edit's caret is at (1, 0).
TEST_F(EditTest, IsAFocusableEditWithTheIBeam) {
  Make("abc");
  EXPECT_EQ(edit.Kind(), kKindEdit);
  EXPECT_TRUE(edit.Focusable());
  EXPECT_EQ(edit.CurrentCursor(), IDC_IBEAM);
  EXPECT_EQ(edit.Text(), "abc");
  EXPECT_EQ(Caret(), (Place{1, 0}));
  EXPECT_EQ(edit.ScrollBars(), 0) << "a single line has no bars";
  EXPECT_FALSE(edit.HorizontalBar().IsLive());
}

TEST_F(EditTest, NewTextDropsALoneLineFeedAndASingleLineKeepsItsFirstLine) {
  struct Case {
    bool multiLine;
    const char* text;
    const char* stored;
    int lines;
  };
  // A lone line feed is dropped and a carriage return plus line feed kept, so "a\nb\r\nc" is
  // stored as "ab\r\nc"; a single line keeps only "ab", the text before its first break.
  const Case cases[] = {
      {true, "a\nb\r\nc", "ab\r\nc", 2},
      {false, "a\nb\r\nc", "ab", 1},
  };
  for (const Case& c : cases) {
    Edit one;
    EditOptions options;
    options.multiLine = c.multiLine;
    ASSERT_NE(one.Create(window, kX, kY, 200, 80, c.text, options), ElementHandle());
    EXPECT_EQ(one.Text(), c.stored);
    EXPECT_EQ(one.Model().LineCount(), c.lines);
    // With caretToEnd, the caret goes to the last line, one column past its last character.
    one.Text(std::string(c.text), true);
    EXPECT_EQ(one.Text(), c.stored);
    EXPECT_EQ(one.CaretLine(), c.lines) << "caretToEnd puts the caret after the last character";
    EXPECT_EQ(one.CaretColumn(), one.Model().CharacterCount(c.lines));
  }
}

TEST_F(EditTest, TypingTakesOnlyWhatTheModeAccepts) {
  struct Case {
    int mode;
    const char* typed;
    const char* text;
  };
  // Each case starts from "x" with the caret at its end. The integer mode drops the point and the
  // letter from "-1.5a2", leaving "-152"; the decimal mode keeps only the "1" of "1a+,".
  const Case cases[] = {
      {kEditNormal, "a b~\x7F\x1B", "xa b~"},  // codes 28..126 only
      {kEditInteger, "-1.5a2", "x-152"},      {kEditDecimal, "-1.5", "x-1.5"},
      {kEditDecimal, "1.5.2/3", "x1.52/3"},  // a second point is refused, a slash taken
      {kEditDecimal, "1a+,", "x1"},           {kEditReadOnly, "abc", "x"},
      {kEditPassword, "abc", "xabc"},
  };
  for (const Case& c : cases) {
    edit.Destroy();
    Make("x", {.mode = c.mode});
    Key(VK_END);
    Type(c.typed);
    EXPECT_EQ(edit.Text(), c.text) << "mode " << c.mode << " typing " << c.typed;
  }
  edit.Destroy();
  Make("1.5", {.mode = kEditDecimal});
  // Sent through the window, the host answers 0 whatever the edit decides; sent to the edit
  // itself, the refused second point answers -1.
  EXPECT_EQ(Send(WM_CHAR, '.', 1), 0) << "the host answers for the window";
  EXPECT_EQ(edit.SendEvent(WM_CHAR, '.', 1), -1) << "a second point answers -1";
  EXPECT_EQ(edit.Text(), "1.5");
}

TEST_F(EditTest, KeysMoveTheCaretAndEditAcrossLines) {
  struct Case {
    const char* name;
    const char* text;
    Place start;
    std::vector<int> keys;
    const char* after;
    Place caret;
  };
  const Case cases[] = {
      {"backspace at a line start joins the lines", "ab\r\ncd", {2, 0}, {VK_BACK}, "abcd", {1, 2}},
      {"backspace on an empty line removes it", "ab\r\n\r\ncd", {2, 0}, {VK_BACK}, "ab\r\ncd", {1, 2}},
      {"backspace at the start deletes nothing", "ab", {1, 0}, {VK_BACK}, "ab", {1, 0}},
      {"backspace deletes a Chinese character whole", "a中b", {1, 2}, {VK_BACK}, "ab", {1, 1}},
      {"delete without a selection deletes nothing", "ab", {1, 1}, {VK_DELETE}, "ab", {1, 1}},
      {"down keeps the column cut to a short line", "abcdef\r\nab\r\nabcdef", {1, 5}, {VK_DOWN}, nullptr, {2, 2}},
      {"and on to the next line", "abcdef\r\nab\r\nabcdef", {1, 5}, {VK_DOWN, VK_DOWN}, nullptr, {3, 2}},
      {"up stops at the first line", "abc\r\nabc", {2, 1}, {VK_UP, VK_UP}, nullptr, {1, 1}},
      {"left from a line start goes to the line above", "abc\r\nd", {2, 0}, {VK_LEFT}, nullptr, {1, 3}},
      {"right at a line end goes to the next line", "abc\r\nd", {1, 3}, {VK_RIGHT}, nullptr, {2, 0}},
      {"right at the very end stays", "abc\r\nd", {2, 1}, {VK_RIGHT}, nullptr, {2, 1}},
      {"home and end", "abc\r\nd", {1, 1}, {VK_END}, nullptr, {1, 3}},
      {"enter breaks the line", "abcd", {1, 2}, {VK_RETURN}, "ab\r\ncd", {2, 0}},
  };
  for (const Case& c : cases) {
    edit.Destroy();
    MakeMulti(Gbk(c.text));
    for (int i = 1; i < c.start.line; ++i) Key(VK_DOWN);
    Key(VK_HOME);
    for (int i = 0; i < c.start.column; ++i) Key(VK_RIGHT);
    ASSERT_EQ(Caret(), c.start) << c.name;
    for (const int key : c.keys) EXPECT_EQ(Key(key), 0) << c.name;
    EXPECT_EQ(edit.Text(), Gbk(c.after ? c.after : c.text)) << c.name;
    EXPECT_EQ(Caret(), c.caret) << c.name;
    EXPECT_EQ(Anchor(), c.caret) << c.name << ": no selection";
  }
}

TEST_F(EditTest, ASingleLineSwallowsEnterAndIgnoresUpAndDown) {
  Make("abc");
  Key(VK_END);
  EXPECT_EQ(edit.SendEvent(WM_KEYDOWN, VK_RETURN, 1), 0);
  EXPECT_EQ(edit.SendEvent(WM_KEYDOWN, VK_UP, 1), 0);
  EXPECT_EQ(edit.SendEvent(WM_KEYDOWN, VK_DOWN, 1), 0);
  EXPECT_EQ(edit.Text(), "abc");
  EXPECT_EQ(Caret(), (Place{1, 3}));
  // Enter, Up and Down answer 0 without changing anything, but Tab answers -1, so the host can
  // take it.
  EXPECT_EQ(edit.SendEvent(WM_KEYDOWN, VK_TAB, 1), -1) << "Tab is left to the host";
}

TEST_F(EditTest, TheHookSeesEveryEventOnceAndItsAnswerEndsIt) {
  Make("abc");
  std::vector<std::uint32_t> seen;
  // Answering -1 lets the edit handle the event as usual; any other answer is returned by
  // SendEvent and ends the event.
  edit.SetHook([&](ElementHandle, std::uint32_t code, WParam wParam, LParam) -> LResult {
    if (code == WM_KEYDOWN || code == WM_CHAR || code == WM_LBUTTONDOWN) seen.push_back(code);
    return code == WM_CHAR && wParam == 'x' ? 7 : -1;
  });
  Key(VK_END);
  EXPECT_EQ(edit.SendEvent(WM_CHAR, 'x', 1), 7) << "the hook's answer";
  EXPECT_EQ(edit.Text(), "abc") << "a character the hook answered is not typed";
  edit.SendEvent(WM_CHAR, 'y', 1);
  EXPECT_EQ(edit.Text(), "abcy");
  edit.SendEvent(WM_LBUTTONDOWN, 0, platform::MakeLParam(kX + 5, kY + 5));
  // The first WM_KEYDOWN comes from the End key pressed before the sends; a character the hook
  // answered is still seen once.
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{WM_KEYDOWN, WM_CHAR, WM_CHAR, WM_LBUTTONDOWN}));
}

TEST_F(EditTest, ShiftExtendsTheSelectionAndTheClipboardKeysUseIt) {
  MakeMulti(Gbk("ab中\r\ncd"));
  // Shift+Right and then Shift+Down select from (1, 0) to (2, 1), which covers the whole first
  // line, the line break and "c".
  QtKey(Qt::Key_Right, Qt::ShiftModifier);
  QtKey(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Anchor(), (Place{1, 0}));
  EXPECT_EQ(Caret(), (Place{2, 1}));
  EXPECT_EQ(edit.SelectedText(), Gbk("ab中\r\nc"));
  Ctrl('C');
  EXPECT_EQ(ClipboardText(), Gbk("ab中\r\nc"));
  Ctrl('X');
  EXPECT_EQ(edit.Text(), "d");
  // Cutting raises one change.
  EXPECT_EQ(changes, 1);
  Ctrl('V');
  Ctrl('V');
  // Two pastes at the start of "d" give two copies of the cut text followed by "d", and leave the
  // caret after the second "c", at (3, 1).
  EXPECT_EQ(edit.Text(), Gbk("ab中\r\ncab中\r\ncd"));
  EXPECT_EQ(Caret(), (Place{3, 1}));
  Ctrl('A');
  EXPECT_EQ(Anchor(), (Place{1, 0}));
  EXPECT_EQ(Caret(), (Place{3, 2}));
  EXPECT_EQ(edit.SelectedText(), edit.Text());
  Key(VK_LEFT);
  EXPECT_EQ(Anchor(), Caret()) << "a key without Shift collapses the selection";
}

TEST_F(EditTest, PastingTwoLinesIntoASingleLineKeepsTheTextBeforeTheCaretAndTheFirstLine) {
  Make("abcd");
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  SetClipboardText("XY\r\nZ");
  Ctrl('V');
  // Only the first pasted line goes in, "cd" after the caret is dropped, and the caret ends after
  // "XY", at column 4.
  EXPECT_EQ(edit.Text(), "abXY");
  EXPECT_EQ(Caret(), (Place{1, 4}));
}

TEST_F(EditTest, PasswordModeRefusesTheClipboardAndSelections) {
  Make("secret", {.mode = kEditPassword});
  SetClipboardText("before");
  Key(VK_END);
  QtKey(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Anchor(), Caret()) << "Shift does not select";
  Ctrl('A');
  EXPECT_EQ(Anchor(), Caret());
  Ctrl('C');
  Ctrl('X');
  Ctrl('V');
  EXPECT_EQ(ClipboardText(), "before");
  EXPECT_EQ(edit.Text(), "secret");
  // The double click and then a click at once would select a word and then the line if this edit
  // allowed selections.
  DoubleClick(Inside(1, 2).x(), Inside(1, 2).y());
  Click(Inside(1, 2).x(), Inside(1, 2).y());
  EXPECT_EQ(Anchor(), Caret()) << "double and triple clicks do not select";
  Mouse(WM_RBUTTONDOWN, 10, 10, MK_RBUTTON);
  Mouse(WM_RBUTTONUP, 10, 10);
  EXPECT_TRUE(menus.empty()) << "no context menu";
}

TEST_F(EditTest, ReadOnlyRefusesCutAndChangesNothing) {
  MakeMulti("abc\r\ndef", {.mode = kEditReadOnly});
  Ctrl('A');
  // Cut is refused with -1, but copy answers 0 and reaches the clipboard.
  EXPECT_EQ(edit.SendEvent(WM_COMMAND, kEditCut, 0), -1);
  Key(VK_BACK);
  Key(VK_DELETE);
  Ctrl('V');
  Type("x");
  EXPECT_EQ(edit.Text(), "abc\r\ndef");
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(edit.SendEvent(WM_COMMAND, kEditCopy, 0), 0);
  EXPECT_EQ(ClipboardText(), "abc\r\ndef") << "copying is allowed";
}

TEST_F(EditTest, TheContextMenuOffersWhatTheEditAllows) {
  struct Case {
    int mode;
    bool select;
    const char* clipboard;
    EditMenuStates states;
  };
  // Across the cases, the first value follows the selection in normal mode, the second follows the
  // selection, the third follows the clipboard (writable mode only), and the fourth, selectAll, is
  // 1 whenever there is text.
  const Case cases[] = {
      {kEditNormal, false, "", {-1, -1, -1, 1}},
      {kEditNormal, true, "x", {0, 0, 0, 1}},
      {kEditReadOnly, true, "x", {-1, 0, -1, 1}},  // only copy and select all
      {kEditNormal, false, "x", {-1, -1, 0, 1}},
  };
  for (const Case& c : cases) {
    edit.Destroy();
    menus.clear();
    MakeMulti("abc", {.mode = c.mode});
    SetClipboardText(c.clipboard);
    if (c.select) edit.SendEvent(WM_COMMAND, kEditSelectAll, 0);
    Mouse(WM_RBUTTONDOWN, 10, 10, MK_RBUTTON);
    Mouse(WM_RBUTTONUP, 10, 10);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], c.states) << "mode " << c.mode << " select " << c.select;
  }
  edit.Destroy();
  MakeMulti("");
  EXPECT_EQ(edit.MenuStates().selectAll, -1) << "nothing to select";
}

TEST_F(EditTest, ADoubleClickSelectsAWordOrOneOtherCharacterAndATripleClickTheLine) {
  std::uint64_t now = 1000;
  // A fake clock makes the 500 ms triple-click window exact.
  SetClockForTesting([&] { return now; });
  const std::string line = Gbk("abc中文 de");
  struct Case {
    int index;  // the character pressed, a quarter in from its left edge
    const char* selected;
  };
  const Case cases[] = {
      {1, "abc"},  // the second letter: the three letters
      {3, "中"},   // the caret just before the first Chinese character: that one character
      {5, " "},    // so is a blank
      {7, "de"},
  };
  for (const Case& c : cases) {
    edit.Destroy();
    Make(line);
    const QPointF at = Inside(1, c.index);
    DoubleClick(at.x(), at.y());
    EXPECT_EQ(edit.SelectedText(), Gbk(c.selected)) << "character " << c.index;
  }

  // A click within 500 ms of a double click selects the line; after that it places the caret.
  const QPointF at = Inside(1, 1);
  DoubleClick(at.x(), at.y());
  // A click exactly 500 ms after the double click still selects the line; 501 ms later it only
  // places the caret.
  now += 500;
  Click(at.x(), at.y());
  EXPECT_EQ(edit.SelectedText(), line);
  DoubleClick(at.x(), at.y());
  now += 501;
  Click(at.x(), at.y());
  EXPECT_EQ(edit.SelectedText(), "");
  EXPECT_EQ(Caret(), (Place{1, 1}));
}

TEST_F(EditTest, TheMouseSelectsByDraggingAndLosingTheFocusCollapsesTheSelection) {
  Make("abcdef");
  const QPointF from = Inside(1, 1);
  const QPointF to = Inside(1, 4);
  Mouse(WM_LBUTTONDOWN, from.x(), from.y(), MK_LBUTTON);
  // The move ends 30 pixels below the line and still selects up to x, since a single line ignores
  // y.
  Mouse(WM_MOUSEMOVE, to.x(), to.y() + 30, MK_LBUTTON);  // a single line follows x only
  Mouse(WM_LBUTTONUP, to.x(), to.y());
  EXPECT_EQ(edit.SelectedText(), "bcd");
  // Pressing right of a line's end puts the caret at its end.
  Click(190, 12);
  EXPECT_EQ(Caret(), (Place{1, 6}));
  Ctrl('A');
  Edit other;
  ASSERT_NE(other.Create(window, kX, 100, 100, 25, "x"), ElementHandle());
  // Losing the focus collapses the whole-text selection onto the caret, which Ctrl+A had left at
  // the end, column 6.
  host.SetFocus(other.Handle(), false);
  EXPECT_EQ(Anchor(), Caret());
  EXPECT_EQ(Caret(), (Place{1, 6}));
}

TEST_F(EditTest, TheInputMethodCommitsChineseOnceAndPlainAsciiOnce) {
  Make("");
  Commit("中文");
  EXPECT_EQ(edit.Text(), Gbk("中文"));
  Commit("abc");
  EXPECT_EQ(edit.Text(), Gbk("中文abc")) << "the ASCII commit arrives as typed characters only";
  // Two Chinese characters and three letters put the caret at column 5.
  EXPECT_EQ(Caret(), (Place{1, 5}));
  EXPECT_EQ(refusals, 0);
  Commit("好😀");
  EXPECT_EQ(edit.Text(), Gbk("中文abc")) << "text GBK cannot hold is refused, not stored with '?'";
  // refusals is raised by the edit's refusal callback, once for each refused commit or paste.
  EXPECT_EQ(refusals, 1);
  // So is such text on the clipboard.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("가"));
  Ctrl('V');
  EXPECT_EQ(edit.Text(), Gbk("中文abc"));
  EXPECT_EQ(refusals, 2);
}

TEST_F(EditTest, WhatTheInputMethodComposesShowsAtTheCaretUntilItIsCommitted) {
  Make("ab");
  Key(VK_END);
  const QRectF caret = edit.CaretRect();
  // Counts the dark pixels in a strip of about 38 pixels right of the caret, where the edit is
  // blank until something is composed.
  const auto darkRightOfCaret = [&] {
    int dark = 0;
    for (int x = static_cast<int>(caret.x()) + 2; x < static_cast<int>(caret.x()) + 40; ++x) {
      for (int y = static_cast<int>(caret.y()) + 2; y < static_cast<int>(caret.bottom()); ++y) {
        dark += At(x, y).lightness() < 128;
      }
    }
    return dark;
  };
  EXPECT_EQ(darkRightOfCaret(), 0);
  InputMethod("zhong", "");
  EXPECT_GT(darkRightOfCaret(), 10) << "the composition shows";
  EXPECT_EQ(edit.Text(), "ab") << "and is not text yet";
  InputMethod("", "中");
  EXPECT_EQ(edit.Text(), Gbk("ab中"));
  Key(VK_END);
  EXPECT_EQ(Caret(), (Place{1, 3}));
}

TEST_F(EditTest, TheInputMethodIsOffWhileAnEditOfAnotherModeHasTheFocus) {
  Make("", {.mode = kEditInteger});
  Edit normal;
  ASSERT_NE(normal.Create(window, kX, 100, 100, 25, ""), ElementHandle());
  // A focused edit in integer mode turns the window's input method off; focusing the normal edit
  // turns it back on.
  EXPECT_FALSE(InputMethodEnabled(window)) << "the integer edit has the focus";
  host.SetFocus(normal.Handle(), false);
  EXPECT_TRUE(InputMethodEnabled(window));
  host.SetFocus(edit.Handle(), false);
  EXPECT_FALSE(InputMethodEnabled(window));
  edit.Destroy();
  EXPECT_TRUE(InputMethodEnabled(window)) << "given back when the edit goes";
}

TEST_F(EditTest, TheSystemCaretFollowsTheCaretForTheCandidateWindow) {
  Make("abc");
  Key(VK_END);
  const std::optional<Rect> caret = CaretRect(window);
  ASSERT_TRUE(caret);
  // The system caret is placed in window coordinates: the edit's origin plus the edit's own caret
  // box.
  EXPECT_EQ(caret->x, kX + static_cast<int>(edit.CaretRect().x()));
  EXPECT_EQ(caret->y, kY + static_cast<int>(edit.CaretRect().y()));
  EXPECT_GT(caret->height, 10);
}

}  // namespace
}  // namespace qingli::ui
