#include "app/BackgroundWork.h"

#include <QGuiApplication>
#include <chrono>

#include "ui/platform/MessageLoop.h"

namespace qingli {

BackgroundWork::BackgroundWork(QObject* context, Cursor cursor)
    : ownContext_(context == nullptr ? std::make_unique<QObject>() : nullptr),
      context_(context == nullptr ? ownContext_.get() : context),
      cursor_(cursor) {}

BackgroundWork::~BackgroundWork() {
  closing_ = true;
  while (!answered_) platform::ProcessPendingMessages();
  ShowBusyCursor(false);
}

bool BackgroundWork::Start(std::function<Finish()> work) {
  platform::AssertUiThread();
  if (busy_) return false;
  if (worker_.joinable()) worker_.join();  // the last work has answered: its thread is ending or gone
  busy_ = true;
  answered_ = false;
  ShowBusyCursor(true);
  worker_ = std::jthread([this, work = std::move(work)] {
    Finish finish = work();
    platform::OnUiThread([this, &finish] {
      answered_ = true;
      if (closing_) return;
      // Run after this hand-over returns, so that the answer may run a modal loop, close a form or even delete
      // it without waiting on this thread, which waits on the hand-over.
      QMetaObject::invokeMethod(
          context_,
          [this, finish = std::move(finish)] {
            busy_ = false;
            ShowBusyCursor(false);
            if (finish) finish();
          },
          Qt::QueuedConnection);
    });
  });
  return true;
}

void BackgroundWork::ShowBusyCursor(bool busy) {
  if (cursor_ != Cursor::kBusy || busy == cursorShown_) return;
  cursorShown_ = busy;
  if (busy) {
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

void BackgroundWork::Wait() {
  platform::AssertUiThread();
  while (busy_) {
    platform::ProcessPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace qingli
