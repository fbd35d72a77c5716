// The main of test binaries that need the platform (and with it the Qt application). Headless unless told
// otherwise: QT_QPA_PLATFORM defaults to offscreen, also when CTest lists the tests.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/platform/Platform.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  qingli::platform::Platform platform(argc, argv);
  return RUN_ALL_TESTS();
}
