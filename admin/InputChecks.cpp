/*
 * Validates each kind of operand an operator types and turns it into the text to send. Free texts
 * go through InGbk and come back converted to GBK, while numbers, versions and days are ASCII and
 * are returned as typed. Each check returns a Checked holding either the value or a UTF-8 message
 * that quotes the input. The text checks share one order: UTF-8 and GBK first, then blankness,
 * control characters and length, so a text that breaks several rules gets the earliest message.
 * Lengths are counted in characters of the UTF-8 input, not in GBK bytes.
 */
#include "admin/InputChecks.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "common/Gbk.h"
#include "common/Text.h"

namespace qingli::admin {
namespace {

constexpr std::size_t kAccountCharacters = 64;
constexpr std::size_t kReasonCharacters = 200;  // it goes into a notice of 255 characters
constexpr std::size_t kAnnouncementCharacters = 512;
constexpr std::size_t kNotesCharacters = 5000;
// The upper bound for N in a coin change, the largest signed 32-bit value.
constexpr std::int64_t kLargestBalance = 2147483647;
constexpr std::string_view kCategories[] = {"编程源码", "软件辅助", "活动线报"};

// Every refusal leaves gbk empty, and the checks here test gbk, not error, to tell a refusal from
// a value.
Checked Wrong(std::string error) { return {std::nullopt, std::move(error)}; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Plain digits without a leading zero, at most `digits` of them.
bool IsWholeNumber(std::string_view text, std::size_t digits) {
  // The empty test keeps the text[0] read in range. A leading zero refuses "0" and "007" alike, so
  // a number starts at 1; ten digits reach 9999999999, which fits std::int64_t.
  return !text.empty() && text.size() <= digits && text[0] != '0' && std::all_of(text.begin(), text.end(), IsDigit);
}

// A control character: C0, DEL, and (in UTF-8) C1. `lineBreaks` lets \n, \r and \t through.
bool HasControl(std::string_view utf8, bool lineBreaks) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (lineBreaks && (c == '\n' || c == '\r' || c == '\t')) continue;
    if (c < 0x20 || c == 0x7F) return true;
    // U+0080..U+009F are encoded as 0xC2 followed by 0x80..0x9F; a 0xC2 before a byte at or above
    // 0xA0 starts a printable character, such as 0xC2 0xA0 for the no-break space.
    if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) return true;
  }
  return false;
}

bool IsBlank(std::string_view text) {
  // Only ASCII blanks count, and an empty text is blank too, since all_of over nothing is true.
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// The text in GBK, or the message for a text that is not UTF-8 or holds a character GBK cannot.
Checked InGbk(std::string_view text, std::string_view what) {
  if (!IsUtf8(text)) return Wrong(JoinText(what, " is not UTF-8 text (set the terminal to UTF-8)"));
  std::optional<std::string> gbk = Utf8ToGbkExactly(text);
  if (!gbk) {
    return Wrong(JoinText(what, " holds a character the community's texts (GBK) cannot hold, such as an emoji"));
  }
  return {std::move(gbk), {}};
}

// One line of text of at most `limit` characters, not blank.
Checked CheckLine(std::string_view text, std::string_view what, std::size_t limit) {
  Checked checked = InGbk(text, what);
  if (!checked.gbk) return checked;
  // The blank test comes before the control test, so a text of only a tab is reported as empty
  // rather than as holding a control character.
  if (IsBlank(text)) return Wrong(JoinText(what, " is empty"));
  if (HasControl(text, false)) return Wrong(JoinText(what, " must be one line, without control characters"));
  // Counts code points: a reason of 200 Chinese characters is 600 UTF-8 bytes and passes, and the
  // 201st character is refused.
  if (CharacterCount(text) > limit) {
    return Wrong(JoinText(what, " is ", NumberToText(static_cast<std::int64_t>(CharacterCount(text))),
                          " characters long; at most ", NumberToText(static_cast<std::int64_t>(limit))));
  }
  return checked;
}

}  // namespace

std::size_t CharacterCount(std::string_view utf8) {
  // Counts every byte that is not a continuation byte (10xxxxxx): "编程" is six bytes and two
  // characters.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

Checked CheckSubmissionNumber(std::string_view text) {
  if (!IsWholeNumber(text, 10)) {
    return Wrong(JoinText("ID is a submission's number as review list shows it (1, 2 ...), not '", text, "'"));
  }
  return {std::string(text), {}};
}

Checked CheckAccount(std::string_view text) {
  Checked checked = InGbk(text, "the account");
  if (!checked.gbk) return checked;
  // The empty test follows InGbk, so an empty account gets its own message here.
  if (text.empty()) return Wrong("the account is empty");
  // A too long account, or one with a control character, is reported as no such member, since no
  // account can have that shape.
  if (CharacterCount(text) > kAccountCharacters || HasControl(text, false)) {
    return Wrong(JoinText("no member is named '", text, "' (an account is one line of at most 64 characters)"));
  }
  return checked;
}

Checked CheckReason(std::string_view text) { return CheckLine(text, "the reason", kReasonCharacters); }

Checked CheckCoinChange(std::string_view text) {
  std::int64_t amount = 0;
  // The size test guarantees that text.substr(1) exists, so a bare "+" or "-" and an unsigned "5"
  // are refused. from_chars cannot overflow here, because ten digits fit std::int64_t.
  const bool signedNumber = text.size() >= 2 && (text[0] == '+' || text[0] == '-') && IsWholeNumber(text.substr(1), 10);
  if (signedNumber) std::from_chars(text.data() + 1, text.data() + text.size(), amount);
  // "+2147483648" passes the shape test, parses to 2147483648 and is refused here. The bound
  // applies to N, so "-2147483647" is the most negative change, and the value is returned with its
  // sign.
  if (!signedNumber || amount > kLargestBalance) {
    return Wrong(
        JoinText("the change is +N or -N, N a whole number from 1 to 2147483647 with its sign, not '", text, "'"));
  }
  return {std::string(text), {}};
}

Checked CheckCategory(std::string_view text) {
  // Compared byte for byte with the literals, so a category must be typed exactly as listed.
  if (std::find(std::begin(kCategories), std::end(kCategories), text) == std::end(kCategories)) {
    return Wrong(JoinText("'", text, "' is no category: 编程源码, 软件辅助 or 活动线报"));
  }
  return {Gbk(text), {}};
}

Checked CheckAnnouncement(std::string_view text) {
  Checked checked = InGbk(text, "the announcement");
  if (!checked.gbk) return checked;
  if (HasControl(text, false)) return Wrong("the announcement must be one line, without control characters");
  if (CharacterCount(text) > kAnnouncementCharacters) return Wrong("the announcement is longer than 512 characters");
  return checked;
}

Checked CheckVersion(std::string_view text) {
  const std::size_t dot = text.find('.');
  // Each side of the dot is 1 to 8 digits, and a second dot lands on the right side and fails its
  // digit test. "1.6" passes; "1.", ".6" and "1.6.2" are refused; a leading zero, as in "01.6", is
  // accepted.
  if (dot == std::string_view::npos || dot == 0 || dot > 8 || text.size() - dot - 1 == 0 || text.size() - dot - 1 > 8 ||
      !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(dot), IsDigit) ||
      !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(dot) + 1, text.end(), IsDigit)) {
    return Wrong(JoinText("the version is X.Y in digits, such as 1.6, not '", text, "'"));
  }
  return {std::string(text), {}};
}

Checked CheckNotes(std::string_view text) {
  Checked checked = InGbk(text, "the notes");
  if (!checked.gbk) return checked;
  if (IsBlank(text)) return Wrong("the notes are empty: say what the new version brings");
  if (HasControl(text, true)) return Wrong("the notes hold a control character other than a line break or a tab");
  if (CharacterCount(text) > kNotesCharacters) return Wrong("the notes are longer than 5000 characters");
  return checked;
}

Checked CheckDay(std::string_view text) {
  const auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    std::from_chars(text.data() + at, text.data() + at + length, value);
    return value;
  };
  // The length test comes first, so the indexed reads after it stay in range.
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                      std::all_of(text.begin(), text.begin() + 4, IsDigit) && IsDigit(text[5]) && IsDigit(text[6]) &&
                      IsDigit(text[8]) && IsDigit(text[9]);
  if (shaped) {
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // Gregorian leap rule: 2024-02-29 and 2000-02-29 are accepted, and 1900-02-29 is refused
    // because 1900 is divisible by 100 but not by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years below 1000 are refused, so "0999-01-01" fails although it has the right shape.
    if (year >= 1000 && month >= 1 && month <= 12 && day >= 1 &&
        day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0)) {
      return {std::string(text), {}};
    }
  }
  return Wrong(JoinText("the day is YYYY-MM-DD, a day of the calendar such as 2026-04-02, not '", text, "'"));
}

}  // namespace qingli::admin
