/*
 * Builds a WireRelay that ends the client's TLS with the server's own certificate and key and
 * hands each client packet to Judge, which decides under mutex_ whether it passes or the
 * connection is cut. CutAt and CutEvery set the rule that Judge reads and may be called while
 * connections are being relayed.
 */
#include "tests/support/StatementCutter.h"

#include <cctype>
#include <stdexcept>

namespace qingli::testing {
namespace {

constexpr unsigned char kQueryCommand = 0x03;  // COM_QUERY: the statement's text follows

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

StatementCutter::StatementCutter(unsigned serverPort) {
  const TlsFiles files = ServerTlsFiles(serverPort);
  if (files.certificate.empty() || files.key.empty()) {
    throw std::runtime_error("the server on the cutter's port names no certificate of its own");
  }
  relay_.emplace(WireRelay::Options{
      .serverPort = serverPort,
      .tls = WireRelay::Tls::kTerminate,
      .certificate = files.certificate,
      .key = files.key,
      .onClientPacket = [this](std::string_view payload) { return Judge(payload); },
  });
}

void StatementCutter::CutAt(std::string prefix, Cut how) {
  const std::lock_guard lock(mutex_);
  prefix_ = std::move(prefix);
  how_ = how;
  every_ = 0;
  cut_ = false;
}

void StatementCutter::CutEvery(std::string prefix, int nth) {
  const std::lock_guard lock(mutex_);
  prefix_ = std::move(prefix);
  how_ = Cut::kAfterAnswer;
  every_ = nth;
  seen_ = 0;
  cut_ = false;
}

WireRelay::Verdict StatementCutter::Judge(std::string_view payload) {
  const std::lock_guard lock(mutex_);
  // Only query packets can match; the prefix is compared with the text after the command byte, and
  // every other command passes.
  bool cutHere = !prefix_.empty() && !payload.empty() && static_cast<unsigned char>(payload[0]) == kQueryCommand &&
                 StartsWithIgnoringCase(payload.substr(1), prefix_);
  // With nth = 3, the 3rd, 6th and 9th matching statements since CutEvery are cut and the others
  // pass.
  if (cutHere && every_ > 0) cutHere = ++seen_ % every_ == 0;
  if (!cutHere) return WireRelay::Verdict::kPass;
  const Cut how = how_;
  if (every_ > 0) {
    // Repeated cuts alternate, starting after the answer as CutEvery sets, so the server keeps
    // every other cut statement.
    how_ = how_ == Cut::kAfterAnswer ? Cut::kBeforeServer : Cut::kAfterAnswer;
  } else {
    // A single cut clears the prefix, so later matching statements pass until the next CutAt.
    prefix_.clear();
  }
  cut_ = true;
  return how == Cut::kAfterAnswer ? WireRelay::Verdict::kCutAfterAnswer : WireRelay::Verdict::kCutBeforeServer;
}

}  // namespace qingli::testing
