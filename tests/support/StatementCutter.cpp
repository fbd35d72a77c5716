#include "tests/support/StatementCutter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <list>
#include <stdexcept>
#include <vector>

namespace qingli::testing {
namespace {

constexpr unsigned char kQueryCommand = 0x03;  // COM_QUERY: the statement's text follows
constexpr int kAnswerWaitMs = 5000;

int Listen(int& port) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 8) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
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

bool SendAll(int socket, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(socket, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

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

struct StatementCutter::Pair {
  int client = -1;
  int server = -1;
  std::string pending;  // what the client sent that does not yet make a whole packet
  bool open = true;
  void Close() {
    if (client >= 0) close(client);
    if (server >= 0) close(server);
    client = server = -1;
    open = false;
  }
};

StatementCutter::StatementCutter(unsigned serverPort) : serverPort_(serverPort) {
  listener_ = Listen(port_);
  thread_ = std::thread(&StatementCutter::Run, this);
}

StatementCutter::~StatementCutter() {
  stopping_ = true;
  thread_.join();
  close(listener_);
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

bool StatementCutter::FromClient(Pair& pair) {
  char buffer[16384];
  const ssize_t n = recv(pair.client, buffer, sizeof buffer, 0);
  if (n <= 0) return false;
  pair.pending.append(buffer, static_cast<std::size_t>(n));
  // A packet: three bytes of payload length (little-endian), a sequence byte, the payload.
  while (pair.pending.size() >= 4) {
    const auto byte = [&](std::size_t i) {
      return static_cast<std::size_t>(static_cast<unsigned char>(pair.pending[i]));
    };
    const std::size_t size = 4 + (byte(0) | byte(1) << 8 | byte(2) << 16);
    if (pair.pending.size() < size) break;
    const std::string_view payload = std::string_view(pair.pending).substr(4, size - 4);
    bool cutHere = false;
    Cut how = Cut::kBeforeServer;
    {
      const std::lock_guard lock(mutex_);
      cutHere = !prefix_.empty() && !payload.empty() && static_cast<unsigned char>(payload[0]) == kQueryCommand &&
                StartsWithIgnoringCase(payload.substr(1), prefix_);
      if (cutHere && every_ > 0) cutHere = ++seen_ % every_ == 0;
      how = how_;
      if (cutHere && every_ > 0) {
        how_ = how_ == Cut::kAfterAnswer ? Cut::kBeforeServer : Cut::kAfterAnswer;
      } else if (cutHere) {
        prefix_.clear();
      }
    }
    if (cutHere) {
      if (how == Cut::kAfterAnswer && SendAll(pair.server, pair.pending.data(), size)) {
        pollfd answer{pair.server, POLLIN, 0};
        if (poll(&answer, 1, kAnswerWaitMs) > 0) recv(pair.server, buffer, sizeof buffer, 0);
      }
      cut_ = true;
      return false;
    }
    if (!SendAll(pair.server, pair.pending.data(), size)) return false;
    pair.pending.erase(0, size);
  }
  return true;
}

void StatementCutter::Run() {
  std::list<Pair> pairs;
  while (!stopping_) {
    std::vector<pollfd> ready{{listener_, POLLIN, 0}};
    for (const Pair& pair : pairs) {
      ready.push_back({pair.client, POLLIN, 0});
      ready.push_back({pair.server, POLLIN, 0});
    }
    if (poll(ready.data(), ready.size(), 50) <= 0) continue;
    if (ready[0].revents & POLLIN) {
      const int client = accept(listener_, nullptr, nullptr);
      const int server = client >= 0 ? ConnectTo(serverPort_) : -1;
      if (server >= 0) {
        pairs.push_back({client, server, {}, true});
      } else if (client >= 0) {
        close(client);
      }
    }
    std::size_t i = 1;
    for (Pair& pair : pairs) {
      if (i + 1 >= ready.size()) break;
      const pollfd& fromClient = ready[i++];
      const pollfd& fromServer = ready[i++];
      if (fromClient.revents != 0 && !FromClient(pair)) {
        pair.Close();
        continue;
      }
      if (fromServer.revents != 0) {
        char buffer[16384];
        const ssize_t n = recv(pair.server, buffer, sizeof buffer, 0);
        if (n <= 0 || !SendAll(pair.client, buffer, static_cast<std::size_t>(n))) pair.Close();
      }
    }
    pairs.remove_if([](const Pair& pair) { return !pair.open; });
  }
  for (Pair& pair : pairs) pair.Close();
}

}  // namespace qingli::testing
