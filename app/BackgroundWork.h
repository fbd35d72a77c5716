// One piece of database work at a time off the UI thread, its answer back on the UI thread: what the main window's
// pages (the personal page's read, a paid opening) and the members' forms (through FormWork) start, so that the
// windows keep drawing and answering while the server takes its time.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <thread>

namespace qingli {

class BackgroundWork {
 public:
  // What the work answers: it runs on the UI thread afterwards, from the UI thread's own loop.
  using Finish = std::function<void()>;

  // Whether the whole program shows the busy cursor (an arrow with an hourglass: it still answers) while the
  // work runs: for work the main window starts, which has no form of its own to show it.
  enum class Cursor { kAsItIs, kBusy };

  // The answer is dropped when `context` has gone by then (a form the member closed); without a context it is
  // dropped only with this object.
  explicit BackgroundWork(QObject* context = nullptr, Cursor cursor = Cursor::kAsItIs);
  // Waits for work that still runs, handling the UI thread's messages meanwhile (its answer needs them); the
  // answer is then dropped.
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // UI thread: runs `work` on a thread of its own, unless work runs already (false: nothing started). The work may
  // use the database and nothing of the UI's: what it needs is copied in before, and what it must do on the UI
  // thread meanwhile goes through platform::OnUiThread.
  bool Start(std::function<Finish()> work);
  // UI thread: from Start until the answer has begun to run.
  bool Busy() const { return busy_; }
  // UI thread: returns once the running work's answer has run, handling messages meanwhile.
  void Wait();

 private:
  void ShowBusyCursor(bool busy);

  std::unique_ptr<QObject> ownContext_;
  QObject* context_;
  Cursor cursor_;
  bool cursorShown_ = false;  // UI thread: this work's busy cursor is on the program's cursor stack
  std::jthread worker_;
  bool busy_ = false;     // UI thread
  bool answered_ = true;  // UI thread: the running work's answer has come back
  bool closing_ = false;  // UI thread: this object is going; an answer that comes now is dropped
};

}  // namespace qingli
