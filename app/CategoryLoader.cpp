#include "app/CategoryLoader.h"

#include <chrono>

#include "ui/platform/MessageLoop.h"

namespace qingli {

CategoryLoader::~CategoryLoader() { Wait(); }

void CategoryLoader::Load(std::string table, Present present) {
  platform::AssertUiThread();
  {
    const std::lock_guard lock(mutex_);
    next_ = Request{++newest_, std::move(table), std::move(present)};
    if (running_) return;  // the running loop takes it next
    running_ = true;
  }
  if (worker_.joinable()) worker_.join();  // a loop that has ended, or is returning
  worker_ = std::thread([this] { Run(); });
}

void CategoryLoader::Run() {
  for (;;) {
    Request request;
    {
      const std::lock_guard lock(mutex_);
      if (!next_) {
        running_ = false;
        return;
      }
      request = std::move(*next_);
      next_.reset();
    }
    std::optional<CategoryRows> rows;
    {
      const GuardedConnection::Hold connection = connection_.Take();
      rows = FetchCategory(*connection, request.table);
    }
    // The connection is free again before the UI thread is asked for anything.
    platform::OnUiThread([&] {
      if (request.ticket == newest_) request.present(std::move(rows));
    });
  }
}

bool CategoryLoader::Busy() {
  const std::lock_guard lock(mutex_);
  return running_;
}

void CategoryLoader::Wait() {
  platform::AssertUiThread();
  while (Busy()) {
    platform::ProcessPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (worker_.joinable()) worker_.join();
}

}  // namespace qingli
