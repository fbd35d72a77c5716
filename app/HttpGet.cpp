#include "app/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "common/RuntimeLibrary.h"

namespace qingli {
namespace {

// libcurl is opened at the first download rather than linked: with the two dozen libraries it links (TLS,
// Kerberos, LDAP, SSH ...) it would be loaded and relocated before the window's first frame, and the download
// only runs after it.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct CurlApi {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
};

std::optional<CurlApi> OpenCurl() {
  void* library = OpenRuntimeLibrary(kCurlLibrary);
  if (library == nullptr) return std::nullopt;
  CurlApi api;
  if (!FindSymbol(library, "curl_global_init", api.globalInit) ||
      !FindSymbol(library, "curl_easy_init", api.easyInit) ||
      !FindSymbol(library, "curl_easy_setopt", api.easySetopt) ||
      !FindSymbol(library, "curl_easy_perform", api.easyPerform) ||
      !FindSymbol(library, "curl_easy_cleanup", api.easyCleanup)) {
    return std::nullopt;
  }
  if (api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
  return api;
}

// The library's functions once it is open and initialised; nothing when it cannot be opened.
const CurlApi* Curl() {
  static const std::optional<CurlApi> api = OpenCurl();
  return api ? &*api : nullptr;
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

}  // namespace

std::optional<std::string> HttpGet(const std::string& url, HttpTimeouts timeouts) {
  const CurlApi* api = Curl();
  if (api == nullptr) return std::nullopt;
  const auto cleanup = [api](CURL* curl) { api->easyCleanup(curl); };
  const std::unique_ptr<CURL, decltype(cleanup)> curl(api->easyInit(), cleanup);
  if (!curl) return std::nullopt;
  std::string body;
  const auto set = [&](CURLoption option, auto value) { api->easySetopt(curl.get(), option, value); };
  set(CURLOPT_URL, url.c_str());
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 5L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_FAILONERROR, 1L);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.total.count()));
  set(CURLOPT_WRITEFUNCTION, &Append);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&body));
  if (api->easyPerform(curl.get()) != CURLE_OK) return std::nullopt;
  body.resize(std::min(body.size(), body.find('\0')));
  return body;
}

}  // namespace qingli
