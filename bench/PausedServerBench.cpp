// The client while its database server stops answering in the middle of a transfer (needs the private server:
// scripts/db-server start). A member sends coins through the real transfer window; the server is paused (SIGSTOP,
// as a stalled server or a dropped network path looks) just before the press and let go once the window has
// answered. Printed: the longest gap between two ticks of the UI thread's 1 ms timer from the press to the answer
// (target under 50 ms), how far the announcement moved meanwhile, how long the answer took and what it said.
#include <signal.h>

#include <QLineEdit>
#include <QPushButton>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "app/AppState.h"
#include "app/Marquee.h"
#include "app/MemberForms.h"
#include "app/Membership.h"
#include "app/Routines.h"
#include "app/StartPage.h"
#include "app/TransferForm.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Database.h"
#include "tests/support/DbAdministration.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Platform.h"

namespace qingli {
namespace {

using Clock = std::chrono::steady_clock;
// Two throwaway members: the payer logs in and sends coins to the payee.
const std::string kPayer = "bench_payer";
const std::string kPayee = "bench_payee";

std::string AccountTable() { return Gbk("青砾登录验证"); }

// Deletes any rows left over from an earlier run first, so the inserts do not collide; each member
// gets the same password, 100 coins and a status. Returns false at the first failed insert.
bool AddMembers(DbConnection& admin) {
  for (const std::string& account : {kPayer, kPayee}) {
    DbExecute(admin, JoinText("delete from ", AccountTable(), " where ", DbField(admin, Gbk("账号"), account)));
    if (!DbInsert(admin, AccountTable(),
                  JoinText(DbField(admin, Gbk("账号"), account), ",", DbField(admin, Gbk("密码"), "secret1"), ",",
                           DbField(admin, Gbk("青砾币"), "100"), ",", DbField(admin, Gbk("帐号状态"), Gbk("正常"))))) {
      return false;
    }
  }
  return true;
}

// The server's process, from its pid file.
pid_t ServerPid(DbConnection& admin) {
  // Asks the server for its pid file's path and reads the number from it; the pid stays 0 when the
  // file cannot be read, which main refuses.
  std::string file;
  DbReadField(DbSelect(admin, "select @@pid_file"), 0, file);
  std::ifstream in(file);
  pid_t pid = 0;
  in >> pid;
  return pid;
}

struct Figures {
  double longestGapMs = 0;
  double answerSeconds = 0;
  int announcementMoved = 0;
  std::string message;
};

// Shows the transfer form, fills it in, pauses the server, presses send and pumps messages until
// the form stops being busy, measuring the UI thread's timer gaps meanwhile.
Figures TransferWhilePaused(AppState& state, pid_t server) {
  Figures figures;
  MemberServices services;
  // Only the first message shown is kept: the answer to the transfer.
  services.showMessage = [&](const std::string& text, const std::string&, unsigned) {
    if (figures.message.empty()) figures.message = GbkToUtf8(text);
  };
  TransferForm form(state, services);
  form.show();
  // The form's fields are found by their object names: the payee's account, then an amount of 5.
  form.findChild<QLineEdit*>(QStringLiteral("编辑框1"))->setText(QString::fromStdString(kPayee));
  form.findChild<QLineEdit*>(QStringLiteral("编辑框2"))->setText(QStringLiteral("5"));
  QPushButton* send = form.findChild<QPushButton*>(QStringLiteral("按钮1"));

  Clock::time_point last = Clock::now();
  // Timer 77 ticks every 1 ms only while the UI thread processes messages, so the longest gap
  // between ticks shows how long that thread was kept from its queue.
  platform::SetTimer(state.mainWindow, 77, 1, [&](platform::Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) {
    const Clock::time_point now = Clock::now();
    figures.longestGapMs =
        std::max(figures.longestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  });
  // The announcement's left edge before the pause; the result below is before minus after, so it
  // counts pixels moved toward smaller x.
  const int announcementAt = state.Label(1).Left();
  // The server is stopped before the press, so the transfer's queries find it unresponsive.
  kill(server, SIGSTOP);
  const Clock::time_point pressed = Clock::now();
  // Gaps are measured from the press onward.
  last = pressed;
  send->click();
  // Polls the form's "busy" property, pumping pending messages with 200 µs sleeps between rounds,
  // until the form has answered.
  while (form.property("busy").toBool()) {
    platform::ProcessPendingMessages();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  figures.answerSeconds = std::chrono::duration<double>(Clock::now() - pressed).count();
  // The server is resumed only after the answer, so the cleanup deletes in main can reach it.
  kill(server, SIGCONT);
  platform::KillTimer(state.mainWindow, 77);
  figures.announcementMoved = announcementAt - state.Label(1).Left();
  return figures;
}

}  // namespace
}  // namespace qingli

int main(int argc, char** argv) {
  using namespace qingli;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::Platform platform(argc, argv);
  ui::Framework framework;
  DbConnection admin = DbConnect(testing::AdminDbParams());
  // The admin connection is needed both to add the members and to find the server's pid.
  if (!admin || !AddMembers(admin)) {
    std::fprintf(stderr, "paused_server_bench: cannot reach the database; run scripts/db-server start\n");
    return 1;
  }
  const pid_t server = ServerPid(admin);
  Figures figures;
  {
    AppState state;
    // A framework window at the client's size, hosting the start page and the scrolling
    // announcement.
    state.mainWindow = ui::CreateFrameworkWindow({.x = 50, .y = 50, .width = 494, .height = 441});
    ui::HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    state.host.Create(state.mainWindow, options);
    platform::ShowWindow(state.mainWindow, platform::SW_SHOW);
    state.announcement = Gbk("欢迎来到青砾资源社区");
    ComposeStartPage(state);
    CreateAnnouncement(state);
    // The marquee's timer (id 2, every 20 ms) steps label 1; its movement during the pause is what
    // announcementMoved reports.
    platform::SetTimer(state.mainWindow, 2, 20, [&](platform::Hwnd, std::uint32_t, std::uintptr_t, std::uint64_t) {
      MarqueeStep(state.Label(1));
    });
    state.mainConnection.Reset(DbConnect(CompiledDbParams()));
    {
      const GuardedConnection::Hold connection = state.mainConnection.Take();
      state.profile = DetectProfile(*connection);
      // A pid of 0 or less means ServerPid could not read the pid file; either that or a failed
      // login ends the run with 1.
      if (server <= 0 || CheckLogin(*connection, state.profile, kPayer, "secret1") != LoginOutcome::kLoggedIn) {
        std::fprintf(stderr, "paused_server_bench: the member cannot log in, or the server's pid is unknown\n");
        return 1;
      }
    }
    state.currentAccount = kPayer;
    state.loggedIn = 1;
    figures = TransferWhilePaused(state, server);
    // Releases the state's resources before it goes out of scope and the member rows are deleted.
    state.Release();
  }
  for (const std::string& account : {kPayer, kPayee}) {
    DbExecute(admin, JoinText("delete from ", AccountTable(), " where ", DbField(admin, Gbk("账号"), account)));
  }
  std::printf("transfer with the server paused: answered after %.1f s: \"%s\"\n", figures.answerSeconds,
              figures.message.c_str());
  std::printf("the announcement moved %d pixels meanwhile\n", figures.announcementMoved);
  // The target from the description: below 50 ms prints ok.
  std::printf("longest gap between the UI thread's 1 ms ticks: %.1f ms (target < 50) %s\n", figures.longestGapMs,
              figures.longestGapMs < 50 ? "ok" : "ABOVE");
  return 0;
}
