// The IP-echo page's address under random pages: an address found is a dotted address that stands between '[' and
// ']' in the page, and a page that is just a bracketed dotted address gives exactly that address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/IpEchoPage.h"
#include "common/Text.h"

namespace {

using namespace qingli;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Dotted addresses by another route: split at the dots, each part one to three digits of at most 255.
bool Dotted(std::string_view text) {
  int parts = 0;
  while (true) {
    const std::size_t dot = text.find('.');
    const std::string_view part = text.substr(0, dot);
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (const char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) return parts == 4;
    text.remove_prefix(dot + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  Check(IsDottedAddress(page) == Dotted(page));
  if (const std::optional<std::string> address = AddressOnIpEchoPage(page)) {
    Check(Dotted(*address));
    Check(page.find("[" + *address + "]") != std::string_view::npos);
  }
  if (Dotted(page)) Check(AddressOnIpEchoPage("IP: [" + std::string(page) + "]") == std::string(page));

  const std::string between = ExtractBetween(page, "[", "]");
  Check(between.empty() || page.find("[" + between + "]") != std::string_view::npos);
  return 0;
}
