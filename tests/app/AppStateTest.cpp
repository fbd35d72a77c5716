/*
 * Checks the application record: a fresh one has no live labels or buttons in slots 1 to 100 and
 * no connections, Release empties its texts, and CreateAppState hands out one record for the whole
 * process, which App returns until ShutdownAppState.
 */
#include "app/AppState.h"

#include <gtest/gtest.h>

namespace qingli {
namespace {

TEST(AppState, StartsEmptyWithoutConnectionsOrElements) {
  AppState state;
  EXPECT_FALSE(state.Label(1).IsLive());
  EXPECT_FALSE(state.Button(100).IsLive());
  EXPECT_THROW(state.Label(101), std::out_of_range) << "slots count from 1 to 100";
  EXPECT_EQ(state.mainWindow, 0u);
  // Take gives access to the guarded main connection, and on a fresh record that connection tests
  // false.
  EXPECT_FALSE(*state.mainConnection.Take());
  EXPECT_FALSE(state.statisticsConnection);
  EXPECT_EQ(state.loggedIn, 0);
  EXPECT_TRUE(state.announcement.empty() && state.publishedVersion.empty() && state.currentAccount.empty());
}

TEST(AppState, ReleaseEmptiesTheTexts) {
  AppState state;
  state.announcement = std::string("a");
  state.coinBalance = std::string("41");
  state.Release();
  EXPECT_EQ(state.announcement, "");
  EXPECT_EQ(state.coinBalance, "");
}

TEST(AppState, TheProcessHasOneRecordUntilShutdown) {
  AppState& first = CreateAppState();
  first.programVersion = "1.5";
  // A second CreateAppState returns the same object, so the version set through the first
  // reference is read back through App.
  EXPECT_EQ(&CreateAppState(), &first);
  EXPECT_EQ(&App(), &first);
  EXPECT_EQ(App().programVersion, "1.5");
  ShutdownAppState();
  ShutdownAppState();  // a second shutdown does nothing
}

}  // namespace
}  // namespace qingli
