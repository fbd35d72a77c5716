// Drives a shown popup menu from inside its loop: Popup returns only when the menu has closed, so a test lists
// its steps first and they run from a timer, in whatever loop runs then (a sub-menu's loop inside the menu's).
// Actions run once; conditions are waited for. An action that opens a sub-menu runs that sub-menu's loop, in which
// the following steps go on. A script still running after a few seconds fails the test and closes every menu.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/FrameworkWindow.h"
#include "ui/platform/Window.h"

namespace qingli::testing {

// The menu popups that are open, first popup first.
inline std::vector<platform::Hwnd> OpenMenus() {
  std::vector<platform::Hwnd> menus;
  for (const platform::Hwnd window : platform::AllWindows()) {
    if (platform::GetProp(window, ui::kPropFlags) == ui::kRolePopupMenu) menus.push_back(window);
  }
  return menus;
}

class MenuScript {
 public:
  void Do(std::function<void()> action) { steps_.push_back({std::move(action), {}, {}}); }
  // Waits until `condition` holds; `what` names it when it never does.
  void Until(std::function<bool()> condition, std::string what) {
    steps_.push_back({{}, std::move(condition), std::move(what)});
  }
  // Waits a while in real time (something that must not happen has time to happen).
  void Pause(int milliseconds) {
    auto started = std::make_shared<QElapsedTimer>();
    Do([started] { started->start(); });
    Until([started, milliseconds] { return started->elapsed() >= milliseconds; }, "the pause");
  }

  void Start() {
    clock_.start();
    Schedule();
  }
  bool Finished() const { return next_ >= steps_.size(); }

 private:
  struct Step {
    std::function<void()> action;
    std::function<bool()> condition;
    std::string what;
  };

  // A new single-shot timer for every tick: Qt does not fire a timer again while its own handler runs, and an
  // action may run a loop (a sub-menu's) in which the script must go on.
  void Schedule() {
    QTimer::singleShot(2, &context_, [this] { Tick(); });
  }

  void Tick() {
    if (clock_.elapsed() > kLimitMs) return GiveUp();
    while (next_ < steps_.size()) {
      const Step& step = steps_[next_];
      if (step.condition) {
        if (!step.condition()) return Schedule();
        ++next_;
        continue;
      }
      ++next_;
      Schedule();
      step.action();
      return;
    }
    // Done; a menu the script left open would keep the test waiting.
    if (!OpenMenus().empty()) Schedule();
  }

  void GiveUp() {
    if (next_ < steps_.size()) {
      ADD_FAILURE() << "the menu script is stuck at step " << next_ + 1 << ": "
                    << (steps_[next_].what.empty() ? "an action" : steps_[next_].what);
    } else {
      ADD_FAILURE() << "the script has ended with a menu still open";
    }
    next_ = steps_.size();
    for (const platform::Hwnd menu : OpenMenus()) platform::DestroyWindow(menu);
  }

  static constexpr int kLimitMs = 6000;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QObject context_;
  QElapsedTimer clock_;
};

}  // namespace qingli::testing
