// The client's one global record: what every feature reads and writes for the life of the process.
#pragma once

#include <string>

#include "db/Database.h"
#include "db/GuardedConnection.h"

namespace qingli {

struct AppState {
  // Members are constructed in declaration order, the order the client needs: the window's elements (labels,
  // the edit context menu, the host, the resource list, buttons, combo boxes) take their places at the top as
  // the framework provides them.

  // Native handle of the main window "窗口"; 0 until its created handler runs.
  unsigned long long mainWindow = 0;

  // The connection every feature uses, one statement and its result at a time.
  GuardedConnection mainConnection;
  // Opened and used by the usage report only.
  DbConnection statisticsConnection;

  std::string programVersion;
  // The settings row.
  std::string announcement;
  std::string updateNotes;
  std::string downloadAddress;
  std::string publishedVersion;

  // The member, once logged in. There is no logout.
  std::string currentAccount;
  int loggedIn = 0;
  std::string coinBalance;
  std::string submissionCount;
  std::string receiptMessage;

  // Releases what the record holds: the elements in their construction order, then the texts, then the
  // connections. The record stays usable (empty) afterwards.
  void Release();
};

// Constructs the process's record on first call and registers ShutdownAppState to run at process exit.
AppState& CreateAppState();

// The process's record; CreateAppState must have run.
AppState& App();

// The shutdown routine: releases and destroys the record. Runs once; later calls do nothing.
void ShutdownAppState();

}  // namespace qingli
