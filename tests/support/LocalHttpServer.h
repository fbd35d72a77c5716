// A small HTTP server on 127.0.0.1 for tests: answers every GET with one configured page, or accepts requests
// and never answers them.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qingli::testing {

class LocalHttpServer {
 public:
  LocalHttpServer();
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  // The page served from now on.
  void Serve(int status, std::string body);
  // From now on requests are accepted and read, and their connections held open without an answer until the
  // server goes.
  void Stall();

  // http://127.0.0.1:<port><path>
  std::string Url(const std::string& path) const;
  int Port() const { return port_; }
  int Requests() const { return requests_; }
  // The request line of the last request ("GET /ic.asp HTTP/1.1").
  std::string LastRequestLine() const;

 private:
  void Run();
  void Answer(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> requests_ = 0;
  std::atomic<bool> stalling_ = false;
  std::vector<int> held_;  // connections of stalled requests; the server's thread only
  mutable std::mutex mutex_;
  int status_ = 200;
  std::string body_;
  std::string lastRequestLine_;
  std::thread thread_;
};

}  // namespace qingli::testing
