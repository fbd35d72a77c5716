// The submission window (380 x 170): title, description, address and category of a proposed resource. It closes
// after a successful submission; a failed one leaves it open with the texts typed.
#pragma once

#include <QDialog>

#include "app/AppState.h"
#include "app/FormWork.h"
#include "app/MemberForms.h"
#include "app/ResourceSubmission.h"

class QComboBox;
class QLineEdit;

namespace qingli {

class SubmissionForm : public QDialog {
 public:
  SubmissionForm(AppState& state, MemberServices services, QWidget* parent = nullptr);

 private:
  void Submit();
  void Answer(SubmissionOutcome outcome);

  AppState& state_;
  MemberServices services_;
  QLineEdit* title_;
  QLineEdit* description_;
  QLineEdit* address_;
  QComboBox* category_;
  FormWork work_{*this};  // last: it waits for running work before the rest goes
};

}  // namespace qingli
