// What the record's release is for: the elements on the main window are destroyed with the window, and the record
// stays usable afterwards.
#include "app/AppState.h"

#include <gtest/gtest.h>

#include "tests/support/HostFixture.h"
#include "ui/platform/Window.h"

namespace qingli {
namespace {

class AppStateTest : public ::testing::Test {
 protected:
  // The main window with its host and, like the composed start page, labels and buttons on it.
  void Compose(AppState& state) {
    state.mainWindow = ui::CreateFrameworkWindow({.x = 50, .y = 50, .width = 494, .height = 441});
    ASSERT_NE(state.mainWindow, 0u);
    ui::HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    ASSERT_EQ(state.host.Create(state.mainWindow, options), 1);
    for (int slot : {1, 2, 3, 4})
      ASSERT_NE(state.Label(slot).Create(state.mainWindow, 5, 20 * slot, 100, 20, "l"), ui::ElementHandle());
    for (int slot = 1; slot <= 7; ++slot) {
      ASSERT_NE(state.Button(slot).Create(state.mainWindow, 10 * slot, 300, 50, 30, "b"), ui::ElementHandle());
    }
  }
};

TEST_F(AppStateTest, ReleaseDestroysTheLiveElementsAndTheMainWindow) {
  AppState state;
  Compose(state);
  const platform::Hwnd window = state.mainWindow;
  ASSERT_TRUE(state.Label(1).IsLive() && state.Button(7).IsLive());
  state.announcement = std::string("a");  // (a literal trips GCC 12's -Wrestrict at -O3)
  state.coinBalance = std::string("41");

  state.Release();

  for (int slot : {1, 2, 3, 4}) EXPECT_FALSE(state.Label(slot).IsLive()) << "label " << slot;
  for (int slot = 1; slot <= 7; ++slot) EXPECT_FALSE(state.Button(slot).IsLive()) << "button " << slot;
  EXPECT_FALSE(platform::IsWindow(window));
  EXPECT_EQ(state.mainWindow, 0u);
  EXPECT_TRUE(state.announcement.empty() && state.coinBalance.empty());
  EXPECT_FALSE(*state.mainConnection.Take());
  EXPECT_FALSE(state.statisticsConnection);
}

TEST_F(AppStateTest, TheRecordStaysUsableAfterRelease) {
  AppState state;
  Compose(state);
  state.Release();
  state.Release();  // a second release finds nothing to do
  Compose(state);
  EXPECT_TRUE(state.Label(1).IsLive());
  EXPECT_TRUE(state.Button(1).IsLive());
  state.Release();
  EXPECT_FALSE(state.Label(1).IsLive());
}

TEST_F(AppStateTest, ElementsThatOutliveTheirWindowAreReleasedToo) {
  // The window may already be gone (closed by the member) when the record is released.
  AppState state;
  Compose(state);
  platform::DestroyWindow(state.mainWindow);
  state.Release();
  EXPECT_FALSE(state.Label(1).IsLive());
  EXPECT_FALSE(state.Button(1).IsLive());
}

TEST_F(AppStateTest, ReleaseDestroysEachElementItselfNotOnlyThroughTheWindow) {
  // Elements on a window other than the main window go only because the record destroys them one by one.
  AppState state;
  const platform::Hwnd other = ui::CreateFrameworkWindow({.x = 50, .y = 50, .width = 300, .height = 200});
  ui::ExHostWindow otherHost;
  ui::HostOptions options;
  options.backgroundColour = 0xFFFFFF;
  ASSERT_EQ(otherHost.Create(other, options), 1);
  ASSERT_NE(state.Label(2).Create(other, 5, 5, 100, 20, "l"), ui::ElementHandle());
  ASSERT_NE(state.Button(6).Create(other, 5, 50, 50, 30, "b"), ui::ElementHandle());

  state.Release();

  EXPECT_FALSE(state.Label(2).IsLive());
  EXPECT_FALSE(state.Button(6).IsLive());
  EXPECT_TRUE(platform::IsWindow(other)) << "a window that is not the main window is not the record's";
  platform::DestroyWindow(other);
}

TEST(AppStateRecord, TheProcessHasOneRecordUntilShutdown) {
  AppState& first = CreateAppState();
  first.programVersion = "1.5";
  EXPECT_EQ(&CreateAppState(), &first);
  EXPECT_EQ(&App(), &first);
  EXPECT_EQ(App().programVersion, "1.5");
  ShutdownAppState();
  ShutdownAppState();  // a second shutdown does nothing
}

}  // namespace
}  // namespace qingli
