// What the members' standard forms (login, transfer, submission) need from around them. The forms are Qt Widgets
// dialogs run modally over the main window; their messages are the system message box unless a test replaces it.
#pragma once

#include <QDialog>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/AppState.h"
#include "app/SecretStore.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qingli {

struct MemberServices {
  // Shows a message (GBK text and title; an empty title shows "信息："; flags are MB_* values) and returns when it
  // is closed.
  std::function<void(const std::string& text, const std::string& title, unsigned flags)> showMessage;
  // config.conf.
  std::filesystem::path configFile;
  // The desktop's secret store, for the remembered password (app/RememberedLogin.h); none: config.conf keeps it.
  std::optional<SecretStore> secretStore;
  // Runs ShowPersonalCenter.
  std::function<void()> showPersonalCenter;
};

// The system message box over the main window, config.conf where ConfigFilePath puts it, and the secret store.
MemberServices DefaultMemberServices(AppState& state);

namespace forms {

// The edit's text as GBK, or nothing (after telling the member) when GBK cannot hold some character of it: the
// text would otherwise reach the database with '?' in it, and two accounts could collide.
std::optional<std::string> EditText(const QLineEdit& edit, const MemberServices& services, const std::string& title);

// A form of the given client size, with no title text: an empty title would let Qt put the program's name there.
void SetUpForm(QDialog& dialog, int width, int height);

// Controls at their places, named as in the form ("标签1", "编辑框1" ...) so that tests find them.
QLabel* AddLabel(QDialog& dialog, const char* name, const char* text, int x, int y, int width, int height);
// An edit named for assistive technology by the label before it (its buddy).
QLineEdit* AddEdit(QDialog& dialog, QLabel& label, const char* name, int x, int y, int width, int height);
// A password edit: what is typed shows as dots.
QLineEdit* AddPasswordEdit(QDialog& dialog, QLabel& label, const char* name, int x, int y, int width, int height);
// The box "显示" beside a password edit: while it is checked the edit shows its text. It follows the edit in the
// Tab order, and Space checks it.
QCheckBox* AddShowPasswordBox(QDialog& dialog, QLineEdit& edit, int x, int y, int width, int height);
QPushButton* AddButton(QDialog& dialog, const char* name, const char* text, int x, int y, int width, int height);

}  // namespace forms
}  // namespace qingli
