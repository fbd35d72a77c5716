// The community's stored routines on a sealed server: which profile a server runs, and one call of a routine.
//
// A sealed server keeps the community's rules: the client's account may read the public tables and call the
// routines, which take the member from the session a login opened on the connection, check and move coins under
// their locks and write the notices. A server without the routines (a community not yet sealed) runs the
// compatible profile: the client sends its own statements there.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "db/Database.h"

namespace qingli {

enum class ServerProfile { kCompatible, kSealed };

// Asks the server once, when a connection is made: call qingli_profile(). A server without the routine, or one
// that refuses it, runs the compatible profile.
ServerProfile DetectProfile(DbConnection& connection);

// What a routine answered: its outcome (ASCII) and its one row for further columns.
struct RoutineAnswer {
  std::string outcome;  // empty when the call failed
  DbResult row;
  bool answerLost = false;  // the call reached the server and the connection went before its answer came
};

// call routine('arg', ...), each argument quoted. A call that lost a lock conflict (the routine rolled back) is
// made again, up to three times in all; so is one answered "no_session" once the connection's resume (a login
// made afresh) has run.
RoutineAnswer CallRoutine(DbConnection& connection, std::string_view routine,
                          std::initializer_list<std::string_view> arguments);

// A coin movement: call routine(arguments..., request) with a new request id (32 hex digits of 16 random bytes)
// that each try of the movement passes, so that the server carries it out once however often the call comes. A
// call the server ends without its outcome and without a reason (no result, or a failure without an error number)
// is made again with the same id, as a lock conflict is: a Galera node ends a routine so when it replayed the
// routine's commit after a conflict with another node's write, and the movement is then in but its answer lost.
// Asked again to the end without an answer, the movement's outcome is unknown (answerLost).
RoutineAnswer CallMovement(DbConnection& connection, std::string_view routine,
                           std::initializer_list<std::string_view> arguments);

// A new id for one coin movement.
std::string NewRequestId();

// Reads a further column of the answer's row as text; empty when it has none.
std::string AnswerField(const RoutineAnswer& answer, std::string_view column);

}  // namespace qingli
