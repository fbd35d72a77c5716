// How the host plays a change of an element's look over its transition frames.
#pragma once

namespace qingli::ui {

// The old look leaves and the new one comes in: blended, or both moving the same way, the new one following the
// old one in from the opposite side. The numbers are the ones the element API has always taken.
enum class Transition : int {
  kCrossFade = 0,   // the new look blended in over the old one
  kSlideDown = 1,   // the old look moves down, the new one follows from above
  kSlideUp = 2,     // the old look moves up, the new one follows from below
  kSlideRight = 3,  // the old look moves right, the new one follows from the left
  kSlideLeft = 4,   // the old look moves left, the new one follows from the right; any other number plays this
};

// A change of an element's look to be played: how, in how many frames, how far apart.
struct TransitionRequest {
  int style = static_cast<int>(Transition::kCrossFade);  // a Transition's number
  int frames = 5;
  int interval = 60;  // ms between frames

  Transition Style() const { return static_cast<Transition>(style); }
};

}  // namespace qingli::ui
