// For tests: driving a window with real Qt input events (QTest) instead of messages, and a clock they move by hand.
#pragma once

#include <cstdint>

#include "ui/platform/Types.h"

#include "ui/platform/Window.h"

namespace qingli::platform {

// A clock that moves only when the test moves it: the test clock of SetClockForTesting, which it sets while it
// lives. TickCount reads it and every window timer runs by it instead of by real time: Advance fires each timer as it
// falls due, in time order, with TickCount at its due time, and handles the messages each tick leaves behind before the
// next. One at a time, on the UI thread; when it goes, the timers run by real time again.
class ManualClock {
 public:
  explicit ManualClock(std::uint64_t start = 0);
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  std::uint64_t Now() const;
  void Advance(std::uint64_t milliseconds);

 private:
  std::uint64_t now_;
};

}  // namespace qingli::platform
