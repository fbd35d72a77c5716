/*
 * Runs a loopback HTTP server on a thread of its own. The constructor binds a free port and starts
 * Run, which polls the listener every 50 ms so that it notices stopping_, then either answers a
 * connection once and closes it, or, once stalled, keeps the connection open in held_ until the
 * destructor closes it. Serve and LastRequestLine share the status, body and last request line
 * with that thread under mutex_.
 */
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qingli::testing {

LocalHttpServer::LocalHttpServer() {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port; getsockname below reads back which one was chosen,
  // and Url and Port report it.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread(&LocalHttpServer::Run, this);
}

LocalHttpServer::~LocalHttpServer() {
  // Run checks stopping_ at least once per 50 ms poll timeout, so join returns without waiting for
  // another connection.
  stopping_ = true;
  thread_.join();
  for (const int client : held_) close(client);
  close(listener_);
}

void LocalHttpServer::Serve(int status, std::string body) {
  const std::lock_guard lock(mutex_);
  status_ = status;
  body_ = std::move(body);
}

void LocalHttpServer::Stall() { stalling_ = true; }

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LocalHttpServer::LastRequestLine() const {
  const std::lock_guard lock(mutex_);
  return lastRequestLine_;
}

void LocalHttpServer::Run() {
  while (!stopping_) {
    pollfd ready{listener_, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    const int client = accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    // A stalled connection is counted but never read or answered; held_ is touched only by this
    // thread until the join in the destructor.
    if (stalling_) {
      ++requests_;
      held_.push_back(client);
      continue;
    }
    Answer(client);
    close(client);
  }
}

void LocalHttpServer::Answer(int client) {
  std::string request;
  char buffer[1024];
  // Reads only until the blank line that ends the headers, so a request body is not read. A peer
  // that closes first gets no answer and is neither counted nor recorded.
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  std::string response;
  {
    const std::lock_guard lock(mutex_);
    lastRequestLine_ = request.substr(0, request.find("\r\n"));
    response = "HTTP/1.1 " + std::to_string(status_) + " Status\r\nContent-Type: text/html; charset=gb2312\r\n" +
               "Content-Length: " + std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
  }
  ++requests_;
  for (std::size_t sent = 0; sent < response.size();) {
    // MSG_NOSIGNAL makes send to a client that has gone fail here instead of raising SIGPIPE in
    // the test process.
    const ssize_t n = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace qingli::testing
