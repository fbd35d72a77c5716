// The GBK conversions under random bytes. The first byte picks what the rest is read as: GBK bytes, UTF-8 bytes or
// UTF-16 units. Whatever converts must convert back to what it came from, and nothing may read past its input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "common/Gbk.h"

namespace {

using namespace qingli;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool HasReplacement(std::u16string_view wide) { return wide.find(u'\uFFFD') != std::u16string_view::npos; }

// GBK bytes: every byte becomes at most one unit, and text that decodes cleanly survives both round trips.
void FromGbk(std::string_view gbk) {
  const std::u16string wide = ToWide(gbk);
  Check(wide.size() <= gbk.size());
  const std::string utf8 = GbkToUtf8(gbk);
  Check(IsUtf8(utf8));
  if (HasReplacement(wide)) return;
  const std::optional<std::string> back = ToGbkExactly(wide);
  Check(back.has_value() && *back == gbk);
  Check(ToNarrow(wide) == gbk);
  Check(Gbk(utf8) == gbk);
}

// UTF-8 bytes: what GBK can hold comes back unchanged.
void FromUtf8(std::string_view utf8) {
  if (!IsUtf8(utf8)) return;
  const std::string gbk = Gbk(utf8);
  // A GBK character's second byte is never '?', so equal counts mean that nothing was replaced.
  if (std::count(gbk.begin(), gbk.end(), '?') == std::count(utf8.begin(), utf8.end(), '?')) {
    Check(GbkToUtf8(gbk) == utf8);
  }
}

// UTF-16 units: ToGbkExactly refuses exactly what ToNarrow has to replace, and what it accepts converts back.
void FromUtf16(std::string_view bytes) {
  std::u16string wide(bytes.size() / 2, u'\0');
  std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
  const std::optional<std::string> exact = ToGbkExactly(wide);
  const std::string narrow = ToNarrow(wide);
  if (exact) {
    Check(*exact == narrow);
    Check(ToWide(*exact) == wide);
  } else {
    Check(narrow.find('?') != std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      FromGbk(rest);
      break;
    case 1:
      FromUtf8(rest);
      break;
    default:
      FromUtf16(rest);
      break;
  }
  return 0;
}
