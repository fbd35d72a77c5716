/*
 * Builds the transfer window's labels, two edits and button, and on a click reads the recipient
 * and amount and hands the coin transfer to work_. The work takes the main connection, calls
 * TransferCoins, and returns a closure that reports the outcome. The window stays open, so several
 * transfers can be sent in turn.
 */
#include "app/TransferForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/CoinTransfer.h"
#include "ui/platform/Messages.h"

namespace qingli {

TransferForm::TransferForm(AppState& state, MemberServices services, QWidget* parent)
    : QDialog(parent), state_(state), services_(std::move(services)) {
  forms::SetUpForm(*this, 320, 153);
  QLabel* recipientLabel = forms::AddLabel(*this, "标签1", "对方账户：", 8, 10, 64, 16);
  recipient_ = forms::AddEdit(*this, *recipientLabel, "编辑框1", 80, 8, 88, 24);
  QLabel* amountLabel = forms::AddLabel(*this, "标签2", "转账金额：", 8, 44, 64, 16);
  amount_ = forms::AddEdit(*this, *amountLabel, "编辑框2", 80, 42, 88, 24);
  QPushButton* send = forms::AddButton(*this, "按钮1", "确定", 184, 26, 96, 24);
  // The fee actually charged.
  forms::AddLabel(*this, "标签3", "转账实时到帐！每笔转账收取1青砾币", 8, 98, 288, 16);
  connect(send, &QPushButton::clicked, this, [this] { Send(); });
}

void TransferForm::Send() {
  // An empty optional from either edit ends Send with nothing started.
  const std::optional<std::string> recipient = forms::EditText(*recipient_, services_, std::string());
  if (!recipient) return;
  const std::optional<std::string> amount = forms::EditText(*amount_, services_, std::string());
  if (!amount) return;
  // The profile and sending account are copied when the button is clicked, so changes to state_
  // afterwards do not touch a transfer already under way.
  work_.Start([this, profile = state_.profile, sender = state_.currentAccount, recipient = *recipient,
               amount = *amount]() -> FormWork::Finish {
    TransferOutcome outcome;
    {
      const GuardedConnection::Hold connection = state_.mainConnection.Take();
      outcome = TransferCoins(*connection, profile, sender, recipient, amount);
    }
    return [this, outcome] {
      // The personal centre is refreshed only after a completed transfer, and only when that
      // service is set; a message is shown for every outcome.
      if (outcome == TransferOutcome::kDone && services_.showPersonalCenter) services_.showPersonalCenter();
      services_.showMessage(TransferMessage(outcome), std::string(), platform::MB_OK);
    };
  });
}

}  // namespace qingli
