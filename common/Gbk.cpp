/*
 * Converts text between GBK, UTF-8 and UTF-16 with iconv. Every public conversion goes through
 * Convert, which takes a per-thread cached descriptor from Converter, doubles its output buffer
 * whenever iconv reports it full, and on a sequence it cannot convert either fails or writes a
 * replacement and steps over the bytes counted by the given UnitLength function. The lenient
 * functions pass a replacement, so Convert never returns nullopt for them and they dereference its
 * result directly. IsUtf8 validates UTF-8 separately and guards the exact UTF-8 conversion.
 */
#include "common/Gbk.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace qingli {
namespace {

constexpr const char* kGbk = "GBK";
constexpr const char* kUtf8 = "UTF-8";
// UTF-16 is taken in native byte order, so the converted bytes can be copied straight into
// char16_t units.
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// How many input bytes one unconvertible character takes, so that conversion can step over it.
using UnitLength = std::size_t (*)(std::string_view rest);

// For GBK input, a bad sequence is skipped one byte at a time, so each bad byte yields one
// replacement.
std::size_t OneByte(std::string_view) { return 1; }

// Steps one UTF-16 unit, or two when a high surrogate has a following unit. With 0xD83D followed
// by two more bytes, it steps 4; with fewer than 2 bytes left, it steps over them all.
std::size_t Utf16Unit(std::string_view rest) {
  if (rest.size() < 2) return rest.size();
  char16_t unit = 0;
  std::memcpy(&unit, rest.data(), 2);
  const bool highSurrogate = unit >= 0xD800 && unit <= 0xDBFF;
  return highSurrogate && rest.size() >= 4 ? 4 : 2;
}

// Takes the length from the lead byte but counts only the continuation bytes actually present. For
// E4 41 the length is 3, but 41 is no continuation, so it steps 1 byte and 'A' is converted next.
std::size_t Utf8Unit(std::string_view rest) {
  const auto lead = static_cast<unsigned char>(rest.front());
  std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t valid = 1;
  while (valid < length && valid < rest.size() && (static_cast<unsigned char>(rest[valid]) & 0xC0) == 0x80) ++valid;
  return valid;
}

// Owns one iconv descriptor. iconv_open signals failure with (iconv_t)-1, which Valid checks, and
// only a valid descriptor is closed; copying is deleted so that it is closed once.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (Valid()) iconv_close(handle_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return handle_; }

 private:
  iconv_t handle_;
};

// The thread's converter between two of the encodings above, opened once: opening one costs more than converting
// a line.
const Iconv& Converter(const char* to, const char* from) {
  struct Entry {
    const char* to;
    const char* from;
    std::unique_ptr<Iconv> converter;
  };
  // Entries are matched by the strings' contents and never removed; each Iconv lives on the heap,
  // so a returned reference stays valid when the vector grows.
  thread_local std::vector<Entry> converters;
  for (const Entry& entry : converters) {
    if (std::strcmp(entry.to, to) == 0 && std::strcmp(entry.from, from) == 0) return *entry.converter;
  }
  converters.push_back({to, from, std::make_unique<Iconv>(to, from)});
  return *converters.back().converter;
}

// Converts `input` between two encodings. A character that cannot be converted becomes `replacement`; without a
// replacement the whole conversion fails instead.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view input,
                                   std::optional<std::string_view> replacement, UnitLength unitLength) {
  std::string output;
  // Empty input gives empty output without opening a converter.
  if (input.empty()) return output;
  const Iconv& converter = Converter(to, from);
  // A converter that cannot be opened gives empty text to the lenient callers and nullopt to the
  // exact ones.
  if (!converter.Valid()) return replacement ? std::optional<std::string>(output) : std::nullopt;
  iconv(converter.Get(), nullptr, nullptr, nullptr, nullptr);  // back to the initial state

  // Starts at twice the input plus 16 bytes. GBK's one-byte ASCII becomes 2 bytes of UTF-16 and
  // its two-byte characters become 3 bytes of UTF-8, both within this; E2BIG grows it otherwise.
  output.resize(input.size() * 2 + 16);
  std::size_t written = 0;
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    char* out = output.data() + written;
    std::size_t outLeft = output.size() - written;
    const std::size_t result = iconv(converter.Get(), &in, &inLeft, &out, &outLeft);
    // `written` is recomputed from what is left, and `out` is rebuilt from data() each round, so
    // both stay right after a resize moves the buffer.
    written = output.size() - outLeft;
    // A result other than -1 means all the input has been consumed.
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) {
      output.resize(output.size() * 2);
      continue;
    }
    // EILSEQ or EINVAL: a character that has no form in the target, or an unfinished one at the end.
    if (!replacement) return std::nullopt;
    // The buffer grows when the replacement would not fit in the space left.
    if (output.size() - written < replacement->size()) output.resize(output.size() * 2 + replacement->size());
    std::memcpy(output.data() + written, replacement->data(), replacement->size());
    written += replacement->size();
    // The step is capped at what is left, so it never moves past the input's end.
    const std::size_t skip = std::min(inLeft, unitLength(std::string_view(in, inLeft)));
    in += skip;
    inLeft -= skip;
  }
  output.resize(written);
  return output;
}

std::string_view AsBytes(std::u16string_view wide) {
  return {reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(char16_t)};
}

std::string Utf16Replacement() {
  const char16_t replacement = u'\uFFFD';
  return std::string(reinterpret_cast<const char*>(&replacement), sizeof replacement);
}

}  // namespace

std::u16string ToWide(std::string_view gbk) {
  const std::string bytes = *Convert(kUtf16, kGbk, gbk, Utf16Replacement(), OneByte);
  // The converter writes whole 2-byte units, so the byte count halves exactly into char16_t units.
  std::u16string wide(bytes.size() / 2, u'\0');
  std::memcpy(wide.data(), bytes.data(), wide.size() * 2);
  return wide;
}

std::string ToNarrow(std::u16string_view wide) { return *Convert(kGbk, kUtf16, AsBytes(wide), "?", Utf16Unit); }

std::optional<std::string> ToGbkExactly(std::u16string_view wide) {
  return Convert(kGbk, kUtf16, AsBytes(wide), std::nullopt, Utf16Unit);
}

std::string Gbk(std::string_view utf8) { return *Convert(kGbk, kUtf8, utf8, "?", Utf8Unit); }

std::optional<std::string> Utf8ToGbkExactly(std::string_view utf8) {
  // Malformed UTF-8 is refused by IsUtf8's rules before any conversion.
  if (!IsUtf8(utf8)) return std::nullopt;
  return Convert(kGbk, kUtf8, utf8, std::nullopt, Utf8Unit);
}

std::string GbkToUtf8(std::string_view gbk) { return *Convert(kUtf8, kGbk, gbk, "\xEF\xBF\xBD", OneByte); }

// Walks one sequence at a time. E0 80 80 fails because E0 needs a second byte of at least A0; ED
// A0 80 fails because ED caps it at 9F; C0 and C1 are rejected as leads. Empty text is UTF-8.
bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    // The range the second byte must fall in rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // A sequence cut off by the text's end is malformed.
    if (text.size() - at < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return false;
    }
    at += length;
  }
  return true;
}

}  // namespace qingli
