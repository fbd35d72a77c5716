#include "ui/core/PaintQueue.h"

#include "ui/core/HostWindow.h"

namespace qingli::ui {

void ExPaintQueue::Add(const QRectF& rect, int mode) {
  if (host_ == nullptr) return;
  if (mode == 1) {
    host_->ComposeRect(rect, true);
  } else if (mode == 2) {
    entries_.push_front(rect);
  } else {
    entries_.push_back(rect);
  }
  if (!busy_) Drain();
}

void ExPaintQueue::Drain() {
  busy_ = true;
  // A layered window is presented whole, so once after all its rectangles.
  const bool perRect = !host_->IsLayered();
  while (!entries_.empty()) {
    const QRectF rect = entries_.front();
    entries_.pop_front();
    host_->ComposeRect(rect, perRect);
  }
  if (!perRect && !host_->Frozen()) host_->Present();
  busy_ = false;
}

}  // namespace qingli::ui
