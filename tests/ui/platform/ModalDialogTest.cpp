// A real Qt Widgets dialog run modally over platform windows.
#include "ui/platform/ModalDialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "tests/support/WindowProbe.h"
#include "ui/platform/Messages.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Testing.h"

namespace qingli::platform {
namespace {

using testing::PumpUntil;
using testing::WindowProbe;

// A user message that is not input; the test posts it while the dialog runs and expects it to
// arrive.
constexpr std::uint32_t kProbe = WM_USER + 7;

// Runs `step` (with its tick count, from 1) every 10 ms on a window's timer until it returns false.
void Every10Ms(Hwnd window, std::function<bool(int)> step) {
  // The count sits in a shared pointer because the timer callback runs after this function has
  // returned; each call starts its own count at zero.
  auto ticks = std::make_shared<int>(0);
  SetTimer(window, 99, 10,
           [ticks, step = std::move(step)](Hwnd timerWindow, std::uint32_t, std::uintptr_t, std::uint64_t) {
             // Killing the timer from inside its own callback stops further ticks once `step`
             // returns false.
             if (!step(++*ticks)) KillTimer(timerWindow, 99);
           });
}

class ModalDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The work area is fixed so that placement does not depend on the real screen; TearDown puts
    // the screen's own back.
    SetWorkAreaForTesting(Rect{0, 0, 1920, 1040});
    ShowWindow(owner.handle, SW_SHOW);
    ShowWindow(other.handle, SW_SHOW);
    // A frame of 200 x 100, whatever the desktop's decoration adds.
    dialog.winId();
    // winId() creates the native window first, so that frameMargins reports the real decoration.
    // With 4-pixel sides and a 24-pixel top, for example, the client becomes 192 x 72 and the
    // frame stays 200 x 100.
    const QMargins frame = dialog.windowHandle()->frameMargins();
    dialog.resize(200 - frame.left() - frame.right(), 100 - frame.top() - frame.bottom());
  }
  void TearDown() override { SetWorkAreaForTesting(std::nullopt); }

  // Centring the 200 x 100 frame on this 400 x 300 owner gives (300 + 100, 200 + 100) = (400,
  // 300), the first case's expectation.
  WindowProbe owner{{300, 200, 400, 300}};
  // A second shown window; its timer carries the steps taken inside the dialog's loop, and it
  // should get no input either.
  WindowProbe other{{800, 200, 100, 100}};
  QDialog dialog;
};

TEST_F(ModalDialogTest, IsOwnedByAndCentredOnItsOwnerAndReturnsItsResult) {
  struct Case {
    Rect ownerRect;
    Rect workArea;
    QPoint expected;
    const char* why;
  };
  // Second case: the owner's centre (1250, 50) puts the frame at (1150, 0). The right edge 1350
  // passes 1280, so x becomes 1080, and y is raised to the top at 32. Third: the centre (75, 750)
  // gives (-25, 700), and x is pushed right to 100.
  const Case cases[] = {
      {{300, 200, 400, 300}, {0, 0, 1920, 1040}, {400, 300}, "centred on the owner"},
      {{1100, 0, 300, 100}, {0, 32, 1280, 768}, {1080, 32}, "kept below a top panel and inside the right edge"},
      {{0, 700, 150, 100}, {100, 0, 1180, 800}, {100, 700}, "kept right of a left panel and above the bottom"},
  };
  for (const Case& c : cases) {
    SetWorkAreaForTesting(c.workArea);
    MoveWindow(owner.handle, c.ownerRect.x, c.ownerRect.y, c.ownerRect.width, c.ownerRect.height);
    QRect shownAt;
    QWindow* ownedBy = nullptr;
    // The step runs inside RunModalDialog's loop, so it sees the dialog as shown, with its
    // position and transient parent, before ending it with 7.
    Every10Ms(other.handle, [&](int) {
      shownAt = dialog.frameGeometry();
      ownedBy = dialog.windowHandle()->transientParent();
      dialog.done(7);
      return false;
    });
    EXPECT_EQ(RunModalDialog(owner.handle, dialog), 7) << c.why;
    EXPECT_EQ(shownAt, QRect(c.expected, QSize(200, 100))) << c.why;
    EXPECT_EQ(ownedBy, QtWindowOf(owner.handle)) << c.why;
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST_F(ModalDialogTest, PlatformWindowsGetNoInputWhileTimersAndPostedMessagesGoOn) {
  QPushButton* ok = new QPushButton("OK", &dialog);  // owned by the dialog
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  // The owner's own timer ticks every 10 ms. The step accepts only at tick 6, about 60 ms later,
  // which leaves room for the three WM_TIMER messages expected.
  SetTimer(owner.handle, 1, 10);
  Every10Ms(other.handle, [&](int tick) {
    if (tick == 1) {
      // Input arrives two ways, as Qt mouse clicks on the platform windows and as posted input
      // messages; both must be dropped.
      QTest::mouseClick(QtWindowOf(owner.handle), Qt::LeftButton, {}, QPoint(10, 10));
      QTest::mouseClick(QtWindowOf(other.handle), Qt::LeftButton, {}, QPoint(10, 10));
      PostMessage(owner.handle, WM_KEYDOWN, VK_RETURN, 0);
      PostMessage(other.handle, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
      PostMessage(owner.handle, kProbe, 0, 0);
    }
    // Ticks 2 to 5 give the loop time to deliver or drop what was posted before the dialog is
    // accepted.
    if (tick < 6) return true;
    QTest::mouseClick(ok, Qt::LeftButton);  // the dialog itself takes input
    return false;
  });

  EXPECT_EQ(RunModalDialog(owner.handle, dialog), QDialog::Accepted);
  for (const WindowProbe* probe : {&owner, &other}) {
    EXPECT_TRUE(probe->Of(WM_LBUTTONDOWN).empty());
    EXPECT_TRUE(probe->Of(WM_LBUTTONUP).empty());
    EXPECT_TRUE(probe->Of(WM_KEYDOWN).empty());
  }
  EXPECT_EQ(owner.Of(kProbe).size(), 1u) << "only input is dropped";
  EXPECT_GE(owner.Of(WM_TIMER).size(), 3u) << "the owner's timers go on";
  KillTimer(owner.handle, 1);

  // The modal loop has ended, so PumpUntil has to run the events that deliver this posted press.
  PostMessage(owner.handle, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
  EXPECT_TRUE(PumpUntil([&] { return owner.Of(WM_LBUTTONDOWN).size() == 1; })) << "input arrives again afterwards";
}

TEST_F(ModalDialogTest, RunsNestedInsideAPlatformModalLoop) {
  WindowProbe popup({350, 250, 100, 80});
  ShowWindow(popup.handle, SW_SHOW);
  int dialogResult = -1;
  std::size_t popupPressesDuringDialog = 0;
  // This outer step runs inside RunModalLoop(popup) below. From there it opens the dialog with the
  // popup as owner, so the dialog's loop is nested in the popup's.
  Every10Ms(popup.handle, [&](int) {
    Every10Ms(other.handle, [&](int tick) {
      if (tick == 1) PostMessage(popup.handle, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
      if (tick < 4) return true;
      popupPressesDuringDialog = popup.Of(WM_LBUTTONDOWN).size();
      dialog.done(3);
      return false;
    });
    dialogResult = RunModalDialog(popup.handle, dialog);
    // Back in the popup's own loop: its input passes again, the owner's still not.
    PostMessage(popup.handle, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    PostMessage(owner.handle, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    // WM_CLOSE destroys the popup by default, which ends its modal loop with kWindowGone.
    PostMessage(popup.handle, WM_CLOSE, 0, 0);
    return false;
  });

  EXPECT_EQ(RunModalLoop(popup.handle), ModalEnd::kWindowGone);
  EXPECT_EQ(dialogResult, 3);
  EXPECT_EQ(popupPressesDuringDialog, 0u) << "the dialog's loop is the innermost: the popup gets no input";
  EXPECT_EQ(popup.Of(WM_LBUTTONDOWN).size(), 1u) << "the press posted after the dialog";
  EXPECT_TRUE(owner.Of(WM_LBUTTONDOWN).empty());
}

TEST_F(ModalDialogTest, EndsRejectedWhenItsOwnerIsDestroyed) {
  Every10Ms(other.handle, [&](int) {
    // Destroying the owner from inside the dialog's loop must end the dialog, not leave it
    // orphaned.
    DestroyWindow(owner.handle);
    return false;
  });
  EXPECT_EQ(RunModalDialog(owner.handle, dialog), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ModalDialogTest, AQuitRequestRejectsItAndReachesTheLoopOutside) {
  Every10Ms(other.handle, [&](int) {
    // The quit is posted inside the dialog's loop. The dialog ends rejected, and the quit code
    // must still reach RunMessageLoop afterwards.
    PostQuitMessage(5);
    return false;
  });
  EXPECT_EQ(RunModalDialog(owner.handle, dialog), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(RunMessageLoop(), 5) << "the program still ends";
}

TEST_F(ModalDialogTest, WithoutAnOwnerItIsCentredOnTheWorkArea) {
  SetWorkAreaForTesting(Rect{100, 32, 1000, 700});
  QRect shownAt;
  Every10Ms(other.handle, [&](int) {
    shownAt = dialog.frameGeometry();
    dialog.reject();
    return false;
  });
  // Owner 0 means no owner, so the frame is centred on the work area: (100 + 400, 32 + 300) =
  // (500, 332).
  EXPECT_EQ(RunModalDialog(0, dialog), QDialog::Rejected);
  EXPECT_EQ(shownAt.topLeft(), QPoint(100 + (1000 - 200) / 2, 32 + (700 - 100) / 2));
}

}  // namespace
}  // namespace qingli::platform
