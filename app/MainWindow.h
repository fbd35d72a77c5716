// The main window "窗口": the form the client opens at start, taken over by the framework's host, with its
// elements, the scrolling announcement line and the start-up sequence.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/AppState.h"
#include "app/ListPage.h"
#include "app/PersonalPage.h"
#include "app/StartupSequence.h"

namespace qingli {

class MainWindow {
 public:
  MainWindow(AppState& state, StartupEnvironment environment);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Opens the window, runs its created handler and the message loop; answers the client's exit code.
  int Run();

  // Switches between the list page and the personal page (ShowListPage of ListPage.h).
  void ShowListPage(bool show);

 private:
  void Created();
  void ComposeMainWindow();
  // Threads of the window's start: the composition and the announcement line. All end before the window does.
  void StartThread(std::function<void()> work);
  void JoinThreads();

  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };

  AppState& state_;
  StartupEnvironment environment_;
  std::unique_ptr<ListPage> listPage_;
  std::unique_ptr<PersonalPage> personalPage_;
  std::mutex threadsMutex_;
  std::deque<Worker> threads_;  // a deque: a worker stays where it is while others are added
};

}  // namespace qingli
