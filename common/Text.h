// Text helpers shared by every layer. Texts are GBK bytes: lengths and positions count bytes, comparisons are
// byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qingli {

namespace detail {
inline std::string_view AsText(std::string_view text) { return text; }
// An absent text (a null pointer) counts as empty.
inline std::string_view AsText(const char* text) { return text ? std::string_view(text) : std::string_view(); }
}  // namespace detail

// Joins any number of texts into a new one.
template <typename... Texts>
std::string JoinText(const Texts&... texts) {
  const std::array<std::string_view, sizeof...(Texts)> parts{detail::AsText(texts)...};
  std::size_t size = 0;
  for (std::string_view part : parts) size += part.size();
  std::string joined;
  joined.reserve(size);
  for (std::string_view part : parts) joined.append(part);
  return joined;
}

// Reads the integer at the start of a text: full-width digits and signs count as their ASCII forms, leading
// blanks are skipped, then an optional sign and the leading decimal digits give the value; 0 when there are
// none. Values beyond the range of int64_t saturate.
std::int64_t TextToNumber(std::string_view text);

// Plain decimal text of a number ("-12", "0", "42").
std::string NumberToText(std::int64_t number);

// Everything between the first `start` marker at or after byte position `from` (1-based) and the next `end`
// marker; the empty text when either is missing. "#引号" in a marker stands for a double quote. Markers match
// only at character boundaries, so a marker never matches the second byte of a double-byte character.
std::string ExtractBetween(std::string_view text, std::string_view start, std::string_view end, std::size_t from = 1,
                           bool caseInsensitive = false);

// Whether `byte` begins a double-byte GBK character.
constexpr bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// Length in bytes (1 or 2) of the GBK character that begins at `at` (< text.size()).
std::size_t GbkCharLength(std::string_view text, std::size_t at);

}  // namespace qingli
