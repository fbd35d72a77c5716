// Loads of a resource category for the list page, one at a time on the main connection, on a thread of the
// loader's own while the UI thread goes on. Of the loads asked for while one runs, only the newest runs next; a
// load that a newer one has superseded by the time its rows come presents nothing, so the list ends up with the
// category the member chose last.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "app/CategoryFetch.h"
#include "db/GuardedConnection.h"

namespace qingli {

class CategoryLoader {
 public:
  // Shows the rows of a load (nothing: the load failed), which it may keep; runs on the UI thread.
  using Present = std::function<void(std::optional<CategoryRows> rows)>;

  explicit CategoryLoader(GuardedConnection& connection) : connection_(connection) {}
  // Waits for the loads asked for, handling messages meanwhile.
  ~CategoryLoader();
  CategoryLoader(const CategoryLoader&) = delete;
  CategoryLoader& operator=(const CategoryLoader&) = delete;

  // UI thread: fetches `table` on the loader's thread and presents its rows on the UI thread; returns at once.
  void Load(std::string table, Present present);
  // UI thread: a load runs or waits to.
  bool Busy();
  // UI thread: returns once no load runs or waits, handling messages meanwhile.
  void Wait();

 private:
  struct Request {
    unsigned ticket = 0;
    std::string table;
    Present present;
  };
  void Run();  // the loader's thread: the waiting loads, one after another

  GuardedConnection& connection_;
  unsigned newest_ = 0;  // UI thread: the ticket of the load asked for last
  std::mutex mutex_;
  std::optional<Request> next_;  // guarded by mutex_
  bool running_ = false;         // guarded by mutex_: Run has work or is about to end
  std::thread worker_;
};

}  // namespace qingli
