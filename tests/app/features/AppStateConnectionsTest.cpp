// Releasing the record closes both of its connections on the server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/AppState.h"
#include "tests/support/DbTestSupport.h"

namespace qingli {
namespace {

using testing::QueryOne;

std::string Sessions(DbConnection& admin, const std::string& id) {
  return QueryOne(admin, JoinText("select count(*) from information_schema.processlist where id=", id));
}

// Whether the server's session of this id has ended; a closed one may take a moment to leave the list.
bool SessionEnded(DbConnection& admin, const std::string& id) {
  for (int i = 0; i < 40; ++i) {
    if (Sessions(admin, id) == "0") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(AppStateConnections, ReleaseClosesBothConnections) {
  DbConnection admin = testing::ConnectOrFail();
  ASSERT_TRUE(admin);
  AppState state;
  state.mainConnection.Reset(DbConnect(CompiledDbParams()));
  state.statisticsConnection = DbConnect(CompiledDbParams());
  const std::string mainId = QueryOne(*state.mainConnection.Take(), "select connection_id()");
  const std::string statisticsId = QueryOne(state.statisticsConnection, "select connection_id()");
  ASSERT_NE(mainId, "<none>");
  ASSERT_NE(statisticsId, "<none>");
  ASSERT_EQ(Sessions(admin, mainId), "1");
  ASSERT_EQ(Sessions(admin, statisticsId), "1");

  state.Release();

  EXPECT_TRUE(SessionEnded(admin, mainId));
  EXPECT_TRUE(SessionEnded(admin, statisticsId));
}

}  // namespace
}  // namespace qingli
