// For tests that drive a window with real Qt input events (QTest) instead of messages.
#pragma once

#include "ui/platform/Types.h"

class QWindow;

namespace qingli::platform {

// The Qt window behind a platform window, nullptr for a dead one.
QWindow* QtWindowForTesting(Hwnd window);

}  // namespace qingli::platform
