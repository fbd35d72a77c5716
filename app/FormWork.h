// The database work a member's form starts (a login, a registration, a transfer, a submission), run off the UI
// thread so that the windows keep drawing and answering while the server takes its time. While the work runs the
// form shows that it is busy: a busy cursor, its buttons disabled (a second press starts nothing) and the property
// "busy" set, which tests wait on. The work's answer comes back to the UI thread through platform::OnUiThread.
#pragma once

#include <QPointer>
#include <functional>
#include <thread>
#include <vector>

class QPushButton;
class QWidget;

namespace qingli {

class FormWork {
 public:
  // What the work answers: it runs on the UI thread afterwards, while the form still exists.
  using Finish = std::function<void()>;

  explicit FormWork(QWidget& form) : form_(form) {}
  // Waits for work that still runs, handling the UI thread's messages meanwhile (its answer needs them); the
  // answer is then dropped with the form.
  ~FormWork();
  FormWork(const FormWork&) = delete;
  FormWork& operator=(const FormWork&) = delete;

  // UI thread: runs `work` on a thread of its own, unless work runs already (false: nothing started). The work may
  // use the database and nothing of the form's: what it needs from the form is copied in before.
  bool Start(std::function<Finish()> work);
  bool Busy() const { return busy_; }

 private:
  void ShowBusy(bool busy);

  QWidget& form_;
  std::jthread worker_;
  bool busy_ = false;                            // UI thread
  bool answered_ = true;                         // UI thread: the running work's answer has come back
  bool closing_ = false;                         // UI thread: the form is going; an answer that comes now is dropped
  std::vector<QPointer<QPushButton>> disabled_;  // the buttons the busy form disabled
};

}  // namespace qingli
