// The client's one global record: what every feature reads and writes for the life of the process.
#pragma once

#include <array>
#include <string>

#include "app/Routines.h"
#include "db/Database.h"
#include "db/GuardedConnection.h"
#include "ui/core/HostWindow.h"
#include "ui/elements/button/Button.h"
#include "ui/elements/combo/ComboBox.h"
#include "ui/elements/label/Label.h"
#include "ui/elements/list/List.h"

namespace qingli {

struct AppState {
  // Members are constructed in declaration order, the order the window's objects need: labels, (the edit context
  // menu,) the host, (the resource list,) buttons, (combo boxes). Constructing them makes nothing on screen; a
  // feature's Create does.

  // Slot 1 is the announcement line, slots 2, 3 and 4 the personal page's lines. Use Label(n) for slot n.
  std::array<ui::Label, 100> labels;
  ui::ExHostWindow host;
  // The resource list of the list page.
  ui::List list;
  // Slots 1..7: the main window's buttons. Use Button(n) for slot n.
  std::array<ui::Button, 100> buttons;
  // Slot 1: the background chooser. Use ComboBox(n) for slot n.
  std::array<ui::ComboBox, 10> comboBoxes;

  ui::Label& Label(int slot) { return labels.at(static_cast<std::size_t>(slot - 1)); }
  ui::Button& Button(int slot) { return buttons.at(static_cast<std::size_t>(slot - 1)); }
  ui::ComboBox& ComboBox(int slot) { return comboBoxes.at(static_cast<std::size_t>(slot - 1)); }

  // Native handle of the main window "窗口"; 0 until its created handler runs.
  ui::Hwnd mainWindow = 0;

  // The connection every feature uses, one statement and its result at a time.
  GuardedConnection mainConnection;
  // Whether its server holds the community's routines, asked when the connection is made.
  ServerProfile profile = ServerProfile::kCompatible;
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

  // Releases what the record holds: the elements in their construction order (labels, the host with what is
  // left on its window, the list, buttons, combo boxes), then the texts, then the connections. The record stays usable
  // (empty).
  void Release();
};

// Constructs the process's record on first call and registers ShutdownAppState to run at process exit.
AppState& CreateAppState();

// The process's record; CreateAppState must have run.
AppState& App();

// The shutdown routine: releases and destroys the record. Runs once; later calls do nothing. Call it before the
// framework and the platform go (the end of main does).
void ShutdownAppState();

}  // namespace qingli
