#include "app/Routines.h"

#include "app/PasswordProof.h"
#include "common/Text.h"

namespace qingli {
namespace {

constexpr int kAttempts = 3;

RoutineAnswer CallOnce(DbConnection& connection, const std::string& statement) {
  RoutineAnswer answer;
  answer.row = DbCall(connection, statement);
  answer.answerLost = !answer.row && DbAnswerLost(connection);
  DbReadField(answer.row, "outcome", answer.outcome);
  return answer;
}

}  // namespace

ServerProfile DetectProfile(DbConnection& connection) {
  return CallOnce(connection, "call qingli_profile()").outcome == "sealed" ? ServerProfile::kSealed
                                                                           : ServerProfile::kCompatible;
}

RoutineAnswer CallRoutine(DbConnection& connection, std::string_view routine,
                          std::initializer_list<std::string_view> arguments) {
  std::string statement = JoinText("call ", routine, "(");
  bool first = true;
  for (const std::string_view argument : arguments) {
    if (!first) statement += ",";
    statement += DbQuote(connection, argument);
    first = false;
  }
  statement += ")";
  RoutineAnswer answer;
  bool resumed = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    answer = CallOnce(connection, statement);
    if (answer.outcome == "no_session" && !resumed) {
      // The session ended on the server (it expired, or the connection was made afresh without it).
      resumed = true;
      if (DbResume(connection)) continue;
      break;
    }
    if (!answer.row && connection.LastError() == DbError::kLockConflict) continue;
    break;
  }
  return answer;
}

std::string NewRequestId() { return ToHex(NewPasswordSalt()); }

std::string AnswerField(const RoutineAnswer& answer, std::string_view column) {
  std::string value;
  DbReadField(answer.row, column, value);
  return value;
}

}  // namespace qingli
