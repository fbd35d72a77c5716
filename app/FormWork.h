// The database work a member's form starts (a login, a registration, a transfer, a submission), run off the UI
// thread by a BackgroundWork. While the work runs the form shows that it is busy: a busy cursor, its buttons
// disabled (a second press starts nothing) and the property "busy" set, which tests wait on.
#pragma once

#include <QPointer>
#include <functional>
#include <vector>

#include "app/BackgroundWork.h"

class QPushButton;
class QWidget;

namespace qingli {

class FormWork {
 public:
  // What the work answers: it runs on the UI thread afterwards, while the form still exists.
  using Finish = BackgroundWork::Finish;

  // Work still running when the form goes is waited for, and its answer dropped with the form.
  explicit FormWork(QWidget& form);

  // UI thread: runs `work` on a thread of its own, unless work runs already (false: nothing started). The work may
  // use the database and nothing of the form's: what it needs from the form is copied in before.
  bool Start(std::function<Finish()> work);
  bool Busy() const { return work_.Busy(); }

 private:
  void ShowBusy(bool busy);

  QWidget& form_;
  std::vector<QPointer<QPushButton>> disabled_;  // the buttons the busy form disabled
  BackgroundWork work_;                          // last: it waits for running work before the rest goes
};

}  // namespace qingli
