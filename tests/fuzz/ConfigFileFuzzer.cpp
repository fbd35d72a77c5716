// config.conf under random files and values. The input is split at its first two 0xFF bytes into a file's text, an
// account and a password. Reading any text must not fail; writing the values into it must either refuse them (a
// line break) or give a text that reads back exactly those values, and that a second write leaves as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "app/SavedCredentials.h"

namespace {

using namespace qingli;

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string_view TakePart(std::string_view& rest) {
  const std::size_t end = rest.find('\xFF');
  const std::string_view part = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const std::string_view file = TakePart(rest);
  const SavedCredentials values{std::string(TakePart(rest)), std::string(TakePart(rest))};

  ParseCredentials(std::string_view(reinterpret_cast<const char*>(data), size));
  ParseCredentials(file);

  const std::optional<std::string> written = WithCredentials(file, values);
  const bool hasLineBreak = (values.account + values.password).find_first_of("\r\n") != std::string::npos;
  Check(written.has_value() != hasLineBreak);
  if (!written) return 0;
  const SavedCredentials read = ParseCredentials(*written);
  Check(read.account == values.account);
  Check(read.password == values.password);
  Check(WithCredentials(*written, values) == written);
  return 0;
}
