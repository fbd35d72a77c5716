#include "app/AddressOpener.h"

#include <cctype>

#include "ui/platform/SystemServices.h"

namespace qingli {

bool IsWebAddress(std::string_view address) {
  const auto startsWith = [&](std::string_view prefix) {
    if (address.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
    }
    return true;
  };
  std::size_t hostStart = 0;
  if (startsWith("https://")) {
    hostStart = 8;
  } else if (startsWith("http://")) {
    hostStart = 7;
  } else {
    return false;
  }
  if (hostStart >= address.size()) return false;
  const char first = address[hostStart];
  if (first == '/' || first == '\\' || first == '?' || first == '#') return false;
  // Control characters and blanks never belong in an address; a browser given one may read it as two arguments.
  for (const char c : address) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

AddressOpener DesktopAddressOpener() {
  return [](const std::string& address) { return platform::OpenAddress(address); };
}

}  // namespace qingli
