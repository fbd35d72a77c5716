#include "app/FormWork.h"

#include <QPushButton>
#include <QWidget>

#include "ui/platform/MessageLoop.h"

namespace qingli {

FormWork::~FormWork() {
  closing_ = true;
  while (!answered_) platform::ProcessPendingMessages();
}

bool FormWork::Start(std::function<Finish()> work) {
  platform::AssertUiThread();
  if (busy_) return false;
  if (worker_.joinable()) worker_.join();  // the last work has answered: its thread is ending or gone
  ShowBusy(true);
  answered_ = false;
  worker_ = std::jthread([this, work = std::move(work)] {
    Finish finish = work();
    platform::OnUiThread([this, &finish] {
      answered_ = true;
      if (closing_) return;
      // Run after this hand-over returns, so that the answer may close or even delete the form without waiting
      // on this thread, which waits on the hand-over.
      QMetaObject::invokeMethod(
          &form_,
          [this, finish = std::move(finish)] {
            ShowBusy(false);
            if (finish) finish();
          },
          Qt::QueuedConnection);
    });
  });
  return true;
}

void FormWork::ShowBusy(bool busy) {
  busy_ = busy;
  form_.setProperty("busy", busy);
  if (busy) {
    form_.setCursor(Qt::BusyCursor);
    for (QPushButton* button : form_.findChildren<QPushButton*>()) {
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
