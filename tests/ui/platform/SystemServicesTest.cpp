/*
 * Tests the platform service layer against real Qt: message boxes shown as modal Qt dialogs, a
 * work area, address opener and clock that tests can replace, a clipboard that hands over GBK
 * bytes, and mouse moving and sizing of a borderless window that its own procedure starts. A
 * MessageBoxAnswer is built before the blocking call and queues a zero-delay timer, so its answer
 * runs inside the box's own event loop. The drag tests give a probe a hook that turns a button
 * press into a caption or sizing request. They then drive the window with QTest mouse events and
 * read back its rectangle.
 */
#include "ui/platform/SystemServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "common/Gbk.h"
#include "tests/support/WindowProbe.h"
#include "ui/platform/Messages.h"
#include "ui/platform/Testing.h"

namespace qingli::platform {
namespace {

using testing::WindowProbe;

// Answers the next message box: notes its title and text, then presses `choice` (or closes the box with Escape
// when it is NoButton).
struct MessageBoxAnswer {
  // Filled in by the timer callback while the box is up, and read by the test after
  // SystemMessageBox has returned.
  QString title;
  QString text;
  explicit MessageBoxAnswer(QMessageBox::StandardButton choice) {
    // A zero-delay single shot fires only once an event loop runs, which here is the box's modal
    // loop; because `this` is captured, the answer must outlive the call it answers.
    QTimer::singleShot(0, [this, choice] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      title = box->windowTitle();
      text = box->text();
      if (choice == QMessageBox::NoButton) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else if (QAbstractButton* button = box->button(choice)) {
        button->click();
      } else {
        ADD_FAILURE() << "the box has no such button";
        // The box is closed anyway, so the blocking call returns and the test can go on to report
        // the failure.
        box->reject();
      }
    });
  }
};

TEST(SystemMessageBox, ShowsTheTextAndAnswersWithTheButtonPressed) {
  {
    MessageBoxAnswer answer(QMessageBox::Ok);
    // An empty title is passed, so the box shows the default caption checked below.
    EXPECT_EQ(SystemMessageBox(0, Gbk("账号或密码错误"), "", MB_OK), IDOK);
    EXPECT_EQ(answer.title, QString::fromUtf8("信息：")) << "the caption when no title is given";
    EXPECT_EQ(answer.text, QString::fromUtf8("账号或密码错误"));
  }
  {
    MessageBoxAnswer answer(QMessageBox::No);
    EXPECT_EQ(SystemMessageBox(0, "?", Gbk("转账"), MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(answer.title, QString::fromUtf8("转账"));
  }
  {
    MessageBoxAnswer answer(QMessageBox::NoButton);
    // Escape on an OK/Cancel box must come back as IDCANCEL, not as a button the user never
    // pressed.
    EXPECT_EQ(SystemMessageBox(0, "?", "t", MB_OKCANCEL), IDCANCEL) << "Escape cancels";
  }
}

TEST(SystemServices, TestsCanReplaceTheWorkAreaTheAddressOpenerAndTheClock) {
  SetWorkAreaForTesting(Rect{0, 0, 1920, 1040});
  // The braces sit in parentheses so the macro does not split its arguments at the commas.
  EXPECT_EQ(WorkArea(), (Rect{0, 0, 1920, 1040}));
  SetWorkAreaForTesting(std::nullopt);
  EXPECT_GT(WorkArea().width, 0) << "the screen's own";

  std::vector<std::string> opened;
  // The opener is replaced so that nothing is really opened; the empty function at the end puts
  // the normal opener back.
  SetAddressOpenerForTesting([&](const std::string& address) { opened.push_back(address); });
  OpenAddress("https://qingli.example/download");
  EXPECT_EQ(opened, std::vector<std::string>{"https://qingli.example/download"});
  SetAddressOpenerForTesting({});

  SetClockForTesting([] { return std::uint64_t{123456}; });
  EXPECT_EQ(TickCount(), 123456u);
  SetClockForTesting({});
  // Once the clock is reset, TickCount comes from the system again; the test only checks a loose
  // upper bound of 123456 × 1000.
  EXPECT_LT(TickCount(), 123456u * 1000);
}

TEST(SystemServices, TheClipboardCarriesGbkText) {
  SetClipboardText(Gbk("复制的青砾币"));
  EXPECT_EQ(ClipboardText(), Gbk("复制的青砾币"));
  // This is written through Qt directly, so the clipboard holds a character that GBK has no code
  // for.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("复制😀"));
  EXPECT_EQ(ClipboardText(), std::nullopt) << "text GBK cannot hold is refused, not turned into '?'";
  QGuiApplication::clipboard()->clear();
  // A cleared clipboard gives an empty string, not nullopt, so callers can tell "no text" apart
  // from "text that cannot be converted".
  EXPECT_EQ(ClipboardText(), std::string()) << "no text";
}

// A borderless window moves and sizes with the mouse once its procedure asks for it, also where the desktop
// cannot do it itself (here: no window manager at all).
class SystemDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShowWindow(probe.handle, SW_SHOW);
    window = QtWindowOf(probe.handle);
    // Pumps until the window is exposed, so that mouse events reach a mapped window.
    testing::PumpUntil([&] { return window->isExposed(); });
  }
  WindowProbe probe{{300, 200, 200, 150}};
  QWindow* window = nullptr;
};

TEST_F(SystemDragTest, ACaptionDragMovesTheWindowWithTheMouse) {
  probe.hook = [&](std::uint32_t message, WParam, LParam) -> LResult {
    // Handing a caption press to DefWindowProc starts the system move from inside the press
    // handler.
    if (message == WM_LBUTTONDOWN) return DefWindowProc(probe.handle, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    return -1;
  };
  // Positions are in the window, which moves with the mouse: the grip stays under it at (10, 10).
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(window, QPoint(60, 40));
  // The press is at (10, 10) and the move goes to (60, 40), an offset of (50, 30), so the window
  // moves from (300, 200) to (350, 230).
  EXPECT_EQ(GetWindowRect(probe.handle), (Rect{350, 230, 200, 150}));
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(window, QPoint(30, 30));
  EXPECT_EQ(GetWindowRect(probe.handle), (Rect{350, 230, 200, 150})) << "the release ends the drag";
}

TEST_F(SystemDragTest, SizingFromACornerKeepsTheMinimumTrackingSize) {
  probe.hook = [&](std::uint32_t message, WParam, LParam lParam) -> LResult {
    // SC_SIZE plus WMSZ_BOTTOMRIGHT starts sizing from the bottom-right corner.
    if (message == WM_LBUTTONDOWN) return DefWindowProc(probe.handle, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, 0);
    if (message == WM_GETMINMAXINFO) {
      reinterpret_cast<MinMaxInfo*>(lParam)->minTrackSize = {103, 38};
      return 0;
    }
    return -1;
  };
  QTest::mousePress(window, Qt::LeftButton, {}, QPoint(195, 145));
  QTest::mouseMove(window, QPoint(245, 165));
  // The press is at (195, 145) and the move goes to (245, 165), which adds 50 to the width and 20
  // to the height: 250 x 170.
  EXPECT_EQ(GetWindowRect(probe.handle), (Rect{300, 200, 250, 170}));
  QTest::mouseMove(window, QPoint(1, 1));  // (0, 0) would mean the window's centre to QTest
  QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(1, 1));
  // The move to (1, 1) asks for about 6 x 6 (1 - 245 + 250 and 1 - 165 + 170), which is clamped up
  // to the 103 x 38 minimum set by the hook.
  EXPECT_EQ(GetWindowRect(probe.handle), (Rect{300, 200, 103, 38}));
}

}  // namespace
}  // namespace qingli::platform
