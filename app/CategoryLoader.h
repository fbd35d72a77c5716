// Loads of a resource category for the list page, one at a time on the main connection. The first load runs on
// a thread of its own while the UI thread goes on; a load asked for while another runs waits for it, handling the
// UI thread's messages meanwhile: the running load hands its rows to the UI thread, and would wait for it forever
// if the UI thread blocked on it.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CategoryFetch.h"
#include "db/GuardedConnection.h"

namespace qingli {

class CategoryLoader {
 public:
  // Shows the rows of a load (nothing: the load failed), which it may keep; runs on the UI thread.
  using Present = std::function<void(std::optional<CategoryRows> rows)>;

  explicit CategoryLoader(GuardedConnection& connection) : connection_(connection) {}
  // Waits for a load in progress.
  ~CategoryLoader();
  CategoryLoader(const CategoryLoader&) = delete;
  CategoryLoader& operator=(const CategoryLoader&) = delete;

  // UI thread: fetches `table` on a thread of its own and presents its rows on the UI thread; returns at once. A
  // load already running is waited for first.
  void StartOnThread(std::string table, Present present);

  // UI thread: waits for a running load, then fetches and presents `table`. Answers the rows shown: 0 also when the
  // load failed, or when a newer load was asked for while this one waited (the newer one's rows show instead, and
  // this one presents nothing).
  std::size_t LoadNow(const std::string& table, const Present& present);

  // UI thread: returns once no load runs, handling messages meanwhile.
  void Wait();

 private:
  GuardedConnection& connection_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  unsigned requests_ = 0;
};

}  // namespace qingli
