#include "app/Routines.h"

#include <vector>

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

// What to do with a call the server ended without an error and without its outcome (see CallMovement).
enum class Unanswered { kAsFailed, kAskAgain };

std::string Statement(DbConnection& connection, std::string_view routine,
                      std::initializer_list<std::string_view> arguments, std::string_view request) {
  std::vector<std::string_view> all(arguments);
  if (!request.empty()) all.push_back(request);
  return DbCallStatement(connection, routine, all);
}

RoutineAnswer Call(DbConnection& connection, const std::string& statement, Unanswered unanswered) {
  RoutineAnswer answer;
  bool resumed = false;
  bool askedAgain = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    answer = CallOnce(connection, statement);
    // Ended without its outcome: either no result came, or the call failed without a reason (the connection is
    // then made afresh for the next try). A connection that never was sends nothing.
    const bool silent =
        !answer.row && connection &&
        (connection.LastError() == DbError::kNone || (answer.answerLost && connection.LastErrorNumber() == 0));
    if (silent && unanswered == Unanswered::kAskAgain) {
      askedAgain = true;
      continue;
    }
    if (answer.outcome == "no_session" && !resumed) {
      // The session ended on the server (it expired, or the connection was made afresh without it).
      resumed = true;
      if (DbResume(connection)) continue;
      break;
    }
    if (!answer.row && connection.LastError() == DbError::kLockConflict) continue;
    break;
  }
  // A movement asked again without an answer in the end may have been carried out by the first call.
  if (askedAgain && !answer.row) answer.answerLost = true;
  return answer;
}

}  // namespace

ServerProfile DetectProfile(DbConnection& connection) {
  return CallOnce(connection, "call qingli_profile()").outcome == "sealed" ? ServerProfile::kSealed
                                                                           : ServerProfile::kCompatible;
}

RoutineAnswer CallRoutine(DbConnection& connection, std::string_view routine,
                          std::initializer_list<std::string_view> arguments) {
  return Call(connection, Statement(connection, routine, arguments, {}), Unanswered::kAsFailed);
}

RoutineAnswer CallMovement(DbConnection& connection, std::string_view routine,
                           std::initializer_list<std::string_view> arguments) {
  return Call(connection, Statement(connection, routine, arguments, NewRequestId()), Unanswered::kAskAgain);
}

std::string NewRequestId() { return ToHex(NewPasswordSalt()); }

std::string AnswerField(const RoutineAnswer& answer, std::string_view column) {
  std::string value;
  DbReadField(answer.row, column, value);
  return value;
}

}  // namespace qingli
