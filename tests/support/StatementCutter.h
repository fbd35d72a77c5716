// A relay on 127.0.0.1 between a client and the database server that cuts the connection at a chosen statement,
// as a dropped network path does to a statement in flight: before the statement reaches the server, or after the
// server has run it and answered, with the answer lost. Connections are relayed one after the other and side by
// side; only plain (uncompressed, unencrypted) client connections are understood.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace qingli::testing {

class StatementCutter {
 public:
  enum class Cut {
    kBeforeServer,  // the statement never reaches the server
    kAfterAnswer,   // the server runs the statement and answers; the answer never reaches the client
  };

  explicit StatementCutter(unsigned serverPort);
  ~StatementCutter();
  StatementCutter(const StatementCutter&) = delete;
  StatementCutter& operator=(const StatementCutter&) = delete;

  int Port() const { return port_; }
  // The next statement whose text begins with `prefix` (ASCII letters in any case) is cut as `how` says; the
  // statements before it pass.
  void CutAt(std::string prefix, Cut how);
  // From now on every `nth` statement beginning with `prefix` is cut, by turns after the server's answer and before
  // the server.
  void CutEvery(std::string prefix, int nth);
  // Whether the cut asked for has happened.
  bool HasCut() const { return cut_; }

 private:
  struct Pair;
  void Run();
  // Relays what `pair`'s client sent; false once the pair is closed.
  bool FromClient(Pair& pair);

  unsigned serverPort_ = 0;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> cut_ = false;
  std::mutex mutex_;
  std::string prefix_;  // empty: nothing to cut
  Cut how_ = Cut::kBeforeServer;
  int every_ = 0;  // 0: cut once
  int seen_ = 0;   // matching statements since the last cut
  std::thread thread_;
};

}  // namespace qingli::testing
