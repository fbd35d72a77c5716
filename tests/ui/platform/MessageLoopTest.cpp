#include "ui/platform/MessageLoop.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "tests/support/WindowProbe.h"
#include "ui/platform/Messages.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Testing.h"

namespace qingli::platform {
namespace {

using testing::PumpFor;
using testing::PumpUntil;
using testing::WindowProbe;

constexpr std::uint32_t kProbe = WM_USER + 1;

TEST(SendMessage, ToADeadWindowReturnsZero) {
  Hwnd dead = 0;
  {
    WindowProbe probe;
    dead = probe.handle;
  }
  EXPECT_FALSE(IsWindow(dead));
  EXPECT_EQ(SendMessage(dead, kProbe, 1, 2), 0);
  EXPECT_FALSE(PostMessage(dead, kProbe, 1, 2));
}

TEST(PauseProcessingMessages, HandlesAMessageWhenItArrivesAndStillPausesItsWholeLength) {
  WindowProbe probe;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration handledAfter{};
  probe.hook = [&](std::uint32_t message, WParam, LParam) -> LResult {
    if (message == kProbe) handledAfter = std::chrono::steady_clock::now() - start;
    return -1;
  };
  std::thread worker([&] { PostMessage(probe.handle, kProbe, 0, 0); });
  worker.join();
  PauseProcessingMessages(600);
  const auto paused = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(probe.Of(kProbe).size(), 1u);
  EXPECT_LT(handledAfter, std::chrono::milliseconds(300)) << "handled as it came, not after the pause";
  EXPECT_GE(paused, std::chrono::milliseconds(599));
}

TEST(SetTimer, FiresWithItsIdUntilKilled) {
  WindowProbe probe;
  ASSERT_EQ(SetTimer(probe.handle, 7, 10), 7u);
  EXPECT_TRUE(PumpUntil([&] { return probe.Of(WM_TIMER).size() >= 3; }));
  for (const auto& tick : probe.Of(WM_TIMER)) EXPECT_EQ(tick.wParam, 7u);

  EXPECT_TRUE(KillTimer(probe.handle, 7));
  EXPECT_FALSE(KillTimer(probe.handle, 7));
  const std::size_t ticks = probe.Of(WM_TIMER).size();
  PumpFor(60);  // fixed: several periods of real time, in which the killed timer stays quiet
  EXPECT_EQ(probe.Of(WM_TIMER).size(), ticks);
}

TEST(SetTimer, ARoutineRunsInsteadOfTheWindowsProcedure) {
  WindowProbe probe;
  std::vector<std::uintptr_t> ids;
  SetTimer(probe.handle, 3, 10, [&](Hwnd window, std::uint32_t message, std::uintptr_t id, std::uint64_t) {
    EXPECT_EQ(window, probe.handle);
    EXPECT_EQ(message, WM_TIMER);
    ids.push_back(id);
    if (ids.size() == 2) KillTimer(window, id);  // a routine may stop its own timer
  });
  EXPECT_TRUE(PumpUntil([&] { return ids.size() >= 2; }));
  PumpFor(60);  // fixed: several more periods of real time, in which the stopped timer stays quiet
  EXPECT_EQ(ids, (std::vector<std::uintptr_t>{3, 3}));
  EXPECT_TRUE(probe.Of(WM_TIMER).empty());
}

TEST(ManualClock, RunsTheTimersByItsOwnTimeInTheOrderTheyFallDue) {
  WindowProbe probe;
  SetTimer(probe.handle, 1, 1000);                              // set by real time, then taken over by the clock
  std::vector<std::pair<std::uintptr_t, std::uint64_t>> fired;  // (id, TickCount when it ran)
  {
    ManualClock clock(5000);
    EXPECT_EQ(TickCount(), 5000u);
    SetTimer(probe.handle, 2, 30, [&](Hwnd window, std::uint32_t, std::uintptr_t id, std::uint64_t tick) {
      fired.emplace_back(id, tick);
      if (fired.size() == 3) SetTimer(window, id, 100);  // from its own time on, WM_TIMER every 100 ms
    });
    SetTimer(probe.handle, 3, 4);  // below the shortest period: 10
    PumpFor(50);                   // fixed: real time passes, and must not move the clock
    EXPECT_TRUE(fired.empty()) << "real time does not move it";
    EXPECT_TRUE(probe.Of(WM_TIMER).empty());

    clock.Advance(95);
    EXPECT_EQ(fired, (std::vector<std::pair<std::uintptr_t, std::uint64_t>>{{2, 5030}, {2, 5060}, {2, 5090}}));
    EXPECT_EQ(probe.Of(WM_TIMER).size(), 9u) << "id 3 every 10 ms";
    EXPECT_EQ(TickCount(), 5095u);
    KillTimer(probe.handle, 3);
    clock.Advance(1000);  // to 6095: id 1 at 6000, id 2 at 5190, 5290 ... 6090
    EXPECT_EQ(fired.size(), 3u);
    std::map<WParam, int> ticksOf;
    for (const auto& tick : probe.Of(WM_TIMER)) ++ticksOf[tick.wParam];
    EXPECT_EQ(ticksOf, (std::map<WParam, int>{{1, 1}, {2, 10}, {3, 9}}));
    KillTimer(probe.handle, 2);
  }
  // Real time runs the timers that are left.
  const std::size_t ticks = probe.Of(WM_TIMER).size();
  SetTimer(probe.handle, 1, 10);
  EXPECT_TRUE(PumpUntil([&] { return probe.Of(WM_TIMER).size() > ticks; }));
  KillTimer(probe.handle, 1);
}

TEST(RunModalLoop, DropsOtherWindowsInputButKeepsTheirTimersAndEndsWhenItsWindowGoes) {
  WindowProbe owner;
  WindowProbe modal({150, 150, 100, 80});
  SetTimer(owner.handle, 1, 10);
  int modalTicks = 0;
  SetTimer(modal.handle, 2, 10, [&](Hwnd window, std::uint32_t, std::uintptr_t, std::uint64_t) {
    if (++modalTicks == 1) {
      PostMessage(owner.handle, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
      PostMessage(owner.handle, WM_KEYDOWN, VK_RETURN, 0);
      PostMessage(owner.handle, kProbe, 0, 0);
      PostMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    }
    if (modalTicks == 6) DestroyWindow(window);
  });

  EXPECT_EQ(RunModalLoop(modal.handle), ModalEnd::kWindowGone);
  EXPECT_FALSE(IsWindow(modal.handle));
  EXPECT_TRUE(owner.Of(WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(owner.Of(WM_KEYDOWN).empty());
  EXPECT_EQ(owner.Of(kProbe).size(), 1u) << "only input is dropped";
  EXPECT_GE(owner.Of(WM_TIMER).size(), 3u) << "the owner's timers go on";
  EXPECT_EQ(modal.Of(WM_LBUTTONDOWN).size(), 1u);

  // Once the loop is over, the owner's input arrives again.
  PostMessage(owner.handle, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
  EXPECT_TRUE(PumpUntil([&] { return owner.Of(WM_LBUTTONDOWN).size() == 1; }));
  KillTimer(owner.handle, 1);
}

TEST(RunModalLoop, AQuitRequestEndsItAndIsConsumed) {
  WindowProbe modal;
  SetTimer(modal.handle, 1, 10, [](Hwnd window, std::uint32_t, std::uintptr_t, std::uint64_t) {
    KillTimer(window, 1);
    PostQuitMessage(3);
  });
  EXPECT_EQ(RunModalLoop(modal.handle), ModalEnd::kQuit);
  EXPECT_TRUE(IsWindow(modal.handle)) << "the window stays; only the loop ended";

  // The quit was consumed: the next loop runs until its own request.
  SetTimer(modal.handle, 1, 10, [](Hwnd window, std::uint32_t, std::uintptr_t, std::uint64_t) {
    KillTimer(window, 1);
    PostQuitMessage(9);
  });
  EXPECT_EQ(RunMessageLoop(), 9);
}

TEST(RunModalLoop, ReturnsAtOnceForADeadWindow) { EXPECT_EQ(RunModalLoop(0), ModalEnd::kWindowGone); }

TEST(RunPopupLoop, LeavesOtherWindowsTheirInputAndEndsWhenItsWindowGoes) {
  WindowProbe owner;
  WindowProbe popup({150, 150, 100, 80});
  SetTimer(popup.handle, 2, 10, [&](Hwnd window, std::uint32_t, std::uintptr_t, std::uint64_t) {
    KillTimer(window, 2);
    PostMessage(owner.handle, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(5, 5));
    PostMessage(owner.handle, WM_KEYDOWN, VK_RETURN, 0);
    PostMessage(window, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(RunPopupLoop(popup.handle), ModalEnd::kWindowGone);
  EXPECT_FALSE(IsWindow(popup.handle));
  EXPECT_EQ(owner.Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(owner.Of(WM_KEYDOWN).size(), 1u);
}

// Timers through the test clock: due when that clock says so, however much real time passes.
TEST(SetTimer, FollowsTheTestClock) {
  std::uint64_t now = 1000;
  SetClockForTesting([&] { return now; });
  WindowProbe probe;
  SetTimer(probe.handle, 4, 100);
  now = 1099;
  PumpFor(150);  // fixed: real time passes while the test clock stands 1 ms short
  EXPECT_TRUE(probe.Of(WM_TIMER).empty()) << "not at 99 ms";
  now = 1100;
  EXPECT_TRUE(PumpUntil([&] { return probe.Of(WM_TIMER).size() == 1; }));
  PumpFor(30);  // fixed: real time passes, the next tick is not due by the test clock
  EXPECT_EQ(probe.Of(WM_TIMER).size(), 1u) << "the next one is due a period later";
  now = 1200;
  EXPECT_TRUE(PumpUntil([&] { return probe.Of(WM_TIMER).size() == 2; }));

  // Back on the real clock the timer runs on from there.
  SetClockForTesting({});
  EXPECT_TRUE(PumpUntil([&] { return probe.Of(WM_TIMER).size() == 3; }));
  KillTimer(probe.handle, 4);
}

}  // namespace
}  // namespace qingli::platform
