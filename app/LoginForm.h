// The login window (231 x 164): one form for logging in and registering. The caption of "按钮1" is the mode:
// "登录" or, after the "注册" link, "注册". The edits start with the login remembered last (app/RememberedLogin.h);
// the password shows as dots unless the box "显示" beside it is checked.
#pragma once

#include <QDialog>

#include "app/AppState.h"
#include "app/FormWork.h"
#include "app/MemberForms.h"
#include "app/Membership.h"

class QLineEdit;
class QPushButton;

namespace qingli {

class LoginForm : public QDialog {
 public:
  LoginForm(AppState& state, MemberServices services, QWidget* parent = nullptr);

 private:
  void ButtonClicked();
  void LogIn(const std::string& account, const std::string& password);
  void AnswerLogin(LoginOutcome outcome, const std::string& account, const std::string& password);
  void RegisterMember(const std::string& account, const std::string& password);
  void AnswerRegistration(RegistrationOutcome outcome);

  AppState& state_;
  MemberServices services_;
  QLineEdit* account_;
  QLineEdit* password_;
  QPushButton* button_;
  FormWork work_{*this};  // last: it waits for running work before the rest goes
};

}  // namespace qingli
