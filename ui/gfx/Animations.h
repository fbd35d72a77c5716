// The frames of a host window's show and close animations, made from the composed window image. The host draws
// each frame, presents it, pauses and processes messages; these functions only make the pictures.
//
// Effects: 1 fade; wipes (show: 3 from the left, 4 from the right, 5 from the top, any other from the bottom;
// close: 3 and 4 horizontal, 5, 6 and any other vertical) with a 100-pixel band whose alpha falls linearly
// beyond the visible part; 7 zoom (show: in, close: shrink); close 2 grows then shrinks.
#pragma once

#include <QImage>

namespace qingli::ui {

inline constexpr int kShowAnimationFrames = 10;

// Frame i (1..10) of the show animation, the size of `composition`: drawn with constant alpha 25 x (i - 1).
QImage ShowAnimationFrame(const QImage& composition, int effect, int i);
// Milliseconds to wait after frame i.
int ShowAnimationPause(int effect, int durationMs, int i);

class CloseAnimation {
 public:
  // `window` is the composed window; effect 0 means no animation (no steps).
  CloseAnimation(const QImage& window, int effect);

  // 20 for grow-then-shrink, 15 for the others.
  int Steps() const;
  // Frame i (1..Steps()), the size of the window: alpha 255 - 17 x i (255 - 12 x i when growing then
  // shrinking), so the last frame of a fade is fully transparent.
  QImage Frame(int i) const;
  // Milliseconds to wait after frame i.
  int Pause(int i) const;

 private:
  QImage window_;
  int effect_;
};

}  // namespace qingli::ui
