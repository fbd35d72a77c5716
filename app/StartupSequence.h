// The start-up sequence of the client: the main connection, the usage report, the settings row and the version
// check. A client that is not the published version tells the member what the new one brings, opens its download
// address and ends; one that cannot reach the database, or whose settings read fails (a server that stopped
// answering), says so and ends.
#pragma once

#include <functional>
#include <string>

#include "app/AppState.h"
#include "app/BuildConfig.h"
#include "app/UsageReport.h"
#include "db/DbConfig.h"

namespace qingli {

// What the sequence needs from the outside world; tests replace all of it.
struct StartupEnvironment {
  DbParams database = CompiledDbParams();
  std::string siteId = kSiteId;
  UsageReportOptions usage;
  // Shows a message over the main window and returns when the member has closed it (GBK text and title; icon 16
  // is the error icon).
  std::function<void(const std::string& text, const std::string& title, int icon)> showMessage;
  std::function<void(const std::string& address)> openAddress;
};

enum class StartupOutcome {
  kUpToDate,           // the client goes on
  kUpdateRequired,     // the member was told and the download address opened (a web address only; another is
                       // refused with a message); the client ends with code 0
  kServerUnreachable,  // the member was told; the client ends with a non-zero code
};

// The exit code of a sequence that ends the client.
int ExitCodeOf(StartupOutcome outcome);

StartupOutcome RunStartupSequence(AppState& state, const StartupEnvironment& environment);

// The texts of the update prompt (GBK).
std::string UpdatePromptText(const std::string& updateNotes);

}  // namespace qingli
