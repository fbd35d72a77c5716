#include "app/IpEchoPage.h"

#include "common/Gbk.h"
#include "common/Text.h"

namespace qingli {
namespace {

std::string BytesBetween(std::string_view text, char start, char end) {
  const std::size_t open = text.find(start);
  if (open == std::string_view::npos) return {};
  const std::size_t close = text.find(end, open + 1);
  if (close == std::string_view::npos) return {};
  return std::string(text.substr(open + 1, close - open - 1));
}

}  // namespace

std::optional<std::string> AddressOnIpEchoPage(std::string_view page) {
  // Every byte of a UTF-8 character beyond ASCII is 0x80 or above, so there the brackets are found byte by byte;
  // walking such a page in GBK steps would pair a byte with the '[' after it. A GBK character's second byte may
  // be '[' or ']' (0x5B, 0x5D), so a page that is not UTF-8 is searched a GBK character at a time.
  const std::string found = IsUtf8(page) ? BytesBetween(page, '[', ']') : ExtractBetween(page, "[", "]");
  if (!IsDottedAddress(found)) return std::nullopt;
  return found;
}

bool IsDottedAddress(std::string_view text) {
  int parts = 0;
  std::size_t at = 0;
  while (true) {
    std::size_t digits = 0;
    int value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 4) {
      value = value * 10 + (text[at++] - '0');
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255) return false;
    if (++parts == 4) return at == text.size();
    if (at >= text.size() || text[at++] != '.') return false;
  }
}

}  // namespace qingli
