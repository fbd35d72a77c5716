// Where threads meet in the framework: work a worker hands over to the UI thread (a sent message, OnUiThread) runs
// there, on windows, elements, labels and message boxes, while the worker waits for its result; an element used
// off the UI thread is a programming error. The ThreadSanitizer build runs this binary (label threads).
#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "tests/support/WindowProbe.h"
#include "ui/core/Element.h"
#include "ui/elements/button/TextButton.h"
#include "ui/elements/label/Label.h"
#include "ui/elements/messagebox/MessageBox.h"
#include "ui/elements/text/TextElement.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {
namespace {

// How long the UI thread handles messages for a worker that waits on it before the worker is joined: long enough
// for a slow machine or a sanitizer's build, since a join before the hand-over ran would wait forever.
constexpr int kWorkerWait = 30000;

using namespace platform;
using testing::PumpUntil;
using testing::WindowProbe;

constexpr std::uint32_t kProbe = WM_USER + 1;

TEST(SendMessage, FromAWorkerRunsOnTheWindowsThreadAndReturnsItsResult) {
  WindowProbe probe;
  QThread* handledOn = nullptr;
  probe.hook = [&](std::uint32_t message, WParam wParam, LParam) -> LResult {
    if (message != kProbe) return -1;
    handledOn = QThread::currentThread();
    return static_cast<LResult>(wParam * 2);
  };
  std::atomic<LResult> result = 0;
  std::atomic<bool> done = false;
  std::thread worker([&] {
    result = SendMessage(probe.handle, kProbe, 21, 0);
    done = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return done.load(); }, kWorkerWait));
  worker.join();
  EXPECT_EQ(result, 42);
  EXPECT_EQ(handledOn, QThread::currentThread());
  EXPECT_EQ(SendMessage(probe.handle, kProbe, 5, 0), 10) << "on the window's own thread it runs at once";
}

TEST(OnUiThread, AWorkersWorkRunsOnTheUiThreadWhileTheWorkerWaitsForItsResult) {
  QThread* ranOn = nullptr;
  std::atomic<bool> returned = false;
  std::atomic<int> result = 0;
  std::thread worker([&] {
    result = OnUiThread([&] {
      ranOn = QThread::currentThread();
      return 7;
    });
    returned = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(returned) << "the worker waits until the UI thread handles messages";
  EXPECT_TRUE(PumpUntil([&] { return returned.load(); }, kWorkerWait));
  worker.join();
  EXPECT_EQ(result, 7);
  EXPECT_EQ(ranOn, QThread::currentThread());
  EXPECT_EQ(OnUiThread([] { return std::string("at once"); }), "at once") << "on the UI thread it runs directly";
}

// Messages posted from a worker and from the UI thread are handled in the order posted.
TEST(PostMessage, ArrivesInTheOrderPosted) {
  WindowProbe probe;
  std::thread worker([&] {
    for (WParam i = 0; i < 50; ++i) PostMessage(probe.handle, kProbe, i, 1);
  });
  worker.join();
  for (WParam i = 50; i < 100; ++i) PostMessage(probe.handle, kProbe, i, 0);
  EXPECT_TRUE(probe.Of(kProbe).empty()) << "posted messages wait for the loop";
  EXPECT_TRUE(PumpUntil([&] { return probe.Of(kProbe).size() == 100; }));
  const auto received = probe.Of(kProbe);
  for (WParam i = 0; i < received.size(); ++i) EXPECT_EQ(received[i].wParam, i);
}

class HandOverTest : public testing::HostTest {
 protected:
  void SetUp() override {
    AttachPlain();
    ShowWindow(window, SW_SHOW);
  }

  // Runs `work` on a worker that hands it over to the UI thread, and handles messages until the worker is done.
  void FromAWorker(const std::function<void()>& work) {
    std::atomic<bool> done = false;
    std::thread worker([&] {
      OnUiThread(work);
      done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }, kWorkerWait));
    worker.join();
  }
};

TEST_F(HandOverTest, AnElementsOperationsRunOnTheWindowsThread) {
  testing::ProbeElement element;
  FromAWorker([&] {
    element.Create(window, QRectF(5, 5, 20, 20), kKindLabel);
    element.Visible(false);
    element.Move(7, 7);
  });
  ASSERT_FALSE(element.heard.empty());
  for (const testing::Heard& heard : element.heard) {
    EXPECT_EQ(heard.thread, QThread::currentThread()) << "event " << heard.code;
  }
  EXPECT_EQ(element.Count(EXM_HIDDEN), 1u);
  EXPECT_EQ(element.Bounds().topLeft(), QPointF(7, 7));
}

#ifndef NDEBUG
TEST_F(HandOverTest, AnOperationOffTheUiThreadIsAProgrammingError) {
  // The dying child runs the binary afresh for this case alone: the earlier cases leave threads behind, and a
  // child forked from a process with threads may not start one (ThreadSanitizer refuses it).
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::ProbeElement element;
  element.Create(window, QRectF(5, 5, 20, 20), kKindLabel);
  EXPECT_DEATH(
      {
        std::thread worker([&] { element.Visible(false); });
        worker.join();
      },
      "off the UI thread");
}
#endif

TEST_F(HandOverTest, AButtonCreatedAndChangedByAWorkerRegistersItsMnemonicWithTheHost) {
  std::vector<std::pair<ElementHandle, LParam>> mnemonics;
  host.SetMessageHook([&](Hwnd, std::uint32_t message, WParam wParam, LParam lParam) -> LResult {
    if (message == EXM_SETMNEMONIC) mnemonics.emplace_back(static_cast<ElementHandle>(wParam), lParam);
    return -1;
  });
  TextButton button;
  FromAWorker([&] {
    button.Create(window, 10, 10, 100, 30, "&Worker");
    button.Text("&Again");
    button.FontSize(16);
  });
  EXPECT_EQ(button.Text(), "&Again");
  EXPECT_EQ(button.FontSize(), 16);
  ASSERT_FALSE(mnemonics.empty());
  EXPECT_EQ(mnemonics.back(), std::make_pair(button.Handle(), LParam{u'A'}));
}

// As the client's announcement thread does: creates the label, gives it a new caption and moves it.
TEST_F(HandOverTest, AWorkerCreatesTextsAndMovesALabel) {
  Label label;
  FromAWorker([&] {
    label.Create(window, 10, 50, 100, 25, "news", {.fontName = Gbk("微软雅黑")});
    label.Text("more news");
    for (int i = 0; i < 3; ++i) label.Left(label.Left() - 1);
  });
  EXPECT_EQ(label.Text(), "more news");
  EXPECT_EQ(label.Left(), 7);
  EXPECT_FALSE(label.Bitmap().isNull());
}

// The open box: the window whose role is "message box", once it is shown and on top.
Hwnd OpenBox() {
  for (const Hwnd window : AllWindows()) {
    if (GetProp(window, kPropFlags) == kRoleMessageBox && IsWindowVisible(window) && IsTopmost(window)) {
      return window;
    }
  }
  return 0;
}

// A box shown from a worker's handed-over call runs its modal loop on the UI thread and returns the answer to the
// worker; the box is answered by a click on its button from a timer of the owner.
TEST_F(HandOverTest, AMessageBoxShownForAWorkerRunsOnTheUiThread) {
  constexpr std::uintptr_t kAnswerTimer = 7001;
  const Hwnd owner = window;
  bool onUiThread = false;
  SetTimer(owner, kAnswerTimer, 10, [&](Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) {
    const Hwnd box = OpenBox();
    if (box == 0) return;
    KillTimer(owner, kAnswerTimer);
    onUiThread = IsUiThread();
    const ElementHandle first = HostOf(box)->FirstTop();
    for (ElementHandle handle = first; ExElement* element = FindElementByHandle(handle);
         handle = element->NextSibling()) {
      if (dynamic_cast<TextElement*>(element) == nullptr) continue;
      const QPointF centre = element->Bounds().center();
      const LParam at = MakeLParam(static_cast<int>(centre.x()), static_cast<int>(centre.y()));
      SendMessage(box, WM_MOUSEMOVE, 0, at);
      SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessage(box, WM_LBUTTONUP, 0, at);
      break;
    }
  });
  MessageBoxOptions options;
  options.title = Gbk("提示");
  options.icon = kIconInformation;
  std::atomic<int> result = -1;
  std::thread caller([&] { result = OnUiThread([&] { return ShowMessageBox(owner, Gbk("问题"), options); }); });
  EXPECT_TRUE(PumpUntil([&] { return result != -1; }, 5000));
  if (result == -1) {
    if (const Hwnd box = OpenBox()) DestroyWindow(box);
  }
  caller.join();
  KillTimer(owner, kAnswerTimer);
  EXPECT_TRUE(onUiThread);
  EXPECT_EQ(result, kResultOk);
}

}  // namespace
}  // namespace qingli::ui
