#include "tests/support/WireRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "db/Database.h"

namespace qingli::testing {
namespace {

constexpr unsigned kClientSsl = 0x0800;      // CLIENT_SSL: the greeting offers TLS, a client's request asks for it
constexpr std::size_t kSslRequestSize = 32;  // a client's request for TLS: capabilities, packet size, charset, filler
constexpr int kAnswerWaitMs = 5000;
constexpr int kPollMs = 50;
constexpr long kNothingYet = -2;  // TLS read a record that carried no data (a session ticket)

int Listen(int& port) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port = ntohs(address.sin_port);
  return listener;
}

int ConnectTo(unsigned port) {
  const int server = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (server >= 0 && connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return server;
  if (server >= 0) close(server);
  return -1;
}

struct FreeContext {
  void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct FreeSsl {
  void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// One end of a relayed connection: a socket, with TLS over it once that has started.
struct Endpoint {
  int fd = -1;
  std::unique_ptr<SSL, FreeSsl> tls;

  // Ends without TLS's closing message, as a dropped network path does.
  ~Endpoint() {
    if (fd >= 0) close(fd);
  }
  // Bytes read (at most `size`); kNothingYet when TLS read only a record of its own; 0 or less otherwise at the end
  // or on a failure.
  long Read(char* buffer, std::size_t size) {
    if (!tls) return recv(fd, buffer, size, 0);
    const int n = SSL_read(tls.get(), buffer, static_cast<int>(size));
    if (n > 0) return n;
    const int error = SSL_get_error(tls.get(), n);
    return error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE ? kNothingYet : 0;
  }
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const long sent = tls ? SSL_write(tls.get(), bytes.data(), static_cast<int>(bytes.size()))
                            : send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }
  // Whether TLS holds bytes it has already read from the socket, which poll cannot see.
  bool Pending() const { return tls && SSL_has_pending(tls.get()) == 1; }
  // Waits up to `ms` for something to read.
  bool WaitReadable(int ms) const {
    if (Pending()) return true;
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, ms) > 0;
  }
};

// A packet: three bytes of payload length (little-endian), a sequence byte, the payload.
std::size_t PayloadSize(std::string_view header) {
  const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(header[i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16;
}

// The size of the whole packet at the start of `bytes`, or 0 while it has not all come.
std::size_t PacketSize(std::string_view bytes) {
  if (bytes.size() < 4) return 0;
  const std::size_t size = 4 + PayloadSize(bytes);
  return bytes.size() >= size ? size : 0;
}

// `size` bytes from a socket without TLS, or fewer when it ends first.
std::string ReadExactly(const Endpoint& from, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < size) {
    if (!from.WaitReadable(kAnswerWaitMs)) break;
    const ssize_t n = recv(from.fd, bytes.data() + got, size - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

unsigned LowCapabilities(std::string_view payload, std::size_t at) {
  if (payload.size() < at + 2) return 0;
  return static_cast<unsigned char>(payload[at]) | static_cast<unsigned>(static_cast<unsigned char>(payload[at + 1]))
                                                       << 8;
}

// The offset of the lower capability flags in a greeting's payload: protocol version, the server's version text
// with its NUL, the thread id, the first part of the scramble, a filler byte.
std::size_t GreetingCapabilitiesAt(std::string_view payload) {
  const std::size_t versionEnd = payload.find('\0', 1);
  return versionEnd == std::string_view::npos ? payload.size() : versionEnd + 1 + 4 + 8 + 1;
}

}  // namespace

struct WireRelay::TlsContexts {
  std::unique_ptr<SSL_CTX, FreeContext> towardClient;  // the relay as the server the client sees
  std::unique_ptr<SSL_CTX, FreeContext> towardServer;  // the relay as a client of the real server
};

WireRelay::WireRelay(Options options) : options_(std::move(options)) {
  if (options_.tls == Tls::kTerminate) {
    contexts_ = std::make_unique<TlsContexts>();
    contexts_->towardClient.reset(SSL_CTX_new(TLS_server_method()));
    contexts_->towardServer.reset(SSL_CTX_new(TLS_client_method()));
    if (!contexts_->towardClient || !contexts_->towardServer ||
        SSL_CTX_use_certificate_chain_file(contexts_->towardClient.get(), options_.certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(contexts_->towardClient.get(), options_.key.c_str(), SSL_FILETYPE_PEM) != 1) {
      throw std::runtime_error("the relay cannot use the certificate " + options_.certificate);
    }
    // The relay stands in for the network path in a test; whom it reaches is the test's own server.
    SSL_CTX_set_verify(contexts_->towardServer.get(), SSL_VERIFY_NONE, nullptr);
    // A read that finds only a record of TLS's own (TLS 1.3 sends session tickets after the handshake) returns
    // rather than waiting for data that poll did not promise.
    SSL_CTX_clear_mode(contexts_->towardClient.get(), SSL_MODE_AUTO_RETRY);
    SSL_CTX_clear_mode(contexts_->towardServer.get(), SSL_MODE_AUTO_RETRY);
  }
  listener_ = Listen(port_);
  acceptor_ = std::thread(&WireRelay::Accept, this);
}

WireRelay::~WireRelay() {
  stopping_ = true;
  acceptor_.join();
  for (std::thread& session : sessions_) session.join();
  close(listener_);
}

std::string WireRelay::Recording() const {
  const std::lock_guard lock(mutex_);
  return recording_;
}

void WireRelay::Record(std::string_view bytes) {
  if (options_.tls == Tls::kTerminate) return;
  const std::lock_guard lock(mutex_);
  recording_.append(bytes);
}

void WireRelay::Accept() {
  while (!stopping_) {
    pollfd ready{listener_, POLLIN, 0};
    if (poll(&ready, 1, kPollMs) <= 0) continue;
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    const int server = ConnectTo(options_.serverPort);
    if (server < 0) {
      close(client);
      continue;
    }
    sessions_.emplace_back(&WireRelay::Serve, this, client, server);
  }
}

void WireRelay::Serve(int clientFd, int serverFd) {
  Endpoint client{clientFd, nullptr};
  Endpoint server{serverFd, nullptr};
  char buffer[16384];
  std::string fromClient;  // what the client sent that does not yet make a whole packet
  std::string fromServer;

  // Reads from `from` until `pending` holds a whole packet; its size, or 0 at the end.
  const auto readPacket = [&](Endpoint& from, std::string& pending) -> std::size_t {
    while (PacketSize(pending) == 0) {
      if (stopping_ || !from.WaitReadable(kPollMs)) {
        if (stopping_) return 0;
        continue;
      }
      const long n = from.Read(buffer, sizeof buffer);
      if (n <= 0) return 0;
      if (!from.tls) Record(std::string_view(buffer, static_cast<std::size_t>(n)));
      pending.append(buffer, static_cast<std::size_t>(n));
    }
    return PacketSize(pending);
  };
  const auto toClient = [&](std::string_view bytes) {
    if (!client.tls) Record(bytes);
    return client.Write(bytes);
  };

  bool readable = options_.tls == Tls::kTerminate;  // whether the client's packets can be read on this connection
  if (options_.tls != Tls::kPassThrough) {
    const std::size_t size = readPacket(server, fromServer);
    if (size == 0) return;
    std::string greeting = fromServer.substr(0, size);
    fromServer.erase(0, size);
    const std::size_t at = 4 + GreetingCapabilitiesAt(std::string_view(greeting).substr(4));
    const bool offersTls = LowCapabilities(greeting, at) & kClientSsl;
    if (options_.tls == Tls::kStrip && at + 1 < greeting.size()) {
      greeting[at + 1] = static_cast<char>(static_cast<unsigned char>(greeting[at + 1]) & ~(kClientSsl >> 8));
      readable = true;
    }
    if (!toClient(greeting)) return;
    if (options_.tls == Tls::kTerminate && offersTls) {
      // The client's first packet, and not a byte more: a request for TLS is followed at once by the client's side
      // of the handshake, which TLS must find on the socket.
      const std::string header = ReadExactly(client, 4);
      if (header.size() != 4) return;
      const std::string payload = ReadExactly(client, PayloadSize(header));
      Record(header);
      Record(payload);
      const bool asksTls = payload.size() == kSslRequestSize && (LowCapabilities(payload, 0) & kClientSsl);
      if (!server.Write(header + payload)) return;
      if (asksTls) {
        server.tls.reset(SSL_new(contexts_->towardServer.get()));
        client.tls.reset(SSL_new(contexts_->towardClient.get()));
        SSL_set_fd(server.tls.get(), server.fd);
        SSL_set_fd(client.tls.get(), client.fd);
        if (SSL_connect(server.tls.get()) != 1 || SSL_accept(client.tls.get()) != 1) {
          ERR_clear_error();
          return;
        }
      }
    }
  }
  if (!fromServer.empty() && !toClient(fromServer)) return;
  fromServer.clear();

  while (!stopping_) {
    const bool clientReady = client.Pending();
    const bool serverReady = server.Pending();
    pollfd ready[] = {{client.fd, POLLIN, 0}, {server.fd, POLLIN, 0}};
    if (!clientReady && !serverReady && poll(ready, 2, kPollMs) <= 0) continue;
    if (clientReady || ready[0].revents != 0) {
      const long n = client.Read(buffer, sizeof buffer);
      if (n == kNothingYet) continue;
      if (n <= 0) return;
      const std::string_view bytes(buffer, static_cast<std::size_t>(n));
      if (!client.tls) Record(bytes);
      if (!readable || !options_.onClientPacket) {
        if (!server.Write(bytes)) return;
      } else {
        fromClient.append(bytes);
        while (const std::size_t size = PacketSize(fromClient)) {
          Verdict verdict = Verdict::kPass;
          {
            const std::lock_guard lock(hookMutex_);
            verdict = options_.onClientPacket(std::string_view(fromClient).substr(4, size - 4));
          }
          if (verdict == Verdict::kCutBeforeServer) return;
          if (!server.Write(std::string_view(fromClient).substr(0, size))) return;
          if (verdict == Verdict::kCutAfterAnswer) {
            while (server.WaitReadable(kAnswerWaitMs) && server.Read(buffer, sizeof buffer) == kNothingYet) {
            }
            return;
          }
          fromClient.erase(0, size);
        }
      }
    }
    if (serverReady || ready[1].revents != 0) {
      const long n = server.Read(buffer, sizeof buffer);
      if (n == kNothingYet) continue;
      if (n <= 0 || !toClient(std::string_view(buffer, static_cast<std::size_t>(n)))) return;
    }
  }
}

TlsFiles ServerTlsFiles(unsigned port) {
  DbParams params = CompiledDbParams();
  params.host = "127.0.0.1";
  params.port = port;
  DbConnection connection = DbConnect(params);
  DbResult files = DbSelect(connection, "select @@ssl_cert, @@ssl_key");
  TlsFiles found;
  DbReadField(files, 0, found.certificate);
  DbReadField(files, 1, found.key);
  return found;
}

}  // namespace qingli::testing
