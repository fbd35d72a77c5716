/*
 * Supplies the default MemberServices and the helpers that place named controls on a member form
 * and read its edits as GBK. Each control is created with the dialog as its Qt parent, so the
 * dialog deletes it.
 */
#include "app/MemberForms.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/SavedCredentials.h"
#include "common/Gbk.h"
#include "common/GbkQString.h"
#include "ui/platform/SystemServices.h"

namespace qingli {

MemberServices DefaultMemberServices(AppState& state) {
  MemberServices services;
  // The lambda keeps a reference to state and reads mainWindow at each call, so the box is owned
  // by whatever window is current then; state must outlive the services.
  services.showMessage = [&state](const std::string& text, const std::string& title, unsigned flags) {
    platform::SystemMessageBox(state.mainWindow, text, title, flags);
  };
  services.configFile = ConfigFilePath();
  // A secret store is always constructed here, so the remembered password goes to it rather than
  // to config.conf.
  services.secretStore.emplace();
  return services;
}

namespace forms {

std::optional<std::string> EditText(const QLineEdit& edit, const MemberServices& services, const std::string& title) {
  std::optional<std::string> text = QStringToGbk(edit.text());
  // The member is told before nothing is returned, so callers only need to stop on an empty
  // result.
  if (!text) services.showMessage(Gbk("输入的内容含有无法使用的字符（如表情符号），请修改后再试"), title, 0);
  return text;
}

void SetUpForm(QDialog& dialog, int width, int height) {
  dialog.setWindowTitle(QStringLiteral(" "));
  dialog.setFixedSize(width, height);
}

QLabel* AddLabel(QDialog& dialog, const char* name, const char* text, int x, int y, int width, int height) {
  auto* label = new QLabel(QString::fromUtf8(text), &dialog);  // owned by the dialog
  label->setObjectName(QString::fromUtf8(name));
  label->setGeometry(x, y, width, height);
  return label;
}

QLineEdit* AddEdit(QDialog& dialog, QLabel& label, const char* name, int x, int y, int width, int height) {
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(QString::fromUtf8(name));
  edit->setGeometry(x, y, width, height);
  label.setBuddy(edit);
  return edit;
}

QLineEdit* AddPasswordEdit(QDialog& dialog, QLabel& label, const char* name, int x, int y, int width, int height) {
  QLineEdit* edit = AddEdit(dialog, label, name, x, y, width, height);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QCheckBox* AddShowPasswordBox(QDialog& dialog, QLineEdit& edit, int x, int y, int width, int height) {
  auto* box = new QCheckBox(QString::fromUtf8("显示"), &dialog);
  box->setObjectName(QStringLiteral("显示密码"));
  box->setAccessibleName(QString::fromUtf8("显示密码"));
  box->setToolTip(QString::fromUtf8("显示密码"));
  box->setGeometry(x, y, width, height);
  QObject::connect(box, &QCheckBox::toggled, &edit,
                   [&edit](bool shown) { edit.setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password); });
  QWidget::setTabOrder(&edit, box);
  return box;
}

QPushButton* AddButton(QDialog& dialog, const char* name, const char* text, int x, int y, int width, int height) {
  auto* button = new QPushButton(QString::fromUtf8(text), &dialog);
  button->setObjectName(QString::fromUtf8(name));
  button->setGeometry(x, y, width, height);
  // With auto-default off, Enter presses only a button the form marks setDefault, such as the
  // login button, rather than whichever button has focus.
  button->setAutoDefault(false);
  return button;
}

}  // namespace forms
}  // namespace qingli
