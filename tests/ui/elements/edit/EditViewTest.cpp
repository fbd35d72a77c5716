// The edit's look on a real host: its boxes and bars, the selection and the caret in the composed window's pixels,
// the caret's blink, and scrolling by keys, the wheel and the bars.
#include <functional>

#include "tests/ui/elements/edit/EditFixture.h"
#include "ui/gfx/Graphics.h"

namespace qingli::ui {
namespace {

using namespace platform;
using Place = EditPlace;

// Thresholds around the selection colour 0x3399FF, red 51, green 153, blue 255, with a margin on
// each channel.
bool IsSelectionBlue(QColor c) { return c.red() < 80 && c.green() > 130 && c.green() < 175 && c.blue() > 240; }
bool IsLight(QColor c) { return c.red() > 200 && c.green() > 200 && c.blue() > 200; }
bool IsDark(QColor c) { return c.red() < 90 && c.green() < 90 && c.blue() < 90; }

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
  return text;
}

// Fixture whose helpers read the composed pixels for the selection band and the caret, and drive
// blinking and Tab focus.
class EditViewTest : public EditTest {
 protected:
  // Whether any pixel of the edit's row band at y, between x0 and x1 (edit coordinates), is selection blue.
  bool BlueBetween(double x0, double x1, double y) const {
    // x1 is excluded and both ends are truncated to whole pixels.
    for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
      if (IsSelectionBlue(At(x, static_cast<int>(y)))) return true;
    }
    return false;
  }
  // The composed pixel in the middle of the caret's column.
  QColor CaretPixel() const {
    // The caret's left edge at its vertical middle, where a shown caret is dark and a hidden one
    // leaves a light pixel.
    const QRectF& k = edit.CaretRect();
    return At(static_cast<int>(k.x()), static_cast<int>(k.y() + k.height() / 2));
  }
  std::vector<bool> Blinks(ManualClock& clock, int ticks);
  void TabTo(ElementHandle element, int limit = 4);
};

TEST_F(EditViewTest, ASingleLineIsCentredVertically) {
  Make("abc", {}, 200, 25);
  // For example a band of 17 gives y = 2 + (21 - 17) / 2 + 1 = 5; the 21 is the 25-pixel height
  // less 2 at the top and 2 at the bottom, the same inset as x 2 and width 196.
  const int band = static_cast<int>(QFontMetricsF(edit.Font()).height() + 3);
  // The inner area is 21 high; the band sits in its middle, the text box one pixel lower.
  EXPECT_EQ(edit.InnerBox().y(), 2 + (21 - band) / 2 + 1);
  EXPECT_EQ(edit.InnerBox().height(), band);
  EXPECT_EQ(edit.InnerBox().x(), 2);
  EXPECT_EQ(edit.InnerBox().width(), 196);
  EXPECT_EQ(edit.TextBox(), edit.InnerBox());
}

TEST_F(EditViewTest, AMultiLineEditPlacesItsBarsAlongTheTextBox) {
  MakeMulti(Lines(30), {}, 200, 120);
  const QRectF inner = edit.InnerBox();
  // The inner box is inset 2 at the left, right and bottom but 3 at the top.
  EXPECT_EQ(inner, QRectF(2, 3, 196, 115));
  const QRectF text = edit.TextBox();
  EXPECT_EQ(text, QRectF(2, 3, 186, 105)) << "10 narrower and 10 shorter";
  const ScrollBar& v = edit.VerticalBar();
  const ScrollBar& h = edit.HorizontalBar();
  // Bar bounds are in window coordinates, offset by kX and kY, while the boxes above are the
  // edit's own: the vertical bar starts at 2 + 186 = 188, right of the text box.
  EXPECT_EQ(v.Bounds(), QRectF(kX + 188, kY + 3, 10, 105)) << "exactly as tall as the text box";
  EXPECT_EQ(h.Bounds(), QRectF(kX + 2, kY + 108, 186, 10)) << "exactly as wide";
  EXPECT_EQ(v.Parent(), edit.Handle());
  EXPECT_EQ(h.Parent(), edit.Handle());
  EXPECT_EQ(edit.VerticalBar().TransitionPeriod(), 0);
  EXPECT_EQ(edit.HorizontalBar().TransitionPeriod(), 0);
  // The bar scrolls over the part of the text beyond the text box's height and steps one line at a
  // time.
  EXPECT_EQ(edit.VerticalBar().Maximum(), edit.Model().TotalHeight() - 105);
  EXPECT_EQ(edit.VerticalBar().Step(), edit.Model().LineHeight());

  Edit wrapped;
  // A second edit below, whose scroll-bar option 2 gives a vertical bar only, so its long line
  // wraps at the 100-pixel width.
  ASSERT_NE(
      wrapped.Create(window, kX, 150, 100, 40, "one two three four five six", {.multiLine = true, .scrollBars = 2}),
      ElementHandle());
  EXPECT_FALSE(wrapped.HorizontalBar().IsVisible());
  EXPECT_TRUE(wrapped.VerticalBar().IsVisible());
  EXPECT_GT(wrapped.Model().LineBox(1).height, wrapped.Model().LineHeight()) << "the line wraps at the box's width";
}

TEST_F(EditViewTest, SpacesAdvanceToTabStopsEightPixelsApartAfterOnePixel) {
  Make("    x");
  const double left = edit.TextBox().x();
  for (int spaces = 1; spaces <= 4; ++spaces) {
    // CaretBox takes the index of the character the caret follows, so spaces - 1 puts it after
    // that many spaces: two give left + 17.
    EXPECT_NEAR(edit.CaretBox(1, spaces - 1, false).x(), left + 1 + 8 * spaces, 0.5) << spaces << " spaces";
  }
}

TEST_F(EditViewTest, SelectedTextIsWhiteOnBlue) {
  Make("WWWW MMMM");
  const QRectF box = edit.TextBox();
  const double y = box.y() + 1;  // inside the band, above the letters
  EXPECT_FALSE(BlueBetween(box.x(), box.right(), y));
  Ctrl('A');
  // The band's own colour shows between the letters.
  bool band = false;
  for (int x = static_cast<int>(box.x()); x < static_cast<int>(box.x() + 20); ++x) {
    band = band || Near(At(x, static_cast<int>(box.y())), QColor(0x33, 0x99, 0xFF));
  }
  EXPECT_TRUE(band);
  // The letters themselves are white now: no dark pixel is left in the band.
  const double end = edit.CaretBox(1, 8, false).x();
  bool white = false;
  // The band is scanned two pixels in from its left, top and bottom.
  for (int x = static_cast<int>(box.x() + 2); x < static_cast<int>(end); ++x) {
    for (int dy = 2; dy < edit.Model().LineHeight() - 2; ++dy) {
      const QColor c = At(x, static_cast<int>(box.y() + dy));
      EXPECT_FALSE(IsDark(c)) << x << ", " << dy;
      white = white || (IsLight(c) && c.blue() > 240 && c.red() > 240);
    }
  }
  EXPECT_TRUE(white);
}

TEST_F(EditViewTest, ASelectionOverThreeLinesPaintsEachLinesPart) {
  MakeMulti("abcdef\r\n\r\nghijkl\r\nmnopqr");
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  QtKey(Qt::Key_Down, Qt::ShiftModifier);
  QtKey(Qt::Key_Down, Qt::ShiftModifier);
  QtKey(Qt::Key_Down, Qt::ShiftModifier);  // through the empty line the column is cut to 0
  QtKey(Qt::Key_Right, Qt::ShiftModifier);
  QtKey(Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_EQ(Anchor(), (Place{1, 2}));
  ASSERT_EQ(Caret(), (Place{4, 2}));
  // The middle of a line: the band of the line above reaches 2 pixels into its top.
  const auto row = [&](int line) {
    const QRectF k = edit.CaretBox(line, 0, false);
    return k.y() + k.height() / 2 + 1;
  };
  // left(line, column) is the x where that column starts, the CaretBox after character column - 1,
  // so column 0 gives the line's start through index -1; the ranges stay a pixel or more off each
  // boundary.
  const auto left = [&](int line, int column) { return edit.CaretBox(line, column - 1, false).x(); };
  EXPECT_FALSE(BlueBetween(left(1, 0), left(1, 2) - 1, row(1))) << "line 1 before the anchor";
  EXPECT_TRUE(BlueBetween(left(1, 2) + 1, left(1, 6), row(1))) << "line 1 from the anchor to its end";
  EXPECT_TRUE(BlueBetween(left(2, 0), left(2, 0) + 3, row(2))) << "the empty line shows one space";
  EXPECT_TRUE(BlueBetween(left(3, 0) + 1, left(3, 6), row(3))) << "line 3 whole";
  EXPECT_TRUE(BlueBetween(left(4, 0) + 1, left(4, 2), row(4))) << "line 4 up to the caret";
  EXPECT_FALSE(BlueBetween(left(4, 2) + 3, left(4, 6), row(4))) << "line 4 after the caret";
}

TEST_F(EditViewTest, TheCaretBlinksEvery500MillisecondsAndShowsAgainAtEveryAction) {
  ManualClock clock(1000);
  Make("abc");
  Key(VK_END);
  EXPECT_TRUE(edit.CaretShown());
  EXPECT_TRUE(IsDark(CaretPixel())) << CaretPixel().name().toStdString();
  clock.Advance(499);
  EXPECT_TRUE(IsDark(CaretPixel()));
  clock.Advance(1);
  EXPECT_FALSE(edit.CaretShown());
  EXPECT_TRUE(IsLight(CaretPixel()));
  // Each further 500 flips it again, on and then off.
  clock.Advance(500);
  EXPECT_TRUE(IsDark(CaretPixel()));
  clock.Advance(500);
  EXPECT_TRUE(IsLight(CaretPixel()));
  // A key shows the caret without restarting the period: 250 after the last tick it turns on, and
  // the tick 250 later still turns it off.
  clock.Advance(250);
  Key(VK_LEFT);
  EXPECT_TRUE(IsDark(CaretPixel())) << "a key shows it at once";
  clock.Advance(250);
  EXPECT_TRUE(IsLight(CaretPixel())) << "and the next tick hides it";

  // Nothing is drawn while the host is frozen.
  host.Compositor().Freeze();
  clock.Advance(500);
  host.Compositor().Unfreeze();
  EXPECT_TRUE(IsLight(CaretPixel()));

  // A second element to take the focus; 500 more turns the caret back on before the focus moves.
  Edit other;
  ASSERT_NE(other.Create(window, kX, 100, 100, 25, "x"), ElementHandle());
  clock.Advance(500);
  EXPECT_TRUE(IsDark(CaretPixel()));
  host.SetFocus(other.Handle(), false);
  EXPECT_FALSE(edit.CaretShown()) << "losing the focus hides the caret";
  EXPECT_TRUE(IsLight(CaretPixel()));
  clock.Advance(2000);
  EXPECT_TRUE(IsLight(CaretPixel())) << "and stops its blinking";
}

// Whether the caret is on at each of the next `ticks` blink ticks, from its pixel; the pixel and the edit agree.
std::vector<bool> EditViewTest::Blinks(ManualClock& clock, int ticks) {
  std::vector<bool> shown;
  for (int i = 0; i < ticks; ++i) {
    clock.Advance(500);
    shown.push_back(IsDark(CaretPixel()));
    EXPECT_EQ(edit.CaretShown(), shown.back()) << "tick " << i + 1;
  }
  return shown;
}

// Presses Tab until `element` has the focus, at most `limit` times.
void EditViewTest::TabTo(ElementHandle element, int limit) {
  for (int i = 0; i < limit && host.Focus() != element; ++i) Key(VK_TAB);
  // Asserts inside a void helper end only the helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop the test.
  ASSERT_EQ(host.Focus(), element);
  ASSERT_EQ(host.KeyboardFocus(), element);
}

TEST_F(EditViewTest, TheCaretBlinksAfterAFocusThatCameWithoutAKeyOrAClick) {
  // Each pass creates both edits and destroys them at its end, so the fixture's edit is made
  // afresh.
  for (const bool byTab : {false, true}) {
    SCOPED_TRACE(byTab ? "focus by Tab" : "focus from code");
    ManualClock clock(1000);
    ASSERT_NE(edit.Create(window, kX, kY, 200, 25, "abc"), ElementHandle());
    edit.Text(std::string("abc"), true);  // the caret after the text, clear of the letters
    Edit other;
    ASSERT_NE(other.Create(window, kX, 100, 100, 25, "x"), ElementHandle());
    host.SetFocus(other.Handle(), false);
    if (byTab) {
      ASSERT_NO_FATAL_FAILURE(TabTo(edit.Handle()));
    } else {
      host.SetFocus(edit.Handle(), false);
    }
    // Before any tick the caret is not drawn; it must come on within the first two ticks and then
    // flip at every tick.
    EXPECT_FALSE(IsDark(CaretPixel()));
    const std::vector<bool> shown = Blinks(clock, 4);
    EXPECT_TRUE(shown[0] || shown[1]) << "on within one blink period";
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_NE(shown[2], shown[3]);
    other.Destroy();
    edit.Destroy();
  }
}

TEST_F(EditViewTest, TheCaretBlinksAgainAfterTabbingAwayAndBack) {
  ManualClock clock(1000);
  Make("abcdef");
  Edit other;
  ASSERT_NE(other.Create(window, kX, 100, 100, 25, "x"), ElementHandle());
  // Away after an even and an odd number of ticks: the caret was on, then off.
  for (const int ticks : {0, 1, 2, 3}) {
    SCOPED_TRACE(std::to_string(ticks) + " ticks before tabbing away");
    // Each pass selects the last character anew: End puts the caret after f, and Shift+Left moves
    // it back one while the anchor stays at 6.
    Key(VK_END);
    QtKey(Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(Anchor(), (Place{1, 6}));
    ASSERT_EQ(Caret(), (Place{1, 5}));
    Blinks(clock, ticks);
    const QRectF caret = edit.CaretRect();

    ASSERT_NO_FATAL_FAILURE(TabTo(other.Handle()));
    EXPECT_FALSE(edit.CaretShown());
    EXPECT_FALSE(IsDark(CaretPixel()));
    EXPECT_EQ(Anchor(), Caret()) << "the selection collapses onto the caret";
    EXPECT_EQ(Blinks(clock, 2), (std::vector<bool>{false, false})) << "no blinking without the focus";

    ASSERT_NO_FATAL_FAILURE(TabTo(edit.Handle()));
    EXPECT_EQ(Caret(), (Place{1, 5}));
    EXPECT_EQ(edit.CaretRect(), caret) << "the caret comes back where it was";
    const std::vector<bool> shown = Blinks(clock, 4);
    EXPECT_TRUE(shown[0] || shown[1]) << "on within one blink period";
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_NE(shown[1], shown[2]);
    EXPECT_NE(shown[2], shown[3]);
  }
}

TEST_F(EditViewTest, KeysAndEditsShowTheCaretOnlyWithTheFocus) {
  ManualClock clock(1000);
  Make("abc");
  Edit other;
  ASSERT_NE(other.Create(window, kX, 100, 100, 25, "x"), ElementHandle());
  Key(VK_END);
  ASSERT_TRUE(edit.CaretShown());
  host.SetFocus(other.Handle(), false);
  ASSERT_FALSE(edit.CaretShown());
  SetClipboardText("yz");

  // Each reaches the edit itself while the other element has the focus.
  struct Action {
    const char* name;
    std::uint32_t code;
    WParam wParam;
    const char* text;
  };
  // The actions build on each other: x is typed at the end, Backspace removes it after Left and
  // End, paste adds yz, and cut takes the selection that select all made, leaving nothing.
  const Action actions[] = {
      {"a typed character", WM_CHAR, 'x', "abcx"}, {"Left", WM_KEYDOWN, VK_LEFT, "abcx"},
      {"End", WM_KEYDOWN, VK_END, "abcx"},         {"Backspace", WM_KEYDOWN, VK_BACK, "abc"},
      {"paste", WM_COMMAND, kEditPaste, "abcyz"},  {"select all", WM_COMMAND, kEditSelectAll, "abcyz"},
      {"cut", WM_COMMAND, kEditCut, ""},
  };
  for (const Action& action : actions) {
    SCOPED_TRACE(action.name);
    edit.SendEvent(action.code, action.wParam, 1);
    EXPECT_EQ(edit.Text(), action.text);
    EXPECT_FALSE(edit.CaretShown());
    EXPECT_FALSE(IsDark(CaretPixel()));
  }
  clock.Advance(1000);
  EXPECT_FALSE(IsDark(CaretPixel())) << "and nothing blinks it";

  // With the focus the same keys show it.
  host.SetFocus(edit.Handle(), false);
  Type("ab");
  EXPECT_TRUE(edit.CaretShown());
  EXPECT_TRUE(IsDark(CaretPixel()));
}

// A lone "\r" stays in the text and breaks the line's layout there: what follows it lays out below the line's box
// and measures to nothing, with or without a space after it.
TEST_F(EditViewTest, ACharacterThatLaysOutToNothingPutsTheCaretAtTheStartOfItsLine) {
  struct Case {
    bool multiLine;
    const char* text;
    int line;
  };
  // Both cases put the lone CR after "ab" on the tested line, so characters 4 and 5, c and d,
  // follow it.
  for (const Case& c : {Case{false, "ab\rcd", 1}, Case{true, "xy\r\nab\rcd", 2}}) {
    SCOPED_TRACE(c.text);
    Edit one;
    EditOptions options;
    options.multiLine = c.multiLine;
    ASSERT_NE(one.Create(window, kX, kY, 200, c.multiLine ? 80 : 25, c.text, options), ElementHandle());
    // Index -1 gives the box before the first character, at the line's start.
    const QRectF start = one.CaretBox(c.line, -1, false);
    EXPECT_GT(one.CaretBox(c.line, 0, false).x(), start.x()) << "after the a, which shows";
    for (const int column : {3, 4}) {
      const QRectF k = one.CaretBox(c.line, column, false);
      EXPECT_EQ(k, start) << "after character " << column + 1;
      EXPECT_TRUE(one.TextBox().contains(k.x(), k.y() + 2));
    }
  }
}

TEST_F(EditViewTest, KeysScrollASingleLineSoThatTheCaretStaysInView) {
  // 43 characters in an 80-wide edit, whose text box is 76 wide after the same 2-pixel insets.
  Make("0123456789 0123456789 0123456789 0123456789", {}, 80, 25);
  const QRectF box = edit.TextBox();
  const auto inView = [&] {
    const QRectF& k = edit.CaretRect();
    return k.x() >= box.x() && k.x() <= box.right();
  };
  Key(VK_END);
  // End on a line wider than the box scrolls the text left, so the offset turns negative.
  EXPECT_LT(edit.OffsetX(), 0);
  EXPECT_TRUE(inView());
  // The offset never goes past the point where the line's end meets the box's right edge.
  EXPECT_GE(edit.OffsetX(), -(edit.Model().MaxWidth() - static_cast<int>(box.width())));
  // Left until the caret would leave the box: the text scrolls so that it sits a fifth of the box in.
  int scrolled = 0;
  // At most 43 steps, the line's length; the first step that changes the offset is recorded.
  for (int i = 0; i < 43 && scrolled == 0; ++i) {
    const int before = edit.OffsetX();
    Key(VK_LEFT);
    ASSERT_TRUE(inView()) << "after " << i + 1 << " steps";
    if (edit.OffsetX() != before) scrolled = i + 1;
  }
  ASSERT_NE(scrolled, 0);
  // A fifth of 76 is about 15 pixels in from the box's left.
  EXPECT_NEAR(edit.CaretRect().x(), box.x() + box.width() / 5, 1.5);
  Key(VK_HOME);
  EXPECT_EQ(edit.OffsetX(), 0);
  EXPECT_TRUE(inView());
}

TEST_F(EditViewTest, KeysScrollManyLinesBothWaysAndTheBarFollows) {
  MakeMulti(Lines(30));
  const QRectF box = edit.TextBox();
  const auto inView = [&] {
    const QRectF& k = edit.CaretRect();
    // A caret within 2 pixels past the box's top or bottom still counts as in view.
    return k.y() >= box.y() - 2 && k.bottom() <= box.bottom() + 2;
  };
  for (int i = 0; i < 29; ++i) {
    Key(VK_DOWN);
    ASSERT_TRUE(inView()) << "line " << edit.CaretLine();
    // The bar's position is the text's offset with its sign turned.
    EXPECT_EQ(edit.VerticalBar().Position(), -edit.OffsetY());
  }
  EXPECT_LT(edit.OffsetY(), 0);
  EXPECT_GE(edit.LastVisibleLine(), 30);
  for (int i = 0; i < 29; ++i) {
    Key(VK_UP);
    ASSERT_TRUE(inView()) << "line " << edit.CaretLine();
  }
  EXPECT_EQ(edit.OffsetY(), 0);
  EXPECT_EQ(edit.FirstVisibleLine(), 1);

  edit.Text(Lines(30), true);
  EXPECT_EQ(Caret(), (Place{30, 7}));
  EXPECT_EQ(edit.OffsetY(), -(edit.Model().TotalHeight() - static_cast<int>(box.height())))
      << "a text set with the caret at its end shows its last page";
}

TEST_F(EditViewTest, AnEditDrawsWhatAWholeRepaintWouldDraw) {
  // After each edit the window shows what drawing the whole edit again shows (the caret hidden in both): the rows
  // drawn again, and the text box on a scroll, are all that changed.
  struct Case {
    const char* name;
    EditOptions options;
    const char* text;
    int width;
    std::function<void()> act;
  };
  EditOptions wrapped;
  wrapped.scrollBars = kEditVerticalBar;
  EditOptions password;
  password.mode = kEditPassword;
  const Case cases[] = {
      {"a character typed in the middle of a line",
       {},
       "first line\r\nsecond line\r\nthird",
       200,
       [&] {
         Key(VK_DOWN);
         Key(VK_RIGHT);
         Type("x");
       }},
      {"Enter splits a line: the lines below move",
       {},
       "first line\r\nsecond line\r\nthird",
       200,
       [&] {
         Key(VK_RIGHT);
         Key(VK_RETURN);
       }},
      {"Backspace at a line's start joins it to the one above",
       {},
       "first line\r\nsecond line\r\nthird",
       200,
       [&] {
         Key(VK_DOWN);
         Key(VK_BACK);
       }},
      {"typing over a selection takes its highlight away",
       {},
       "first line\r\nsecond line\r\nthird",
       200,
       [&] {
         Key(VK_DOWN);
         QtKey(Qt::Key_Right, Qt::ShiftModifier);
         QtKey(Qt::Key_Right, Qt::ShiftModifier);
         Type("y");
       }},
      {"a wrapped line that gains a row", wrapped, "short\r\nwords that nearly fill the row\r\nlast", 150,
       [&] {
         Key(VK_DOWN);
         Key(VK_END);
         Type(" and more");
       }},
      {"a password typed", password, "abc", 200, [&] { Type("defg"); }},
      {"a single line typed past its end scrolls",
       {},
       "0123456789 0123456789",
       80,
       [&] {
         Key(VK_END);
         Type("abcdefghij");
       }},
  };
  for (const Case& c : cases) {
    // Password cases and any whose name mentions a single line get a 25-high single-line edit; the
    // rest a 120-high multi-line one.
    if (c.options.mode == kEditPassword || std::string(c.name).find("single") != std::string::npos) {
      Make(c.text, c.options, c.width, 25);
    } else {
      MakeMulti(c.text, c.options, c.width, 120);
    }
    c.act();
    // The caret is hidden first so the blink state cannot differ between the two images.
    edit.DrawCaret(false, false);
    const QRect area = edit.Bounds().toAlignedRect();
    const QImage edited = host.Composition().copy(area);
    // The area is copied before and after a whole repaint; QImage == compares the two pixel by
    // pixel.
    edit.Repaint(false);
    EXPECT_TRUE(edited == host.Composition().copy(area)) << c.name;
    // Destroyed so the next case can create the edit again.
    edit.Destroy();
  }
}

TEST_F(EditViewTest, PageDownAndUpMoveTheCaretAPageAndScrollAsFar) {
  MakeMulti(Lines(100));
  // A page is the number of whole lines that fit: a text box 105 high with 16-pixel lines would
  // give 6.
  const int page = static_cast<int>(edit.TextBox().height()) / edit.Model().LineHeight();
  const double top = edit.CaretRect().y();
  Key(VK_NEXT);
  EXPECT_EQ(edit.CaretLine(), 1 + page);
  EXPECT_EQ(edit.OffsetY(), -page * edit.Model().LineHeight());
  EXPECT_EQ(edit.VerticalBar().Position(), -edit.OffsetY());
  EXPECT_EQ(edit.CaretRect().y(), top) << "the caret where it was in the box";
  Key(VK_NEXT);
  EXPECT_EQ(edit.CaretLine(), 1 + 2 * page);
  Key(VK_PRIOR);
  EXPECT_EQ(edit.CaretLine(), 1 + page) << "as many lines up as down";
  Key(VK_PRIOR);
  EXPECT_EQ(edit.CaretLine(), 1);
  EXPECT_EQ(edit.OffsetY(), 0);
  // Twenty pages are more than 100 lines hold, so the caret stops at the last line and the view at
  // the last page.
  for (int i = 0; i < 20; ++i) Key(VK_NEXT);
  EXPECT_EQ(edit.CaretLine(), 100) << "the last line at most";
  EXPECT_EQ(edit.OffsetY(), -(edit.Model().TotalHeight() - static_cast<int>(edit.TextBox().height())));

  // A box that shows a part of a line under its whole ones: a page is the whole ones, both ways.
  edit.Destroy();
  // The box is half a line taller, so one partly shown line sits below the whole ones and must not
  // count toward a page.
  MakeMulti(Lines(100), {}, 200, 120 + edit.Model().LineHeight() / 2);
  const int whole = static_cast<int>(edit.TextBox().height()) / edit.Model().LineHeight();
  Key(VK_NEXT);
  Key(VK_NEXT);
  Key(VK_PRIOR);
  EXPECT_EQ(edit.CaretLine(), 1 + whole);
}

TEST_F(EditViewTest, TheWheelScrollsThreeLinesANotchWithinTheText) {
  MakeMulti(Lines(30));
  const int step = 3 * edit.Model().LineHeight();
  // The lowest offset shows the last page: the text's height less the text box's.
  const int bottom = -(edit.Model().TotalHeight() - static_cast<int>(edit.TextBox().height()));
  // The wheel's delta, 120 per notch, goes in the high word of wParam; a negative delta scrolls
  // down.
  const auto wheel = [&](int notches) {
    Send(WM_MOUSEWHEEL, static_cast<WParam>(static_cast<std::uint32_t>(notches * 120) << 16),
         MakeLParam(kX + 100 + 100, kY + 100 + 30));
  };
  wheel(-1);
  EXPECT_EQ(edit.OffsetY(), -step);
  EXPECT_EQ(edit.VerticalBar().Position(), step) << "the thumb follows";
  wheel(1);
  // Two notches up after one down would pass the top, so the offset stops at 0.
  wheel(1);
  EXPECT_EQ(edit.OffsetY(), 0) << "never above the first line";
  // Twenty notches, 60 lines, are more than 30 lines can scroll.
  for (int i = 0; i < 20; ++i) wheel(-1);
  EXPECT_EQ(edit.OffsetY(), bottom) << "never below the last page";

  edit.Destroy();
  MakeMulti(Lines(2));
  wheel(-1);
  EXPECT_EQ(edit.OffsetY(), 0) << "a text that fits does not scroll";
}

TEST_F(EditViewTest, TheBarsScrollTheText) {
  MakeMulti(Lines(30) + "\r\n" + std::string(100, 'x'));
  const double caretY = edit.CaretRect().y();
  // ScrollToY and ScrollToX take positive distances and set the offsets to their negatives.
  edit.ScrollToY(40);
  EXPECT_EQ(edit.OffsetY(), -40);
  EXPECT_EQ(edit.CaretRect().y(), caretY - 40) << "the caret's box moves with the text";
  edit.ScrollToX(25);
  EXPECT_EQ(edit.OffsetX(), -25);
  EXPECT_EQ(edit.FirstVisibleLine(), edit.LineFromY(40, 1));
}

}  // namespace
}  // namespace qingli::ui
