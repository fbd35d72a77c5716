// A relay on 127.0.0.1 between a database client and the server, for tests that stand in the network path: it
// records the bytes that cross it, plays a man in the middle who strips the server's offer of TLS, or ends the
// client's TLS itself (showing a certificate of its choice) and opens its own TLS to the server, so that it reads
// the client's packets and can cut the connection at one of them.
//
// Each connection is relayed on a thread of its own; the relay's end joins them.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qingli::testing {

class WireRelay {
 public:
  enum class Tls {
    kPassThrough,  // the bytes pass as they are (TLS between the client and the server, when they agree on it)
    kStrip,        // the server's greeting reaches the client without its offer of TLS
    kTerminate,    // the client's TLS ends at the relay, which shows `certificate`; the relay's own TLS to the server
  };
  // What becomes of a packet the client sent.
  enum class Verdict {
    kPass,
    kCutBeforeServer,  // the connection ends; the packet never reaches the server
    kCutAfterAnswer,   // the packet reaches the server, whose answer is dropped; then the connection ends
  };
  struct Options {
    unsigned serverPort = 0;
    Tls tls = Tls::kPassThrough;
    std::string certificate = {};  // kTerminate: PEM files of the certificate the client is shown and of its key
    std::string key = {};
    // Asked for every whole packet the client sends where the relay can read it (kTerminate, or a connection
    // without TLS); from the connections' threads, one at a time.
    std::function<Verdict(std::string_view payload)> onClientPacket = {};
  };

  explicit WireRelay(Options options);
  ~WireRelay();
  WireRelay(const WireRelay&) = delete;
  WireRelay& operator=(const WireRelay&) = delete;

  int Port() const { return port_; }
  // Every byte that crossed between the clients and the relay, both ways, as it crossed (encrypted where it was).
  // Not kept under kTerminate.
  std::string Recording() const;

 private:
  struct Session;
  struct TlsContexts;
  void Accept();
  void Serve(int client, int server);
  void Record(std::string_view bytes);

  Options options_;
  std::unique_ptr<TlsContexts> contexts_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  mutable std::mutex mutex_;
  std::string recording_;
  std::mutex hookMutex_;
  std::vector<std::thread> sessions_;  // touched by the accepting thread only, and after it ends
  std::thread acceptor_;
};

// The certificate and key files the server on 127.0.0.1:`port` serves (@@ssl_cert, @@ssl_key): signed by the CA the
// client trusts and naming 127.0.0.1, what a relay that ends the client's TLS shows. Empty when it cannot be asked.
struct TlsFiles {
  std::string certificate;
  std::string key;
};
TlsFiles ServerTlsFiles(unsigned port);

}  // namespace qingli::testing
