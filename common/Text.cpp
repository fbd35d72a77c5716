/*
 * Reads numbers from GBK text and finds text between markers, stepping through the bytes so that
 * two-byte characters are never split. TextToNumber first folds full-width digits and signs to
 * ASCII, then reads leading blanks, an optional sign and digits, clamping at the int64 limits.
 * ExtractBetween turns each quote-mark token in its markers into a '"', finds the start marker and
 * then the end marker after it, and returns what lies between. Find walks with GbkCharLength, so a
 * match can begin only where a character begins.
 */
#include "common/Text.h"

#include <limits>

#include "common/Gbk.h"

namespace qingli {
namespace {

// ASCII whitespace only, independent of any locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Full-width digits and signs are the GBK characters A3B0..A3B9, A3AB and A3AD.
char FoldFullWidth(unsigned char lead, unsigned char trail) {
  // Returns 0 for any other pair, which the caller then copies unchanged; A3 B5 becomes '5'.
  if (lead != 0xA3) return 0;
  if (trail >= 0xB0 && trail <= 0xB9) return static_cast<char>('0' + (trail - 0xB0));
  if (trail == 0xAB) return '+';
  if (trail == 0xAD) return '-';
  return 0;
}

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesAt(std::string_view text, std::size_t at, std::string_view marker, bool caseInsensitive) {
  // Checking the remaining length first keeps every read inside `text`.
  if (text.size() - at < marker.size()) return false;
  for (std::size_t i = 0; i < marker.size(); ++i) {
    const char a = text[at + i];
    const char b = marker[i];
    if (caseInsensitive ? FoldCase(a) != FoldCase(b) : a != b) return false;
  }
  return true;
}

// First position at or after `from` where `marker` begins on a character boundary, or npos.
std::size_t Find(std::string_view text, std::string_view marker, std::size_t from, bool caseInsensitive) {
  // Walk from the start so that `from` never splits a character's bytes.
  std::size_t at = 0;
  while (at < from && at < text.size()) at += GbkCharLength(text, at);
  for (; at < text.size(); at += GbkCharLength(text, at)) {
    if (MatchesAt(text, at, marker, caseInsensitive)) return at;
  }
  // An empty marker matches at the first boundary reached, even at the very end of the text; a
  // non-empty one that is not found gives npos.
  return marker.empty() && at == text.size() ? at : std::string_view::npos;
}

std::string ReplaceQuoteMarks(std::string_view marker) {
  // Converted once and reused by every later call.
  static const std::string kQuoteMark = Gbk("#引号");
  std::string result;
  for (std::size_t at = 0; at < marker.size();) {
    if (marker.substr(at, kQuoteMark.size()) == kQuoteMark) {
      result += '"';
      at += kQuoteMark.size();
    } else {
      result += marker[at++];
    }
  }
  return result;
}

}  // namespace

std::int64_t TextToNumber(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // A lead byte with a trail after it is handled as a pair, so the full-width "１２" folds to
    // "12"; a lone lead byte at the end is copied by itself.
    if (IsGbkLeadByte(byte) && at + 1 < text.size()) {
      const char ascii = FoldFullWidth(byte, static_cast<unsigned char>(text[at + 1]));
      if (ascii != 0) {
        folded += ascii;
      } else {
        folded.append(text.substr(at, 2));
      }
      ++at;
    } else {
      folded += text[at];
    }
  }

  std::size_t at = 0;
  while (at < folded.size() && IsBlank(folded[at])) ++at;
  bool negative = false;
  if (at < folded.size() && (folded[at] == '+' || folded[at] == '-')) negative = folded[at++] == '-';

  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // Accumulating toward the sign lets "-9223372036854775808" reach the minimum, whose magnitude a
  // positive total could not hold.
  std::int64_t value = 0;  // accumulated towards the sign so that the minimum is reachable
  for (; at < folded.size() && folded[at] >= '0' && folded[at] <= '9'; ++at) {
    const int digit = folded[at] - '0';
    if (negative) {
      // This holds exactly when value × 10 − digit would fall below the minimum: division
      // truncates toward zero, which rounds the negative bound up. Reading stops at the first
      // non-digit, and no digits give 0.
      if (value < (kMin + digit) / 10) return kMin;
      value = value * 10 - digit;
    } else {
      // Too large a number clamps: "99999999999999999999" gives the maximum.
      if (value > (kMax - digit) / 10) return kMax;
      value = value * 10 + digit;
    }
  }
  return value;
}

std::string NumberToText(std::int64_t number) { return std::to_string(number); }

std::string ExtractBetween(std::string_view text, std::string_view start, std::string_view end, std::size_t from,
                           bool caseInsensitive) {
  const std::string startMarker = ReplaceQuoteMarks(start);
  const std::string endMarker = ReplaceQuoteMarks(end);
  // A nonzero `from` counts from 1, so a `from` of 0 or 1 both search from byte 0.
  const std::size_t begin = Find(text, startMarker, from == 0 ? 0 : from - 1, caseInsensitive);
  // A missing start or end marker gives empty text, the same as an empty match.
  if (begin == std::string_view::npos) return {};
  const std::size_t p = begin + startMarker.size();
  // The end marker is searched only after the start marker.
  const std::size_t q = Find(text, endMarker, p, caseInsensitive);
  if (q == std::string_view::npos) return {};
  return std::string(text.substr(p, q - p));
}

std::size_t GbkCharLength(std::string_view text, std::size_t at) {
  // A lead byte counts as two bytes only when a trail byte follows it, so a step never runs past
  // the text's end.
  return IsGbkLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

}  // namespace qingli
