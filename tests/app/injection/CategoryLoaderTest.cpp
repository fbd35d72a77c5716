// Category loads against the private server: off the UI thread while it handles its messages, and of several loads
// asked for while one runs, only the newest shown.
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

// Name of the view that SetUp creates and TearDown drops. Its rows take long enough to read that a
// test can see the loader busy and can queue further loads behind it.
constexpr const char* kSlow = "t13_slow_category";

// One call of a Present callback: the label the test gave, the row count (or nullopt when the load
// failed), and whether the call ran on the application's main thread.
struct Presented {
  std::string table;
  std::optional<std::size_t> rows;
  bool onUiThread;
};

class CategoryLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The admin connection only builds and drops the view. The loader gets its own connection
    // through main.
    admin = testing::ConnectOrFail();
    ASSERT_TRUE(admin);
    // The 编程源码 rows, each taking 50 ms to read: a load that runs long enough to be waited for.
    ASSERT_TRUE(DbExecute(admin, JoinText("create or replace view ", kSlow,
                                          Gbk(" as select ID, 标题, 更新时间, 说明, "
                                              "地址 from 编程源码 where sleep(0.05)=0"))));
    main.Reset(testing::ConnectOrFail());
  }
  // Dropped even when a test failed; "create or replace" in SetUp also copes with a view left from
  // an earlier run.
  void TearDown() override { DbExecute(admin, JoinText("drop view if exists ", kSlow)); }

  // `table` is only a label to tell the recorded calls apart. Each call appends to presented and
  // compares the calling thread with the thread of QCoreApplication's instance.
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

TEST_F(CategoryLoaderTest, ALoadRunsWhileTheUiThreadHandlesMessagesAndPresentsOnIt) {
  testing::WindowProbe probe({0, 0, 50, 50});
  CategoryLoader loader(main);
  int ticks = 0;
  // Timer 1 fires every 20 ms. ticks only grows if the UI thread keeps dispatching messages while
  // Wait blocks.
  platform::SetTimer(probe.handle, 1, 20,
                     [&](platform::Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) { ++ticks; });
  loader.Load(kSlow, Recorder("slow"));
  EXPECT_TRUE(loader.Busy()) << "Load returns at once";
  loader.Wait();
  platform::KillTimer(probe.handle, 1);
  ASSERT_EQ(presented.size(), 1u);
  // 7 rows at 50 ms each make the 350 ms; at 20 ms per tick that allows about 17 ticks, so
  // requiring 5 leaves slack.
  EXPECT_EQ(presented[0].rows, 7u);
  EXPECT_TRUE(presented[0].onUiThread);
  EXPECT_GE(ticks, 5) << "the UI thread's timers ran while the load's 350 ms went by";
}

TEST_F(CategoryLoaderTest, OfLoadsAskedForWhileOneRunsOnlyTheNewestShows) {
  CategoryLoader loader(main);
  // The slow load is already running when the next two arrive. The notices load is replaced by the
  // tools load before it can start.
  loader.Load(kSlow, Recorder("slow"));
  loader.Load(Gbk("活动线报"), Recorder("notices"));
  loader.Load(Gbk("软件辅助"), Recorder("tools"));
  loader.Wait();
  ASSERT_EQ(presented.size(), 1u) << "the slow load was superseded, the notices never ran";
  EXPECT_EQ(presented[0].table, "tools");
  EXPECT_EQ(presented[0].rows, 6u);

  // After Wait the loader is idle, so this load runs instead of being dropped.
  loader.Load(Gbk("活动线报"), Recorder("notices"));
  loader.Wait();
  ASSERT_EQ(presented.size(), 2u) << "the loader takes loads again once idle";
  EXPECT_EQ(presented[1].table, "notices");
}

TEST_F(CategoryLoaderTest, AFailedLoadPresentsNothing) {
  CategoryLoader loader(main);
  // The table does not exist: Present is still called once, with nullopt rather than an empty row
  // set.
  loader.Load("t13_no_such_table", Recorder("missing"));
  loader.Wait();
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_FALSE(presented[0].rows);
}

}  // namespace
}  // namespace qingli
