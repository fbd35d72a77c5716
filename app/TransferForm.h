// The transfer window (320 x 153): the recipient's account and the amount; it stays open for further transfers
// until the member closes it.
#pragma once

#include <QDialog>

#include "app/AppState.h"
#include "app/FormWork.h"
#include "app/MemberForms.h"

class QLineEdit;

namespace qingli {

class TransferForm : public QDialog {
 public:
  TransferForm(AppState& state, MemberServices services, QWidget* parent = nullptr);

 private:
  void Send();

  AppState& state_;
  MemberServices services_;
  QLineEdit* recipient_;
  QLineEdit* amount_;
  FormWork work_{*this};  // last: it waits for running work before the rest goes
};

}  // namespace qingli
