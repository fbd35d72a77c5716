// The background chooser: the small combo box beside the navigation row with which the member picks the main
// window's background picture, white, brown or green. The choice shows at once and is not kept: every start
// begins with white.
#pragma once

#include "app/AppState.h"

namespace qingli {

// Makes the chooser (combo box slot 1) on the main window, 白色 selected, and binds its handler. Called while the
// start page is composed, so it joins the element chain between the action buttons and the text lines.
void CreateBackgroundChooser(AppState& state);

// Gives the host the selected item's picture (re-applied when the same item is chosen again). Runs after every
// choice from the drop-down, however it was opened: by a press, or by Space or Enter on the focused chooser.
void ApplyChosenBackground(AppState& state);

}  // namespace qingli
