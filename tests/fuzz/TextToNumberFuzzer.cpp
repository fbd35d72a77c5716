// TextToNumber and NumberToText under random bytes: no overflow (UBSan stops at one), a saturated value exactly when
// the digits leave the range, and every number's text reads back as that number.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "common/Text.h"

namespace {

using namespace qingli;

void Check(bool condition) {
  if (!condition) std::abort();
}

// The value of plain ASCII text (blanks, sign, digits) by another route: std::from_chars, saturated by hand.
void CompareWithFromChars(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::string_view(" \t\n\r\v\f").find(text[at]) != std::string_view::npos) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  const std::string digits = (negative ? "-" : "") + std::string(text.substr(at, end - at));
  std::int64_t expected = 0;
  if (end > at) {
    const auto [ptr, error] = std::from_chars(digits.data(), digits.data() + digits.size(), expected);
    if (error == std::errc::result_out_of_range) {
      expected = negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    Check(ptr == digits.data() + digits.size() || error == std::errc::result_out_of_range);
  }
  Check(TextToNumber(text) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::int64_t value = TextToNumber(text);
  Check(TextToNumber(NumberToText(value)) == value);

  // Blanks the GBK folding leaves alone, a sign and digits: the same value as from_chars gives.
  bool plain = true;
  for (const char c : text) {
    if (!(std::string_view(" \t\n\r\v\f").find(c) != std::string_view::npos || c == '+' || c == '-' ||
          (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) {
      plain = false;
    }
  }
  if (plain) CompareWithFromChars(text);

  if (size >= sizeof(std::int64_t)) {
    std::int64_t number = 0;
    std::memcpy(&number, data, sizeof number);
    Check(TextToNumber(NumberToText(number)) == number);
  }
  return 0;
}
