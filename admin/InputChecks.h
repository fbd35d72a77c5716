// The checks of what the operator typed, before anything goes to the server, and its conversion to the
// database's GBK. The server's routines make the same checks again; these give the message at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qingli::admin {

// A checked value in GBK, or the message that says what is wrong with it (UTF-8).
struct Checked {
  std::optional<std::string> gbk;
  std::string error;
};

Checked CheckSubmissionNumber(std::string_view text);
Checked CheckAccount(std::string_view text);
Checked CheckReason(std::string_view text);
Checked CheckCoinChange(std::string_view text);    // "+N" or "-N"
Checked CheckCategory(std::string_view text);      // one of the three categories
Checked CheckAnnouncement(std::string_view text);  // may be empty
Checked CheckVersion(std::string_view text);       // "X.Y"
Checked CheckNotes(std::string_view text);
Checked CheckDay(std::string_view text);  // "YYYY-MM-DD", a day of the calendar

// Characters (code points) of a UTF-8 text.
std::size_t CharacterCount(std::string_view utf8);

}  // namespace qingli::admin
