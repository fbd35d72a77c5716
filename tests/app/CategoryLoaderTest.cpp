// Category loads against the private server: the first on a thread of its own while the UI thread handles its
// messages, a later one waiting for it without blocking them, and the newest of several waiting loads winning.
#include "app/CategoryLoader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include "common/Gbk.h"
#include "common/Text.h"
#include "tests/support/DbTestSupport.h"
#include "tests/support/WindowProbe.h"
#include "ui/platform/MessageLoop.h"

namespace qingli {
namespace {

constexpr const char* kSlow = "t13_slow_category";

struct Presented {
  std::string table;
  std::optional<std::size_t> rows;
  bool onUiThread;
};

class CategoryLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    admin = testing::ConnectOrFail();
    ASSERT_TRUE(admin);
    // The 编程源码 rows, each taking 50 ms to read: a load that runs long enough to be waited for.
    ASSERT_TRUE(DbExecute(admin, JoinText("create or replace view ", kSlow,
                                          Gbk(" as select ID, 标题, 更新时间, 说明, "
                                              "地址 from 编程源码 where sleep(0.05)=0"))));
    main.Reset(testing::ConnectOrFail());
  }
  void TearDown() override { DbExecute(admin, JoinText("drop view if exists ", kSlow)); }

  CategoryLoader::Present Recorder(std::string table) {
    return [this, table](std::optional<CategoryRows> rows) {
      presented.push_back({table, rows ? std::optional(rows->size()) : std::nullopt,
                           QThread::currentThread() == QCoreApplication::instance()->thread()});
    };
  }

  DbConnection admin;
  GuardedConnection main;
  std::vector<Presented> presented;
};

TEST_F(CategoryLoaderTest, ALaterLoadWaitsForTheFirstWhileTheUiThreadHandlesMessages) {
  testing::WindowProbe probe({0, 0, 50, 50});
  CategoryLoader loader(main);
  loader.StartOnThread(kSlow, Recorder("slow"));
  int ticks = 0;
  platform::SetTimer(probe.handle, 1, 20,
                     [&](platform::Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) { ++ticks; });
  EXPECT_EQ(loader.LoadNow(Gbk("活动线报"), Recorder("notices")), 6u);
  platform::KillTimer(probe.handle, 1);
  ASSERT_EQ(presented.size(), 2u);
  EXPECT_EQ(presented[0].table, "slow");
  EXPECT_EQ(presented[0].rows, 7u);
  EXPECT_EQ(presented[1].table, "notices") << "the later load shows last";
  for (const Presented& p : presented) EXPECT_TRUE(p.onUiThread) << p.table;
  EXPECT_GE(ticks, 5) << "the UI thread's timers ran while the first load's 350 ms went by";
}

TEST_F(CategoryLoaderTest, OfLoadsAskedForWhileOneRunsTheNewestShows) {
  testing::WindowProbe probe({0, 0, 50, 50});
  CategoryLoader loader(main);
  loader.StartOnThread(kSlow, Recorder("slow"));
  std::size_t newest = 0;
  // A second click while the first waits: it arrives as a message handled inside the first one's wait.
  platform::SetTimer(probe.handle, 1, 30, [&](platform::Hwnd window, std::uint32_t, std::uintptr_t, std::uint64_t) {
    platform::KillTimer(window, 1);
    newest = loader.LoadNow(Gbk("软件辅助"), Recorder("tools"));
  });
  EXPECT_EQ(loader.LoadNow(Gbk("活动线报"), Recorder("notices")), 0u) << "superseded";
  EXPECT_EQ(newest, 6u);
  ASSERT_EQ(presented.size(), 2u);
  EXPECT_EQ(presented[0].table, "slow");
  EXPECT_EQ(presented[1].table, "tools");
}

TEST_F(CategoryLoaderTest, AFailedLoadPresentsNothingAndShowsNoRows) {
  CategoryLoader loader(main);
  loader.StartOnThread("t13_no_such_table", Recorder("missing"));
  loader.Wait();
  EXPECT_EQ(loader.LoadNow("t13_no_such_table", Recorder("missing again")), 0u);
  ASSERT_EQ(presented.size(), 2u);
  EXPECT_FALSE(presented[0].rows);
  EXPECT_FALSE(presented[1].rows);
}

}  // namespace
}  // namespace qingli
