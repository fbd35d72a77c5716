#include "ui/core/PaintQueue.h"

#include "ui/core/HostComposition.h"

namespace qingli::ui {

void ExPaintQueue::Add(const QRectF& rect, InvalidateMode mode) {
  if (host_ == nullptr) return;
  if (mode == InvalidateMode::kNow) {
    host_->ComposeRect(rect, true);
  } else if (mode == InvalidateMode::kQueueFirst) {
    entries_.push_front(rect);
  } else {
    entries_.push_back(rect);
  }
  if (!busy_) Drain();
}

void ExPaintQueue::Drain() {
  busy_ = true;
  // A layered window is presented once after all its rectangles, an ordinary one rectangle by rectangle.
  const bool perRect = !host_->IsLayered();
  QRectF drained;
  while (!entries_.empty()) {
    const QRectF rect = entries_.front();
    entries_.pop_front();
    host_->ComposeRect(rect, perRect);
    drained = drained.united(rect);
  }
  if (!perRect && !host_->Frozen() && !drained.isEmpty()) host_->Present(drained);
  busy_ = false;
}

}  // namespace qingli::ui
