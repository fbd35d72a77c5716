// Real Qt input events on a platform window, and the messages they become.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include "common/Gbk.h"
#include "tests/support/WindowProbe.h"
#include "ui/platform/Input.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Testing.h"

namespace qingli::platform {
namespace {

using testing::PumpUntil;
using testing::WindowProbe;

class InputTest : public ::testing::Test {
 protected:
  // Shows the probe window and waits until Qt has exposed it, so input is delivered. The messages
  // from showing are then cleared, so each test sees only its own.
  void SetUp() override {
    ShowWindow(probe.handle, SW_SHOW);
    window = QtWindowOf(probe.handle);
    ASSERT_NE(window, nullptr);
    PumpUntil([&] { return window->isExposed(); });
    probe.received.clear();
  }

  WindowProbe probe{{200, 200, 200, 150}};
  // The Qt window behind probe.handle, set in SetUp.
  QWindow* window = nullptr;
};

TEST_F(InputTest, MouseInputCarriesClientCoordinates) {
  QTest::mouseMove(window, QPoint(30, 40));
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(30, 40));
  // The release is one pixel off the press, showing each message carries its own position.
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(31, 41));
  QTest::mouseClick(window, Qt::RightButton, Qt::ShiftModifier, QPoint(7, 8), 500);

  const auto moves = probe.Of(WM_MOUSEMOVE);
  ASSERT_FALSE(moves.empty());
  EXPECT_EQ(XFromLParam(moves.front().lParam), 30);
  EXPECT_EQ(YFromLParam(moves.front().lParam), 40);
  // One WM_SETCURSOR per WM_MOUSEMOVE.
  EXPECT_EQ(probe.Of(WM_SETCURSOR).size(), moves.size()) << "the cursor is asked for before each move";

  ASSERT_EQ(probe.Of(WM_LBUTTONDOWN).size(), 1u);
  // wParam holds button and modifier flags, so only the tested bit is masked.
  EXPECT_EQ(probe.Of(WM_LBUTTONDOWN)[0].wParam & MK_LBUTTON, MK_LBUTTON);
  ASSERT_EQ(probe.Of(WM_LBUTTONUP).size(), 1u);
  EXPECT_EQ(probe.Of(WM_LBUTTONUP)[0].lParam, MakeLParam(31, 41));
  ASSERT_EQ(probe.Of(WM_RBUTTONDOWN).size(), 1u);
  EXPECT_EQ(probe.Of(WM_RBUTTONDOWN)[0].wParam & MK_SHIFT, MK_SHIFT);
  EXPECT_EQ(probe.Of(WM_RBUTTONUP)[0].lParam, MakeLParam(7, 8));
}

TEST_F(InputTest, ASecondQuickPressIsADoubleClick) {
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(21, 20));
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(21, 20));
  // The second click, one pixel off, turns its press into WM_LBUTTONDBLCLK. The third is a plain
  // press again, so a double click does not chain.
  EXPECT_EQ(probe.Sequence({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONUP}),
            (std::vector<std::uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_LBUTTONDOWN,
                                        WM_LBUTTONUP}));
  // Far apart is two single clicks.
  probe.received.clear();
  // A 1000 ms delay and 30 pixels apart give no double click.
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(60, 20), 1000);
  QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(90, 20));
  EXPECT_EQ(probe.Of(WM_LBUTTONDBLCLK).size(), 0u);
}

TEST_F(InputTest, TheWheelPutsItsDeltaInTheHighWord) {
  // A vertical angle delta of -120 with no buttons or modifiers.
  QWheelEvent wheel(QPointF(10, 10), window->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(window, &wheel);
  ASSERT_EQ(probe.Of(WM_MOUSEWHEEL).size(), 1u);
  // The high word is read as signed 16 bits, so -120 does not come back as 65416.
  EXPECT_EQ(static_cast<std::int16_t>(HighWord(static_cast<std::intptr_t>(probe.Of(WM_MOUSEWHEEL)[0].wParam))), -120);
}

TEST_F(InputTest, KeysBecomeKeyAndCharacterMessages) {
  QTest::keyClick(window, Qt::Key_A);
  EXPECT_EQ(probe.Sequence({WM_KEYDOWN, WM_CHAR, WM_KEYUP}),
            (std::vector<std::uint32_t>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
  // WM_KEYDOWN carries the key code 'A', while WM_CHAR carries the typed 'a', since Shift is not
  // down.
  EXPECT_EQ(probe.Of(WM_KEYDOWN)[0].wParam, static_cast<WParam>('A'));
  EXPECT_EQ(probe.Of(WM_CHAR)[0].wParam, static_cast<WParam>('a'));

  probe.received.clear();
  // With Alt down, the character arrives only as WM_SYSCHAR.
  QTest::keyClick(window, Qt::Key_Y, Qt::AltModifier);
  ASSERT_EQ(probe.Of(WM_SYSCHAR).size(), 1u);
  EXPECT_EQ(probe.Of(WM_SYSCHAR)[0].wParam, static_cast<WParam>('y'));
  EXPECT_TRUE(probe.Of(WM_CHAR).empty());

  probe.received.clear();
  QTest::keyClick(window, Qt::Key_Escape);
  QTest::keyClick(window, Qt::Key_Tab);
  QTest::keyClick(window, Qt::Key_Return);
  const auto downs = probe.Of(WM_KEYDOWN);
  // Each key gives one WM_KEYDOWN with its VK code, in order.
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[0].wParam, static_cast<WParam>(VK_ESCAPE));
  EXPECT_EQ(downs[1].wParam, static_cast<WParam>(VK_TAB));
  EXPECT_EQ(downs[2].wParam, static_cast<WParam>(VK_RETURN));
}

TEST_F(InputTest, ShiftAndControlAreReadableWhileDown) {
  QTest::keyPress(window, Qt::Key_Shift, Qt::ShiftModifier);
  // A key that is down reads negative, and reads 0 again after release; Control, never pressed,
  // reads 0.
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  QTest::keyRelease(window, Qt::Key_Shift);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

// What the window received for one input-method event: typed characters, and the lparams of the composition
// messages.
struct ImeTrace {
  // The WM_CHAR characters and WM_IME_COMPOSITION lparams, each in the order received.
  std::u16string chars;
  std::vector<LParam> compositions;
  friend bool operator==(const ImeTrace&, const ImeTrace&) = default;
};

// Reads everything the probe received since it was last cleared.
ImeTrace Trace(const WindowProbe& probe) {
  ImeTrace trace;
  for (const auto& r : probe.Of(WM_CHAR)) trace.chars += static_cast<char16_t>(r.wParam);
  for (const auto& r : probe.Of(WM_IME_COMPOSITION)) trace.compositions.push_back(r.lParam);
  return trace;
}

// A preedit string is sent as a composition and a commit string as a result. A negative cursor
// sends no Cursor attribute.
void SendInputMethodEvent(QWindow* window, const QString& preedit, const QString& commit, int cursor = -1) {
  QList<QInputMethodEvent::Attribute> attributes;
  if (cursor >= 0) attributes.append({QInputMethodEvent::Cursor, cursor, 1});
  QInputMethodEvent event(preedit, attributes);
  event.setCommitString(commit);
  QGuiApplication::sendEvent(window, &event);
}

TEST_F(InputTest, ACommitOfPlainAsciiIsTypedAndAnyOtherIsTheResultString) {
  struct Case {
    const char* commit;
    ImeTrace expected;
    std::string result;  // UTF-8
  };
  // An all-ASCII commit is typed as WM_CHAR. A commit with any other character comes as one
  // GCS_RESULTSTR holding the whole text, ASCII included, in Gbk form. The commit holding an emoji
  // is reported as kImeResultRefused.
  const Case cases[] = {
      {"abc", {u"abc", {}}, ""},
      {"中文", {u"", {GCS_RESULTSTR}}, "中文"},
      {"a中", {u"", {GCS_RESULTSTR}}, "a中"},
      {"好😀", {u"", {kImeResultRefused}}, ""},  // refused, not stored as "好?"
  };
  for (const Case& c : cases) {
    probe.received.clear();
    SendInputMethodEvent(window, QString(), QString::fromUtf8(c.commit));
    EXPECT_EQ(Trace(probe), c.expected) << c.commit;
    // The result string is checked only when a composition was reported.
    if (!c.expected.compositions.empty()) {
      EXPECT_EQ(ImeResultString(probe.handle), Gbk(c.result)) << c.commit;
    }
  }
}

TEST_F(InputTest, TheCompositionIsReportedAsItChangesAndClearedBeforeItsResult) {
  SendInputMethodEvent(window, QString::fromUtf8("zhong"), QString(), 5);
  EXPECT_EQ(Trace(probe), (ImeTrace{u"", {GCS_COMPSTR}}));
  // The preedit and its cursor position are kept as the composition string.
  EXPECT_EQ(ImeCompositionString(probe.handle), (ImeComposition{"zhong", 5}));

  probe.received.clear();
  SendInputMethodEvent(window, QString::fromUtf8("中文"), QString(), 1);
  EXPECT_EQ(ImeCompositionString(probe.handle), (ImeComposition{Gbk("中文"), 1}));
  SendInputMethodEvent(window, QString::fromUtf8("中文"), QString(), 1);
  // Resending the same preedit and cursor adds no second report.
  EXPECT_EQ(Trace(probe), (ImeTrace{u"", {GCS_COMPSTR}})) << "an unchanged composition is not reported again";

  probe.received.clear();
  std::vector<ImeComposition> seen;
  // Each WM_IME_COMPOSITION records the composition string as it stands when the message is
  // handled.
  probe.hook = [&](std::uint32_t message, WParam, LParam) -> LResult {
    if (message == WM_IME_COMPOSITION) seen.push_back(ImeCompositionString(probe.handle));
    return -1;
  };
  SendInputMethodEvent(window, QString(), QString::fromUtf8("中文"));
  // Committing while composing first reports GCS_COMPSTR with an emptied composition, then
  // GCS_RESULTSTR.
  EXPECT_EQ(Trace(probe), (ImeTrace{u"", {GCS_COMPSTR, GCS_RESULTSTR}}));
  EXPECT_EQ(seen, (std::vector<ImeComposition>{{}, {}})) << "the composition is gone when the result arrives";

  probe.received.clear();
  SendInputMethodEvent(window, QString::fromUtf8("wen"), QString());
  SendInputMethodEvent(window, QString(), QString());
  // A preedit followed by an empty event is a cancel: a second GCS_COMPSTR, and then no
  // composition.
  EXPECT_EQ(Trace(probe), (ImeTrace{u"", {GCS_COMPSTR, GCS_COMPSTR}})) << "composed, then cancelled";
  EXPECT_EQ(ImeCompositionString(probe.handle), ImeComposition{});
}

TEST_F(InputTest, TheInputMethodAsksForTheCaretAndWhetherItIsOn) {
  const auto query = [&](Qt::InputMethodQuery what) {
    QInputMethodQueryEvent event(what);
    QGuiApplication::sendEvent(window, &event);
    return event.value(what);
  };
  // Moving a caret that was never created fails.
  EXPECT_FALSE(SetCaretPos(probe.handle, {1, 1})) << "no caret yet";
  EXPECT_EQ(CaretRect(probe.handle), std::nullopt);
  ASSERT_TRUE(CreateCaret(probe.handle, 1, 17));
  ASSERT_TRUE(SetCaretPos(probe.handle, {40, 12}));
  EXPECT_EQ(CaretRect(probe.handle), (Rect{40, 12, 1, 17}));
  // Qt's cursor rectangle query answers the caret's rectangle, with width 1 and height 17 at (40,
  // 12).
  EXPECT_EQ(query(Qt::ImCursorRectangle).toRect(), QRect(40, 12, 1, 17));
  EXPECT_TRUE(query(Qt::ImEnabled).toBool());

  EnableInputMethod(probe.handle, false);
  EXPECT_FALSE(query(Qt::ImEnabled).toBool());
  SendInputMethodEvent(window, QString::fromUtf8("zhong"), QString());
  SendInputMethodEvent(window, QString(), QString::fromUtf8("中文"));
  SendInputMethodEvent(window, QString(), QString::fromUtf8("ok"));
  // With the input method off, the preedit and the Chinese commit are dropped, and only "ok"
  // arrives as characters. The input method is then turned back on.
  EXPECT_EQ(Trace(probe), (ImeTrace{u"ok", {}})) << "with the input method off only plain typing arrives";
  EnableInputMethod(probe.handle, true);

  EXPECT_TRUE(DestroyCaret(probe.handle));
  EXPECT_EQ(CaretRect(probe.handle), std::nullopt);
  // A caret cannot be created for handle 0.
  EXPECT_FALSE(CreateCaret(0, 1, 17));
}

TEST(Tooltip, StaysInsideAWorkAreaThatDoesNotStartAtTheOrigin) {
  struct Case {
    Rect workArea;
    QPoint cursor;
    const char* why;
  };
  // The first work area puts the pointer near its bottom right corner. The second starts right of
  // and below the pointer, so the tooltip must move into it.
  const Case cases[] = {
      {{0, 0, 600, 400}, {590, 390}, "panels on the right and at the bottom: left of and above the pointer"},
      {{100, 32, 700, 568}, {50, 10}, "panels on the left and at the top"},
  };
  WindowProbe probe({0, 0, 800, 600});
  ShowWindow(probe.handle, SW_SHOW);
  QWindow* window = QtWindowOf(probe.handle);
  ASSERT_TRUE(PumpUntil([&] { return window->isExposed(); }));
  for (const Case& c : cases) {
    // Replaces the work area used for placing tooltips; it is reset to nullopt after the loop.
    SetWorkAreaForTesting(c.workArea);
    SetTooltipTool(probe.handle, {0, 0, 800, 600}, Gbk("一条相当长的提示文字，青砾资源社区"));
    // QTest takes window-local points, so the window's position is subtracted to reach the screen
    // point c.cursor.
    QTest::mouseMove(window, c.cursor - window->position());
    ASSERT_TRUE(PumpUntil([] { return !VisibleTooltip().empty(); })) << c.why;
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // Finds the visible Qt tooltip by its object name; the last match wins.
      if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible()) tip = widget;
    }
    ASSERT_NE(tip, nullptr);
    const QRect shown = tip->frameGeometry();
    const Rect& area = c.workArea;
    EXPECT_TRUE(QRect(area.x, area.y, area.width, area.height).contains(shown)) << c.why;
    // When a tooltip 20 pixels below the pointer would pass the area's bottom, it must sit above
    // the pointer.
    if (c.cursor.y() + 20 + shown.height() > area.Bottom()) {
      EXPECT_LT(shown.bottom(), c.cursor.y()) << c.why;
    }
    // Empty text removes the tooltip, and it must be hidden before the next case.
    SetTooltipTool(probe.handle, {}, "");
    ASSERT_TRUE(PumpUntil([] { return VisibleTooltip().empty(); }));
  }
  SetWorkAreaForTesting(std::nullopt);
}

TEST_F(InputTest, LeaveIsReportedOnceAfterTrackingIsAsked) {
  QEvent leave(QEvent::Leave);
  QGuiApplication::sendEvent(window, &leave);
  EXPECT_TRUE(probe.Of(WM_MOUSELEAVE).empty()) << "nobody asked";
  EXPECT_TRUE(TrackMouseLeave(probe.handle));
  QGuiApplication::sendEvent(window, &leave);
  QGuiApplication::sendEvent(window, &leave);
  // Tracking is needed first, and it reports only one leave: the second event after tracking adds
  // nothing.
  EXPECT_EQ(probe.Of(WM_MOUSELEAVE).size(), 1u);
}

TEST_F(InputTest, ActivationTellsBothWindowsAboutTheOther) {
  WindowProbe other({450, 200, 100, 100});
  ShowWindow(other.handle, SW_SHOW);
  SetFocus(probe.handle);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == probe.handle; }));
  // Both activations asked for handled: the other window's as it was shown, then this one's again.
  PumpUntil([&] { return !other.Of(WM_ACTIVATE).empty() && GetActiveWindow() == probe.handle; }, 10000);
  probe.received.clear();
  SetFocus(other.handle);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == other.handle; }));
  ASSERT_EQ(probe.Of(WM_ACTIVATE).size(), 1u);
  EXPECT_EQ(probe.Of(WM_ACTIVATE)[0].wParam, WA_INACTIVE);
  // The window losing activation gets WA_INACTIVE, with the gaining window's handle in lParam.
  EXPECT_EQ(static_cast<Hwnd>(probe.Of(WM_ACTIVATE)[0].lParam), other.handle);
  ASSERT_FALSE(other.Of(WM_ACTIVATE).empty());
  EXPECT_EQ(other.Of(WM_ACTIVATE).back().wParam, WA_ACTIVE);
  // The gaining window's last WM_ACTIVATE is WA_ACTIVE, with the window that lost in lParam.
  EXPECT_EQ(static_cast<Hwnd>(other.Of(WM_ACTIVATE).back().lParam), probe.handle);
}

TEST_F(InputTest, APressInAnInactiveWindowActivatesIt) {
  WindowProbe other({450, 200, 100, 100});
  ShowWindow(other.handle, SW_SHOW);
  SetFocus(other.handle);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == other.handle; }));
  // A right-button press activates the window too.
  QTest::mouseClick(window, Qt::RightButton, {}, QPoint(10, 10));
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == probe.handle; }));
  ASSERT_FALSE(other.Of(WM_ACTIVATE).empty());
  EXPECT_EQ(other.Of(WM_ACTIVATE).back().wParam, WA_INACTIVE);
  EXPECT_EQ(static_cast<Hwnd>(other.Of(WM_ACTIVATE).back().lParam), probe.handle);
}

TEST_F(InputTest, TheWindowAtAPointIsTheTopmostThenTheLastShownOrActivated) {
  WindowProbe later({250, 250, 100, 100});
  WindowProbe topmost({300, 300, 100, 100}, WS_EX_TOPMOST);
  const Point overAll{320, 320};
  // The other two exist but are hidden, so only the probe counts at (320, 320).
  EXPECT_EQ(WindowFromPoint(overAll), probe.handle) << "hidden windows do not count";
  ShowWindow(later.handle, SW_SHOW);
  EXPECT_EQ(WindowFromPoint(overAll), later.handle);
  ShowWindow(topmost.handle, SW_SHOW);
  SetFocus(probe.handle);
  // A WS_EX_TOPMOST window stays above the probe even after the probe is activated.
  EXPECT_EQ(WindowFromPoint(overAll), topmost.handle) << "above the activated one";
  // At (260, 260) only the probe and later overlap, and the probe, activated after later was
  // shown, is above it.
  EXPECT_EQ(WindowFromPoint({260, 260}), probe.handle) << "activated, above the one shown after it";
  EXPECT_EQ(WindowFromPoint({10, 10}), 0u);
}

TEST(CursorPos, ATestPutsThePointer) {
  SetCursorPosForTesting(Point{123, 45});
  EXPECT_EQ(GetCursorPos(), (Point{123, 45}));
  SetCursorPosForTesting(std::nullopt);
  // After nullopt, the real pointer is read, which the test expects not to be at (123, 45).
  EXPECT_NE(GetCursorPos(), (Point{123, 45}));
}

TEST_F(InputTest, CaptureIsHeldUntilReleased) {
  // SetCapture answers the previous capture, which is 0 when none was held.
  EXPECT_EQ(SetCapture(probe.handle), 0u);
  EXPECT_EQ(GetCapture(), probe.handle);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), 0u);
}

}  // namespace
}  // namespace qingli::platform
