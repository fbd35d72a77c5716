// What a command answers: its exit status, the outcome a script reads, the operator's message, and the record or
// the rows it shows. Every text here is UTF-8 (the database's GBK converted once, where it is read).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qingli::admin {

enum ExitStatus {
  kDone = 0,
  kRefused = 1,      // bad input, or the server said no: the message says why, and nothing changed
  kUnreachable = 2,  // the server could not be reached, or went before it answered
};

struct Answer {
  int exitStatus = kDone;
  std::string outcome;  // the routine's answer ("approved", "no_member") or the console's ("bad_input" ...)
  std::string message;
  std::vector<std::pair<std::string, std::string>> fields;  // one record: column and value
  std::string rowsName;                                     // "rows", "days": what the rows are
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

inline Answer Refusal(std::string outcome, std::string message, int exitStatus = kRefused) {
  Answer answer;
  answer.exitStatus = exitStatus;
  answer.outcome = std::move(outcome);
  answer.message = std::move(message);
  return answer;
}

}  // namespace qingli::admin
