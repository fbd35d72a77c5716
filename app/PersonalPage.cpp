#include "app/PersonalPage.h"

#include "app/LoginForm.h"
#include "app/MemberRecord.h"
#include "app/SubmissionForm.h"
#include "app/TransferForm.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "ui/platform/ModalDialog.h"

namespace qingli {

using namespace ui;

PersonalPage::PersonalPage(AppState& state, MemberServices services, std::function<void(bool)> showListPage)
    : state_(state), services_(std::move(services)), showListPage_(std::move(showListPage)) {
  services_.showPersonalCenter = [this] { Show(); };
}

void PersonalPage::BindButtons() {
  const auto bind = [this](int slot, void (PersonalPage::*action)()) {
    state_.Button(slot).OnClick([this, action] { (this->*action)(); });
  };
  bind(5, &PersonalPage::Show);
  bind(6, &PersonalPage::OpenTransferForm);
  bind(7, &PersonalPage::OpenSubmissionForm);
}

void PersonalPage::Show() {
  if (state_.loggedIn != 1) {
    // A successful login shows the page again from inside the form.
    LoginForm form(state_, services_);
    platform::RunModalDialog(state_.mainWindow, form);
    return;
  }
  // A second press while the values are read reads nothing more; the page shows when they have come.
  reading_.Start([this, profile = state_.profile, account = state_.currentAccount] {
    std::optional<MemberRow> member;
    {
      const GuardedConnection::Hold connection = state_.mainConnection.Take();
      member = ReadOwnRow(*connection, profile, account);
    }
    return BackgroundWork::Finish([this, member = std::move(member)] { ShowValues(member); });
  });
}

void PersonalPage::ShowValues(const std::optional<MemberRow>& member) {
  if (showListPage_) showListPage_(false);
  // A value that cannot be read shows as nothing after its prefix, never as one an earlier read left behind.
  const bool known = member && member->found;
  state_.coinBalance = known ? member->coins : std::string();
  state_.submissionCount = known ? member->submissions : std::string();
  state_.receiptMessage = known ? member->notice : std::string();
  state_.Button(6).Visible(true);
  state_.Button(7).Visible(true);
  for (int slot : {2, 3, 4}) state_.Label(slot).Visible(true);
  state_.Label(2).Text(JoinText(Gbk("青砾币："), state_.coinBalance));
  state_.Label(3).Text(JoinText(Gbk("投稿量："), state_.submissionCount));
  state_.Label(4).Text(JoinText(Gbk("消息："), state_.receiptMessage));
}

void PersonalPage::OpenTransferForm() {
  TransferForm form(state_, services_);
  platform::RunModalDialog(state_.mainWindow, form);
}

void PersonalPage::OpenSubmissionForm() {
  SubmissionForm form(state_, services_);
  platform::RunModalDialog(state_.mainWindow, form);
}

}  // namespace qingli
