// A relay on 127.0.0.1 between a client and the database server that cuts the connection at a chosen statement,
// as a dropped network path does to a statement in flight: before the statement reaches the server, or after the
// server has run it and answered, with the answer lost. Connections are relayed one after the other and side by
// side. The client's TLS ends at the relay, which shows the server's own certificate (so the client's check of it
// passes) and opens TLS to the server in turn; uncompressed connections only.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "tests/support/WireRelay.h"

namespace qingli::testing {

class StatementCutter {
 public:
  enum class Cut {
    kBeforeServer,  // the statement never reaches the server
    kAfterAnswer,   // the server runs the statement and answers; the answer never reaches the client
  };

  explicit StatementCutter(unsigned serverPort);
  StatementCutter(const StatementCutter&) = delete;
  StatementCutter& operator=(const StatementCutter&) = delete;

  int Port() const { return relay_->Port(); }
  // The next statement whose text begins with `prefix` (ASCII letters in any case) is cut as `how` says; the
  // statements before it pass.
  void CutAt(std::string prefix, Cut how);
  // From now on every `nth` statement beginning with `prefix` is cut, by turns after the server's answer and before
  // the server.
  void CutEvery(std::string prefix, int nth);
  // Whether the cut asked for has happened.
  bool HasCut() const { return cut_; }

 private:
  WireRelay::Verdict Judge(std::string_view payload);

  std::atomic<bool> cut_ = false;
  std::mutex mutex_;
  std::string prefix_;  // empty: nothing to cut
  Cut how_ = Cut::kBeforeServer;
  int every_ = 0;                   // 0: cut once
  int seen_ = 0;                    // matching statements since the last cut
  std::optional<WireRelay> relay_;  // last, so that it ends before what its threads use
};

}  // namespace qingli::testing
