// HostAnimations: the moving pictures of a host's window: showing it with an effect, the effect played when it
// closes, and the cross-fade from the old skin to a new one. The window is frozen while one runs.
#pragma once

#include <QImage>

#include <optional>

#include "ui/core/HostStyle.h"

namespace qingli::ui {

class ExHostWindow;

class HostAnimations {
 public:
  explicit HostAnimations(ExHostWindow& host) : host_(host) {}
  HostAnimations(const HostAnimations&) = delete;
  HostAnimations& operator=(const HostAnimations&) = delete;

  // Over `durationMs`; none shows at once.
  void Show(std::optional<ShowEffect> effect, int durationMs);
  void SetCloseEffect(CloseEffect effect) { closeEffect_ = effect; }
  void PlayClose();
  // Keeps what a layered window shows now, to fade from.
  void KeepOldLook();
  // Fades in the new composition in five 50 ms steps, then presents it; the host stays frozen until then.
  void StartCrossFade();
  void Clear() { oldLook_ = QImage(); }

 private:
  void PlayShow(ShowEffect effect, int durationMs);
  void CrossFadeStep();

  ExHostWindow& host_;
  CloseEffect closeEffect_ = CloseEffect::kNone;
  QImage oldLook_;
  int crossFadeAlpha_ = 0;
};

}  // namespace qingli::ui
