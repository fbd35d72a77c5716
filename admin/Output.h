// An answer as the operator reads it on the terminal, or as one JSON object for a script. Texts are UTF-8; what a
// member typed (a title, a notice) is shown with its control characters escaped, so that it cannot steer the
// operator's terminal.
#pragma once

#include <string>
#include <string_view>

#include "admin/Answer.h"

namespace qingli::admin {

// The message (also of a refusal) and the record or the rows, aligned in columns.
std::string AsText(const Answer& answer);

// {"ok": ..., "exit": n, "outcome": "...", "message": "...", fields..., "rows": [{...}, ...]} and a line break.
// The values of columns that hold counts and numbers are JSON numbers; every other value is a string.
std::string AsJson(const Answer& answer);

// A text as one JSON string, with its quotes.
std::string JsonString(std::string_view utf8);

}  // namespace qingli::admin
