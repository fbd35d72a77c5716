// The host's input, driven by the messages real input produces.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "ui/core/CaptionButton.h"
#include "ui/platform/Input.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {
namespace {

using namespace platform;
using testing::ProbeElement;
using testing::PumpFor;
using testing::PumpUntil;

// The fixture is a resizable square-framed host with close and maximize buttons, shown, with two
// probe elements side by side: left covers x 20 to 80 and right covers x 120 to 180, both at y 40
// to 80.
class HostInputTest : public testing::HostTest {
 protected:
  void SetUp() override {
    HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    options.styleFlags = ui::HostStyle::kClose | ui::HostStyle::kMaximize;
    options.frameStyle = ui::FrameStyle::kSquare;
    options.resizable = true;
    Attach(options);
    ShowWindow(window, SW_SHOW);
    left.Create(window, QRectF(20, 40, 60, 40), kKindTextElement);
    right.Create(window, QRectF(120, 40, 60, 40), kKindTextElement);
    // Events raised while the probes were created are dropped, so each test counts only what it
    // sends.
    Clear();
  }
  void Clear() {
    left.heard.clear();
    right.heard.clear();
  }
  // Client coordinates are packed into lParam and the key state into wParam. SendMessage returns
  // only after the host has handled the message, so checks can follow at once.
  void Mouse(std::uint32_t message, int x, int y, WParam keys = 0) {
    SendMessage(window, message, keys, MakeLParam(x, y));
  }
  // Counts the EXM_CLICK events the element has heard.
  int Clicks(const ProbeElement& element) const { return static_cast<int>(element.Count(EXM_CLICK)); }

  ProbeElement left{Qt::red};
  ProbeElement right{Qt::blue};
};

// A click is raised only if the release lands on the element that took the press.
TEST_F(HostInputTest, AClickIsAPressAndAReleaseOnTheSameElement) {
  std::vector<ElementHandle> routineClicks;
  host.SetOnClick([&](Hwnd, ElementHandle element, WParam, LParam, int) { routineClicks.push_back(element); });
  Mouse(WM_MOUSEMOVE, 30, 50);
  EXPECT_EQ(left.Count(EXM_MOUSEENTER), 1u);
  Mouse(WM_LBUTTONDOWN, 30, 50, MK_LBUTTON);
  // The press also captures the mouse to the window, so moves and the release reach the host even
  // off the element.
  EXPECT_EQ(host.Pressed(), left.Handle());
  EXPECT_EQ(host.Focus(), left.Handle()) << "a focusable element takes the focus with the press";
  EXPECT_EQ(GetCapture(), window);
  // The release is one pixel off the press but still inside left, so it still makes a click.
  Mouse(WM_LBUTTONUP, 31, 51);
  EXPECT_EQ(Clicks(left), 1);
  EXPECT_EQ(routineClicks, std::vector<ElementHandle>{left.Handle()});
  EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(HostInputTest, ElementCodeGetsTheMouseAsAValueInItsOwnCoordinatesWithTheRealKeys) {
  Mouse(WM_MOUSEMOVE, 30, 50);
  ASSERT_EQ(left.mouse.size(), 1u);
  // The element's own position is the window position less its top-left corner: 30 - 20 = 10 and
  // 50 - 40 = 10.
  EXPECT_EQ(left.mouse[0].Position(), QPointF(10, 10));
  EXPECT_EQ(left.mouse[0].WindowPosition(), QPointF(30, 50));
  EXPECT_EQ(left.mouse[0].Button(), MouseButton::kNone);

  Mouse(WM_LBUTTONDOWN, 30, 50, MK_LBUTTON | MK_SHIFT);
  EXPECT_EQ(left.mouse.back().Button(), MouseButton::kLeft);
  EXPECT_TRUE(left.mouse.back().LeftHeld() && left.mouse.back().Shift());
  EXPECT_FALSE(left.mouse.back().DoubleClick());

  // Held: the numbered event carries the pressed element's handle; the value keeps the keys.
  Mouse(WM_MOUSEMOVE, 130, 50, MK_LBUTTON | MK_CONTROL);
  // While a button is held, wParam carries the pressed element's handle instead of the key state,
  // so the keys are read from the value.
  EXPECT_EQ(left.heard.back().wParam, left.Handle().Value());
  // The position is still measured from left's corner: 130 - 20 = 110, although the point lies
  // over right.
  EXPECT_EQ(left.mouse.back().Position(), QPointF(110, 10)) << "outside, still relative to the pressed element";
  EXPECT_TRUE(left.mouse.back().Ctrl() && left.mouse.back().LeftHeld());
  EXPECT_TRUE(right.mouse.empty());
  // This release's wParam lacks MK_LBUTTON, yet the value still names the left button as the one
  // released.
  Mouse(WM_LBUTTONUP, 40, 60, MK_SHIFT);
  EXPECT_EQ(left.mouse.back().Button(), MouseButton::kLeft);
  EXPECT_TRUE(left.mouse.back().Shift());

  // A double click: the numbered press carries the mark, the value the keys and the double click.
  Mouse(WM_LBUTTONDBLCLK, 30, 50, MK_LBUTTON | MK_CONTROL);
  // The double click's wParam is replaced by the mark, while the value keeps MK_CONTROL.
  EXPECT_EQ(left.heard.back().wParam, kDoubleClickMark);
  EXPECT_TRUE(left.mouse.back().DoubleClick());
  EXPECT_TRUE(left.mouse.back().Ctrl());
  // The release ends the press so the test leaves no capture behind.
  Mouse(WM_LBUTTONUP, 30, 50);
}

TEST_F(HostInputTest, TheFocusedElementGetsTheWheelAtItsOwnPositionAndTheKeysAsValues) {
  Mouse(WM_LBUTTONDOWN, 30, 50, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 30, 50);
  ASSERT_EQ(host.Focus(), left.Handle());
  left.mouse.clear();
  // WM_MOUSEWHEEL's lParam is in screen pixels, unlike the other mouse messages, so the client
  // point is converted first.
  const Point screen = ClientToScreen(window, {40, 60});
  // The delta goes in the high word of wParam as 16 bits (-240 becomes 0xFF10), and the key state
  // goes in the low word.
  SendMessage(window, WM_MOUSEWHEEL, (static_cast<WParam>(static_cast<std::uint16_t>(-240)) << 16) | MK_CONTROL,
              MakeLParam(screen.x, screen.y));
  ASSERT_EQ(left.mouse.size(), 1u);
  EXPECT_EQ(left.mouse[0].WheelDelta(), -240);
  // 40 - 20 = 20 and 60 - 40 = 20, even though the wheel reaches left as the focus, not by hit
  // test.
  EXPECT_EQ(left.mouse[0].Position(), QPointF(20, 20)) << "from screen pixels to the element's own";
  EXPECT_TRUE(left.mouse[0].Ctrl());

  // Key messages go to the focused element. A WM_CHAR value has the character and key 0, and
  // lParam 1 gives a repeat count of 1.
  SendMessage(window, WM_CHAR, 'a', 1);
  SendMessage(window, WM_KEYUP, VK_LEFT, 1);
  ASSERT_EQ(left.keys.size(), 2u);
  EXPECT_EQ(left.keys[0].Character(), u'a');
  EXPECT_EQ(left.keys[0].Key(), 0);
  EXPECT_EQ(left.keys[0].RepeatCount(), 1);
  EXPECT_EQ(left.keys[1].Key(), VK_LEFT);
  EXPECT_TRUE(left.keys[1].IsRelease());
  EXPECT_EQ(left.Count(WM_CHAR), 1u) << "the numbered events still arrive";
}

// The release is over right, but neither element gets a click. Hover moves to right only at the
// release, because held moves reach only the pressed element.
TEST_F(HostInputTest, ReleasingOutsideThePressedElementIsNoClick) {
  Mouse(WM_MOUSEMOVE, 30, 50);
  Mouse(WM_LBUTTONDOWN, 30, 50, MK_LBUTTON);
  Mouse(WM_MOUSEMOVE, 130, 50, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 130, 50);
  EXPECT_EQ(Clicks(left), 0);
  EXPECT_EQ(Clicks(right), 0);
  EXPECT_EQ(left.Count(EXM_MOUSELEAVE), 1u);
  EXPECT_EQ(right.Count(EXM_MOUSEENTER), 1u) << "the element under the mouse is entered on release";
  EXPECT_EQ(host.Hover(), right.Handle());
}

TEST_F(HostInputTest, WhileHeldOnlyThePressedElementHearsTheMouse) {
  Mouse(WM_MOUSEMOVE, 30, 50);
  Mouse(WM_LBUTTONDOWN, 30, 50, MK_LBUTTON);
  Clear();
  Mouse(WM_MOUSEMOVE, 130, 50, MK_LBUTTON);  // out, over the other element
  Mouse(WM_MOUSEMOVE, 40, 60, MK_LBUTTON);   // back
  Mouse(WM_LBUTTONUP, 40, 60);
  EXPECT_TRUE(right.heard.empty()) << "the other element heard nothing";
  // Both held moves reach left, one over right and one back inside it; with the release, that
  // makes three events.
  EXPECT_EQ(left.Count(WM_MOUSEMOVE), 2u);
  ASSERT_EQ(left.Count(WM_MOUSEMOVE) + left.Count(WM_LBUTTONUP), 3u);
  // The first of these is the move over right, which still goes to left with its handle in wParam.
  EXPECT_EQ(left.heard.front().wParam, left.Handle().Value()) << "with the pressed element as wparam";
  EXPECT_EQ(Clicks(left), 1);
}

// The marked press counts as a press, so press, release, double-click press and release make two
// clicks.
TEST_F(HostInputTest, ADoubleClickReachesTheElementAsAMarkedPress) {
  int doubleClicks = 0;
  left.AddEventHandler(WM_LBUTTONDBLCLK,
                       EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) { ++doubleClicks; }));
  Mouse(WM_LBUTTONDOWN, 30, 50, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 30, 50);
  EXPECT_EQ(doubleClicks, 0);
  Mouse(WM_LBUTTONDBLCLK, 30, 50, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 30, 50);
  EXPECT_EQ(doubleClicks, 1);
  // Two clicks and one double click, so the double click does not replace the second click.
  EXPECT_EQ(Clicks(left), 2);
}

TEST_F(HostInputTest, ADoubleClickHighOnNoElementTogglesMaximize) {
  Mouse(WM_LBUTTONDBLCLK, 100, 15, MK_LBUTTON);
  // The toggle arrives posted, so the test pumps until the window is zoomed.
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(window); }));
  Mouse(WM_LBUTTONUP, 100, 15);
  Mouse(WM_LBUTTONDBLCLK, 100, 15, MK_LBUTTON);
  EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(window); }));
  Mouse(WM_LBUTTONUP, 100, 15);
  Mouse(WM_LBUTTONDBLCLK, 100, 120, MK_LBUTTON);  // lower down: no toggle
  testing::PumpPosted();                          // a toggle would come posted
  EXPECT_FALSE(IsZoomed(window));
}

// Hit testing goes to the deepest enabled element that holds the point, and later elements above
// earlier ones.
TEST_F(HostInputTest, ADisabledElementIsTransparentToTheMouse) {
  ProbeElement cover(Qt::green);
  cover.Create(window, QRectF(10, 30, 80, 60), kKindLabel);
  EXPECT_EQ(host.HitTest(30, 50), cover.Handle());
  cover.Disabled(true);
  // Once disabled, cover lets the point fall through to left, which lies beneath it.
  EXPECT_EQ(host.HitTest(30, 50), left.Handle());
  ProbeElement child(Qt::black);
  child.Create(left.Handle(), QRectF(25, 45, 10, 10), kKindLabel);
  EXPECT_EQ(host.HitTest(30, 50), child.Handle()) << "the deepest child that holds the point";
  // A point over no element gives the empty handle.
  EXPECT_EQ(host.HitTest(250, 150), ElementHandle());
}

TEST_F(HostInputTest, TheBordersSizeTheWindowWithTheirCursors) {
  struct Case {
    int x;
    int y;
    int cursor;
  };
  // The cases bound the border band: x 5 still sizes, while x 9 already shows the arrow. Corners
  // give the diagonal cursor.
  for (const Case c : {Case{3, 3, IDC_SIZENWSE}, Case{5, 100, IDC_SIZEWE}, Case{9, 100, IDC_ARROW},
                       Case{296, 100, IDC_SIZEWE}, Case{150, 195, IDC_SIZENS}, Case{295, 195, IDC_SIZENWSE}}) {
    // As the platform delivers a move: the cursor is asked for first.
    SendMessage(window, WM_SETCURSOR, window, MakeLParam(HTCLIENT, WM_MOUSEMOVE));
    Mouse(WM_MOUSEMOVE, c.x, c.y);
    EXPECT_EQ(GetCursor(window), c.cursor) << "at " << c.x << ", " << c.y;
  }
  received.clear();
  // A press in the sizing corner is passed to the window as exactly one WM_SYSCOMMAND instead of
  // going to an element.
  Mouse(WM_LBUTTONDOWN, 3, 3, MK_LBUTTON);
  ASSERT_EQ(CountReceived(WM_SYSCOMMAND), 1u);
}

// Tab runs forward through top-level elements and wraps from the last focusable one back to the
// first.
TEST_F(HostInputTest, TabMovesForwardAmongTopLevelElementsAndWraps) {
  ProbeElement disabled, unfocusable;
  disabled.Create(window, QRectF(200, 40, 20, 20), kKindLabel);
  disabled.Disabled(true);
  unfocusable.Create(window, QRectF(230, 40, 20, 20), kKindLabel, {.focusable = false});
  host.SetFocus(right.Handle(), false);
  SendMessage(window, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(host.Focus(), left.Handle()) << "past the disabled and unfocusable ones and the caption buttons";
  SendMessage(window, WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(host.Focus(), right.Handle());
  // Right got the focus twice: once from SetFocus and once from the second Tab.
  EXPECT_EQ(right.Count(EXM_SETFOCUS), 2u);
}

// Each of Enter and Space clicks the focused element once.
TEST_F(HostInputTest, EnterAndSpaceClickTheFocusUnlessItIsDisabled) {
  host.SetFocus(left.Handle(), true);
  SendMessage(window, WM_KEYDOWN, VK_RETURN, 0);
  SendMessage(window, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Clicks(left), 2);
  left.Disabled(true);
  host.SetFocus(left.Handle(), true);
  left.heard.clear();
  SendMessage(window, WM_KEYDOWN, VK_RETURN, 0);
  // A disabled focus still holds the focus, but Enter no longer clicks it.
  EXPECT_EQ(Clicks(left), 0);
}

TEST_F(HostInputTest, SetFocusSkipsTheFocusedElementAndCaptionButtons) {
  // Focus is set once first, so the second call targets the element that already has it.
  host.SetFocus(left.Handle(), false);
  Clear();
  host.SetFocus(left.Handle(), false);
  // Focusing the focused element again sends it nothing.
  EXPECT_TRUE(left.heard.empty());
  host.SetFocus(host.CaptionButtons()[0]->Handle(), false);
  // A caption button cannot take the focus, so left keeps it.
  EXPECT_EQ(host.Focus(), left.Handle());
  host.SetFocus(right.Handle(), true);
  EXPECT_EQ(left.Count(EXM_KILLFOCUS), 1u);
  ASSERT_EQ(right.Count(EXM_SETFOCUS), 1u);
  // EXM_SETFOCUS carries the previous focus in lParam.
  EXPECT_EQ(static_cast<ElementHandle>(right.heard.back().lParam), left.Handle()) << "told who had it";
}

TEST_F(HostInputTest, AltAndALetterClicksItsElementInEitherCase) {
  // wParam names the element and lParam its letter. 'S' also matches 's' and 'S' sent as
  // WM_SYSCHAR.
  SendMessage(window, EXM_SETMNEMONIC, right.Handle().Value(), 'S');
  // A return of 0 means the mnemonic handled the key.
  EXPECT_EQ(SendMessage(window, WM_SYSCHAR, 's', 0), 0) << "taken";
  EXPECT_EQ(Clicks(right), 1);
  SendMessage(window, WM_SYSCHAR, 'S', 0);
  EXPECT_EQ(Clicks(right), 2);
  received.clear();
  SendMessage(window, WM_SYSCHAR, 'x', 0);
  // An unmatched letter reaches the window's own handling, which is recorded in received.
  EXPECT_EQ(CountReceived(WM_SYSCHAR), 1u) << "no mnemonic: passed on";
  right.Visible(false);
  SendMessage(window, WM_SYSCHAR, 's', 0);
  EXPECT_EQ(Clicks(right), 2) << "a hidden element takes no mnemonic";
  // Setting letter 0 clears right's mnemonic.
  SendMessage(window, EXM_SETMNEMONIC, right.Handle().Value(), 0);
}

// The close button takes the press like an element, and its click closes the window after the send
// returns.
TEST_F(HostInputTest, CaptionButtonsClickWithTheMouse) {
  const QRectF close = host.CaptionButtons()[0]->Bounds();
  const int x = static_cast<int>(close.center().x());
  const int y = static_cast<int>(close.center().y());
  Mouse(WM_MOUSEMOVE, x, y);
  Mouse(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
  EXPECT_EQ(host.Pressed(), host.CaptionButtons()[0]->Handle()) << "a caption button takes the press";
  EXPECT_NE(host.Focus(), host.CaptionButtons()[0]->Handle()) << "but not the focus";
  Mouse(WM_LBUTTONUP, x, y);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
}

// On WM_MOUSELEAVE, the element event and the routine both run while the element is still the
// hover; hover is cleared only after both.
TEST_F(HostInputTest, LeavingTheWindowIsHeardWhileTheElementIsStillTheHover) {
  Mouse(WM_MOUSEMOVE, 30, 50);
  ElementHandle hoverInEvent = 0, hoverInRoutine = 0, routineElement = 0;
  left.AddEventHandler(
      EXM_MOUSELEAVE, EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) { hoverInEvent = host.Hover(); }));
  host.SetOnMouseLeave([&](Hwnd, ElementHandle element, WParam, LParam, int) {
    routineElement = element;
    hoverInRoutine = host.Hover();
  });
  SendMessage(window, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(hoverInEvent, left.Handle());
  EXPECT_EQ(routineElement, left.Handle());
  EXPECT_EQ(hoverInRoutine, left.Handle());
  EXPECT_EQ(host.Hover(), ElementHandle()) << "cleared afterwards";
}

// Empty space is reported as element 0, both when the mouse enters the background and as the
// blurred element at the first focus.
TEST_F(HostInputTest, TheRoutinesHearElementZeroForEmptySpaceAndNoPreviousFocus) {
  std::vector<ElementHandle> entered, blurred;
  host.SetOnMouseEnter([&](Hwnd, ElementHandle element, WParam, LParam, int) { entered.push_back(element); });
  host.SetOnBlur([&](Hwnd, ElementHandle element, WParam, LParam, int) { blurred.push_back(element); });
  Mouse(WM_MOUSEMOVE, 30, 50);
  Mouse(WM_MOUSEMOVE, 100, 150);  // onto the window's background
  EXPECT_EQ(entered, (std::vector<ElementHandle>{left.Handle(), 0}));
  Mouse(WM_MOUSEMOVE, 30, 50);
  Mouse(WM_LBUTTONDOWN, 30, 50, MK_LBUTTON);
  Mouse(WM_LBUTTONUP, 30, 50);
  // The press on left is the first focus, so there was no previous focus to blur.
  EXPECT_EQ(blurred, std::vector<ElementHandle>{0}) << "the first focus blurs element 0";
}

// Tooltips come from real Qt mouse events through QTest, not from sent messages, so the window
// must first be exposed.
TEST_F(HostInputTest, DetachingTheHostTakesItsTooltipAway) {
  left.Tooltip(Gbk("红色的元素"));
  QWindow* qt = QtWindowOf(window);
  PumpUntil([&] { return qt->isExposed(); });
  QTest::mouseMove(qt, QPoint(30, 50));
  QTest::mouseMove(qt, QPoint(31, 51));
  ASSERT_TRUE(PumpUntil([] { return !VisibleTooltip().empty(); }));
  const Hwnd other = CreateFrameworkWindow({.x = 100, .y = 100, .width = 100, .height = 100});
  // Creating the host on another window detaches it from the first, and Create returns 1.
  ASSERT_EQ(host.Create(other, {}), 1);  // the host leaves the first window
  EXPECT_TRUE(PumpUntil([] { return VisibleTooltip().empty(); }));
  QTest::mouseMove(qt, QPoint(32, 52));
  PumpFor(800);  // fixed: past the tooltip's delay (500 ms), in which none may show
  EXPECT_TRUE(VisibleTooltip().empty()) << "nothing comes back for the element that is gone";
  DestroyWindow(other);
}

// The tooltip text changes as the mouse crosses from left to right and vanishes over empty space.
TEST_F(HostInputTest, TheTooltipFollowsTheElementUnderTheMouse) {
  left.Tooltip(Gbk("红色的元素"));
  right.Tooltip(Gbk("蓝色的元素"));
  QWindow* qt = QtWindowOf(window);
  PumpUntil([&] { return qt->isExposed(); });
  QTest::mouseMove(qt, QPoint(30, 50));
  QTest::mouseMove(qt, QPoint(31, 51));
  EXPECT_TRUE(PumpUntil([] { return !VisibleTooltip().empty(); }));
  EXPECT_EQ(VisibleTooltip(), Gbk("红色的元素"));
  QTest::mouseMove(qt, QPoint(130, 50));
  QTest::mouseMove(qt, QPoint(131, 51));
  EXPECT_TRUE(PumpUntil([] { return VisibleTooltip() == Gbk("蓝色的元素"); }));
  QTest::mouseMove(qt, QPoint(250, 150));
  EXPECT_TRUE(PumpUntil([] { return VisibleTooltip().empty(); }));
}

}  // namespace
}  // namespace qingli::ui

namespace qingli::ui {
namespace {

using namespace platform;

class DestroyUnderTheMouseTest : public testing::HostTest {
 protected:
  void SetUp() override { AttachPlain(); }
};

// Destroying an element that is hovered, pressed and focused at once must clear all three fields
// and release the capture. Later mouse messages then find no element.
TEST_F(DestroyUnderTheMouseTest, DestroyingTheHoveredOrPressedElementClearsThoseFields) {
  testing::ProbeElement element(Qt::red);
  element.Create(window, QRectF(20, 40, 60, 40), kKindTextElement);
  SendMessage(window, WM_MOUSEMOVE, 0, MakeLParam(30, 50));
  SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(30, 50));
  ASSERT_EQ(host.Hover(), element.Handle());
  ASSERT_EQ(host.Pressed(), element.Handle());
  ASSERT_EQ(host.Focus(), element.Handle());
  element.Destroy();
  EXPECT_EQ(host.Hover(), ElementHandle());
  EXPECT_EQ(host.Pressed(), ElementHandle());
  EXPECT_EQ(host.Focus(), ElementHandle());
  EXPECT_EQ(GetCapture(), 0u) << "the mouse is let go with the element that held it";
  SendMessage(window, WM_LBUTTONUP, 0, MakeLParam(30, 50));  // the release finds nothing pressed
  SendMessage(window, WM_MOUSEMOVE, 0, MakeLParam(31, 51));
  EXPECT_EQ(host.Hover(), ElementHandle());
}

}  // namespace
}  // namespace qingli::ui
