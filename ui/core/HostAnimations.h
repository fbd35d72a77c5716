// HostAnimations: the moving pictures of a host's window: showing it with an effect, the effect played when it
// closes, and the cross-fade from the old skin to a new one. The window is frozen while one runs.
#pragma once

#include <QImage>

#include <optional>

namespace qingli::ui {

class ExHostWindow;

class HostAnimations {
 public:
  explicit HostAnimations(ExHostWindow& host) : host_(host) {}
  HostAnimations(const HostAnimations&) = delete;
  HostAnimations& operator=(const HostAnimations&) = delete;

  // Effect 1 (fade), 3 to 6 (wipes) or 7 (zoom) over `durationMs`; none or 0 shows at once.
  void Show(std::optional<int> effect, int durationMs);
  // The effect played when the window closes: 0 none, 1 fade, 2 grow-then-shrink, 3 to 6 wipes, 7 shrink.
  void SetCloseEffect(int effect) { closeEffect_ = effect; }
  void PlayClose();
  // Keeps what a layered window shows now, to fade from.
  void KeepOldLook();
  // Fades in the new composition in five 50 ms steps, then presents it; the host stays frozen until then.
  void StartCrossFade();
  void Clear() { oldLook_ = QImage(); }

 private:
  void PlayShow(int effect, int durationMs);
  void CrossFadeStep();

  ExHostWindow& host_;
  int closeEffect_ = 0;
  QImage oldLook_;
  int crossFadeAlpha_ = 0;
};

}  // namespace qingli::ui
