/*
 * Wraps a BackgroundWork tied to the form, putting the form into a busy look when work starts and
 * clearing it just before the work's answer runs.
 */
#include "app/FormWork.h"

#include <QPushButton>
#include <QWidget>

namespace qingli {

FormWork::FormWork(QWidget& form) : form_(form), work_(&form) {}

bool FormWork::Start(std::function<Finish()> work) {
  const bool started = work_.Start([this, work = std::move(work)]() -> Finish {
    Finish finish = work();
    // The busy look is cleared before the caller's answer runs, so that answer sees the buttons
    // enabled again.
    return [this, finish = std::move(finish)] {
      ShowBusy(false);
      if (finish) finish();
    };
  });
  if (started) ShowBusy(true);
  return started;
}

void FormWork::ShowBusy(bool busy) {
  form_.setProperty("busy", busy);
  if (busy) {
    form_.setCursor(Qt::BusyCursor);
    for (QPushButton* button : form_.findChildren<QPushButton*>()) {
      // Buttons that were already disabled are skipped, so only the ones disabled here come back.
      if (!button->isEnabled()) continue;
      button->setEnabled(false);
      disabled_.emplace_back(button);
    }
  } else {
    form_.unsetCursor();
    for (const QPointer<QPushButton>& button : disabled_) {
      if (button) button->setEnabled(true);
    }
    disabled_.clear();
  }
}

}  // namespace qingli
