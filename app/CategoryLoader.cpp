#include "app/CategoryLoader.h"

#include <chrono>

#include "ui/platform/MessageLoop.h"

namespace qingli {

CategoryLoader::~CategoryLoader() { Wait(); }

void CategoryLoader::StartOnThread(std::string table, Present present) {
  platform::AssertUiThread();
  Wait();
  ++requests_;
  running_ = true;
  worker_ = std::thread([this, table = std::move(table), present = std::move(present)] {
    std::optional<CategoryRows> rows;
    {
      const GuardedConnection::Hold connection = connection_.Take();
      rows = FetchCategory(*connection, table);
    }
    // The connection is free again before the UI thread is asked for anything.
    platform::OnUiThread([&] { present(std::move(rows)); });
    running_ = false;
  });
}

std::size_t CategoryLoader::LoadNow(const std::string& table, const Present& present) {
  platform::AssertUiThread();
  const unsigned ticket = ++requests_;
  Wait();
  if (ticket != requests_) return 0;
  std::optional<CategoryRows> rows;
  {
    const GuardedConnection::Hold connection = connection_.Take();
    rows = FetchCategory(*connection, table);
  }
  const std::size_t count = rows ? rows->size() : 0;
  present(std::move(rows));
  return count;
}

void CategoryLoader::Wait() {
  while (running_) {
    platform::ProcessPendingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (worker_.joinable()) worker_.join();
}

}  // namespace qingli
