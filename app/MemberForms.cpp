#include "app/MemberForms.h"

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
  services.showMessage = [&state](const std::string& text, const std::string& title, unsigned flags) {
    platform::SystemMessageBox(state.mainWindow, text, title, flags);
  };
  services.configFile = ConfigFilePath();
  return services;
}

namespace forms {

std::optional<std::string> EditText(const QLineEdit& edit, const MemberServices& services, const std::string& title) {
  std::optional<std::string> text = QStringToGbk(edit.text());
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

QLineEdit* AddEdit(QDialog& dialog, const char* name, int x, int y, int width, int height) {
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(QString::fromUtf8(name));
  edit->setGeometry(x, y, width, height);
  return edit;
}

QPushButton* AddButton(QDialog& dialog, const char* name, const char* text, int x, int y, int width, int height) {
  auto* button = new QPushButton(QString::fromUtf8(text), &dialog);
  button->setObjectName(QString::fromUtf8(name));
  button->setGeometry(x, y, width, height);
  button->setAutoDefault(false);
  return button;
}

}  // namespace forms
}  // namespace qingli
