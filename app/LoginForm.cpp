/*
 * Builds the one dialog that both logs in and registers, fills it from the saved credentials, and
 * on the button's click reads both edits as GBK and hands the database call to FormWork. The
 * button's caption is the mode: the link only switches it to 注册, and only a successful
 * registration switches it back to 登录. Each worker holds the main connection just for its call and
 * returns a closure that turns the outcome into a message or, for a login, into the logged-in
 * state.
 */
#include "app/LoginForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/Membership.h"
#include "app/RememberedLogin.h"
#include "app/SavedCredentials.h"
#include "app/WindowTitle.h"
#include "common/Gbk.h"
#include "common/GbkQString.h"
#include "common/Text.h"
#include "ui/platform/Messages.h"
#include "ui/platform/Window.h"

namespace qingli {
namespace {

// ButtonClicked compares the button's caption against these two texts, so they must match exactly
// the captions the button is given ("登录" from AddButton, "注册" from the link).
const QString kLogin = QString::fromUtf8("登录");
const QString kRegister = QString::fromUtf8("注册");

}  // namespace

LoginForm::LoginForm(AppState& state, MemberServices services, QWidget* parent)
    : QDialog(parent), state_(state), services_(std::move(services)) {
  forms::SetUpForm(*this, 231, 164);
  QLabel* accountLabel = forms::AddLabel(*this, "标签1", "账号：", 23, 24, 40, 20);
  account_ = forms::AddEdit(*this, *accountLabel, "编辑框1", 71, 24, 96, 21);
  QLabel* passwordLabel = forms::AddLabel(*this, "标签2", "密码：", 23, 56, 40, 20);
  password_ = forms::AddPasswordEdit(*this, *passwordLabel, "编辑框2", 71, 56, 96, 21);
  forms::AddShowPasswordBox(*this, *password_, 171, 56, 56, 21);
  button_ = forms::AddButton(*this, "按钮1", "登录", 72, 88, 96, 24);
  button_->setDefault(true);
  QPushButton* link = forms::AddButton(*this, "超级按钮1", "注册", 8, 112, 48, 16);
  link->setFlat(true);
  link->setCursor(Qt::PointingHandCursor);
  link->setStyleSheet(QStringLiteral("QPushButton { color: #0645ad; text-decoration: underline; border: none; }"));

  // The form's created handler: the saved values, or empty edits. A password the secret store keeps comes when
  // the store answers, into the edits as they were: the member may have typed meanwhile.
  const SavedCredentials saved = ReadCredentials(services_.configFile);
  account_->setText(GbkToQString(saved.account));
  password_->setText(GbkToQString(saved.password));
  // The secret store is asked only when config.conf held no password. The callback fills the
  // password only if the account shown at asking time is still in the edit and the password edit
  // is still empty, so a member who changed either meanwhile keeps what they typed.
  if (saved.password.empty()) {
    RecallPassword(services_, saved.account, *this, [this, account = account_->text()](const std::string& password) {
      if (account_->text() == account && password_->text().isEmpty()) password_->setText(GbkToQString(password));
    });
  }

  connect(link, &QPushButton::clicked, this, [this] { button_->setText(kRegister); });
  connect(button_, &QPushButton::clicked, this, [this] { ButtonClicked(); });
}

void LoginForm::ButtonClicked() {
  // Any caption other than the two modes makes the click do nothing. Registration messages carry
  // the title 提示：, while login messages carry an empty title.
  const bool registering = button_->text() == kRegister;
  if (!registering && button_->text() != kLogin) return;
  const std::string title = registering ? Gbk("提示：") : std::string();
  // EditText has already told the member when GBK cannot hold the account, so the click just stops
  // and the password is never read.
  const std::optional<std::string> account = forms::EditText(*account_, services_, title);
  if (!account) return;
  const std::optional<std::string> password = forms::EditText(*password_, services_, title);
  if (!password) return;
  if (registering) {
    RegisterMember(*account, *password);
  } else {
    LogIn(*account, *password);
  }
}

void LoginForm::LogIn(const std::string& account, const std::string& password) {
  // The profile is copied into the closure when the click happens. The connection hold lives only
  // in the inner block, so it is released before the finish closure is built or run.
  work_.Start([this, profile = state_.profile, account, password]() -> FormWork::Finish {
    LoginOutcome outcome;
    {
      const GuardedConnection::Hold connection = state_.mainConnection.Take();
      outcome = CheckLogin(*connection, profile, account, password);
    }
    return [this, outcome, account, password] { AnswerLogin(outcome, account, password); };
  });
}

void LoginForm::AnswerLogin(LoginOutcome outcome, const std::string& account, const std::string& password) {
  // Every failing outcome returns through tell with an empty title; only kLoggedIn falls through
  // to the steps below.
  const auto tell = [this](const char* text, unsigned flags = platform::MB_OK) {
    services_.showMessage(Gbk(text), std::string(), flags);
  };
  switch (outcome) {
    case LoginOutcome::kTooShort:
      return tell("账号密码不能少于6位");
    case LoginOutcome::kNoSuchAccount:
      return tell("账号不存在");
    case LoginOutcome::kWrongPassword:
      return tell("密码错误");
    case LoginOutcome::kBanned:
      return tell("帐号已被封禁，封号原因：恶意刷取青砾币或恶意投稿");
    case LoginOutcome::kServerFailed:
      return tell("登录失败：无法连接服务器，请稍后再试");
    case LoginOutcome::kLocked:
      return tell("密码错误次数过多，该账号已暂时锁定，请15分钟后再试");
    case LoginOutcome::kLoggedIn:
      break;
  }
  // The login is remembered and the state is marked logged in before the personal center shows.
  // The dialog is accepted before the title changes, and the main window's title gets the account
  // only when a main window exists.
  RememberLogin(services_, account, password);
  state_.currentAccount = account;
  state_.loggedIn = 1;
  if (services_.showPersonalCenter) services_.showPersonalCenter();
  done(QDialog::Accepted);
  if (state_.mainWindow != 0) {
    platform::SetWindowText(state_.mainWindow,
                            JoinText(Gbk(kMainWindowTitle), kLoggedInTitleSeparator, state_.currentAccount));
  }
}

void LoginForm::RegisterMember(const std::string& account, const std::string& password) {
  work_.Start([this, profile = state_.profile, account, password]() -> FormWork::Finish {
    RegistrationOutcome outcome;
    {
      const GuardedConnection::Hold connection = state_.mainConnection.Take();
      outcome = Register(*connection, profile, account, password);
    }
    return [this, outcome] { AnswerRegistration(outcome); };
  });
}

void LoginForm::AnswerRegistration(RegistrationOutcome outcome) {
  const std::string title = Gbk("提示：");
  switch (outcome) {
    case RegistrationOutcome::kTooShort:
      return services_.showMessage(Gbk("账号密码不能少于6位"), title, platform::MB_OK);
    case RegistrationOutcome::kNulCharacter:
      return services_.showMessage(Gbk("输入的内容含有无法使用的字符，请修改后再试"), title, platform::MB_ICONERROR);
    case RegistrationOutcome::kBadAccountName:
      return services_.showMessage(Gbk("账号不能含有换行、制表符等控制字符，开头和结尾也不能是空格"), title,
                                   platform::MB_ICONERROR);
    case RegistrationOutcome::kTaken:
      return services_.showMessage(Gbk("注册失败，该账号已被注册"), title, platform::MB_ICONERROR);
    case RegistrationOutcome::kFailed:
      return services_.showMessage(Gbk("账号注册失败"), title, platform::MB_ICONERROR);
    case RegistrationOutcome::kUnknown:
      return services_.showMessage(
          Gbk("注册结果未知：与服务器的连接在确认前中断，账号可能已注册也可能没有。请稍后用该账号登录试试"), title,
          platform::MB_ICONERROR);
    case RegistrationOutcome::kLimited:
      return services_.showMessage(Gbk("注册过于频繁，请一小时后再试"), title, platform::MB_ICONERROR);
    case RegistrationOutcome::kRegistered:
      break;
  }
  // Only kRegistered restores the 登录 caption, so after any failure the form stays in registration
  // mode and the next click registers again.
  button_->setText(kLogin);
  services_.showMessage(Gbk("账号注册成功"), title, platform::MB_OK);
}

}  // namespace qingli
