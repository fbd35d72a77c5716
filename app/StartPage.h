// The main window's elements as the client starts: the navigation row, the personal page's lines and two action
// buttons (hidden until a member opens the page), and the announcement line.
#pragma once

#include "app/AppState.h"

namespace qingli {

// Creates buttons 1 to 7 and labels 2 to 4 on the main window. The 青砾社区 button (slot 1) shows the community
// notice in the framework's message box over the main window, and changes no page.
void ComposeStartPage(AppState& state);

// Creates the announcement line, labels slot 1: "公告：" and the announcement, at (5, 408), 512 x 25.
void CreateAnnouncement(AppState& state);

}  // namespace qingli
