// The private database server's process, for tests that pause it (SIGSTOP) as a stalled server or a dropped
// network path would look to the client. A paused server is resumed when the object goes, also after a failed
// assertion.
#pragma once

#include <signal.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "db/Database.h"

namespace qingli::testing {

class DbServerProcess {
 public:
  // Finds the server that `connection` reaches through the pid file it reports; only a MariaDB server process
  // running on this machine qualifies.
  explicit DbServerProcess(DbConnection& connection) {
    std::string pidFile;
    if (!DbReadField(DbSelect(connection, "select @@pid_file"), 0, pidFile)) return;
    pid_t pid = 0;
    if (!(std::ifstream(pidFile) >> pid) || pid <= 0) return;
    std::string name;
    std::ifstream("/proc/" + std::to_string(pid) + "/comm") >> name;
    if (name == "mariadbd" || name == "mysqld") pid_ = pid;
  }
  ~DbServerProcess() { Resume(); }
  DbServerProcess(const DbServerProcess&) = delete;
  DbServerProcess& operator=(const DbServerProcess&) = delete;

  bool Found() const { return pid_ > 0; }
  // Stops the server and returns once every one of its threads has stopped (a signal takes effect a moment after
  // it is sent).
  bool Pause() {
    paused_ = Found() && kill(pid_, SIGSTOP) == 0;
    for (int i = 0; paused_ && i < 400 && !AllThreadsStopped(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return paused_ && AllThreadsStopped();
  }
  void Resume() {
    if (paused_) kill(pid_, SIGCONT);
    paused_ = false;
  }

 private:
  bool AllThreadsStopped() const {
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid_) + "/task";
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      // The state is the field after the command name in parentheses: "12 (mariadbd) T ...".
      std::string stat;
      std::getline(std::ifstream(task.path() / "stat"), stat);
      const std::size_t close = stat.rfind(')');
      if (close == std::string::npos || close + 2 >= stat.size()) return false;
      const char state = stat[close + 2];
      if (state != 'T' && state != 't') return false;
    }
    return !error;
  }

  pid_t pid_ = 0;
  bool paused_ = false;
};

}  // namespace qingli::testing
