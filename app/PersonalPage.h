// The personal page: the member's 青砾币, 投稿量 and latest notice (labels 2, 3 and 4) with the 转账 and 投稿 buttons
// (6 and 7), in place of the resource list. Nobody logged in: the 个人中心 button opens the login window instead.
#pragma once

#include <functional>

#include "app/AppState.h"
#include "app/BackgroundWork.h"
#include "app/MemberForms.h"
#include "app/MemberRecord.h"

namespace qingli {

class PersonalPage {
 public:
  // `services.showPersonalCenter` is this page's Show; `showListPage(false)` hides the resource list.
  PersonalPage(AppState& state, MemberServices services, std::function<void(bool)> showListPage);
  // Its services call back into it.
  PersonalPage(const PersonalPage&) = delete;
  PersonalPage& operator=(const PersonalPage&) = delete;

  // Binds the 个人中心, 转账 and 投稿 buttons (slots 5, 6 and 7), which must exist.
  void BindButtons();

  // ShowPersonalCenter: the login window (modal over the main window) when nobody is logged in; otherwise the
  // member's values read afresh off the UI thread, then the list hidden, buttons 6 and 7 and labels 2 to 4 shown,
  // in that order, with them.
  void Show();
  // UI thread: returns once no read runs, handling messages meanwhile.
  void Wait() { reading_.Wait(); }
  // The transfer and submission windows, modal over the main window.
  void OpenTransferForm();
  void OpenSubmissionForm();

  const MemberServices& Services() const { return services_; }

 private:
  void ShowValues(const std::optional<MemberRow>& member);

  AppState& state_;
  MemberServices services_;
  std::function<void(bool)> showListPage_;
  BackgroundWork reading_{nullptr,
                          BackgroundWork::Cursor::kBusy};  // last: it waits for a running read before the rest goes
};

}  // namespace qingli
