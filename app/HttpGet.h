// One HTTP GET of a whole page into memory.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace qingli {

struct HttpTimeouts {
  std::chrono::milliseconds connect{3000};
  std::chrono::milliseconds total{5000};
};

// The body of the page at `url` as text up to its first NUL byte; nothing when the request failed or the server
// answered with an error status.
std::optional<std::string> HttpGet(const std::string& url, HttpTimeouts timeouts = {});

}  // namespace qingli
