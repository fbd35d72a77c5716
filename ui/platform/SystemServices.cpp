/*
 * Serves the desktop services declared in SystemServices.h from Qt's screen, font database,
 * clipboard, desktop services and message box, each run on the UI thread through OnUiThread. Every
 * service first checks its test override in the platform state and uses it when one is set, which
 * lets tests control the work area, fonts, clock, address opener and beep. Replacing the clock
 * also restarts every window timer on the new clock. TickCount alone reads the state without going
 * through OnUiThread. Text crosses between the framework's GBK strings and QString, and the
 * message box maps MB_* flags to Qt buttons and back to ID* answers.
 */
#include "ui/platform/SystemServices.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "common/GbkQString.h"
#include "ui/platform/Messages.h"
#include "ui/platform/ModalDialog.h"
#include "ui/platform/NativeWindow.h"
#include "ui/platform/PlatformState.h"

namespace qingli::platform {
namespace {

// A name GBK cannot hold counts as none.
std::string FamilyName(QFontDatabase::SystemFont which) {
  // QStringToGbk gives no value for a family GBK cannot encode; value_or turns that into "", which
  // SystemFonts then treats as a missing name.
  return QStringToGbk(QFontDatabase::systemFont(which).family()).value_or(std::string());
}

}  // namespace

Rect WorkArea() {
  // The override wins even when there is no screen; with no primary screen the result is an
  // all-zero Rect.
  return OnUiThread([]() -> Rect {
    State& state = S();
    if (state.workAreaOverride) return *state.workAreaOverride;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    // Only the primary screen is read, so other screens never enlarge the work area.
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
  });
}

void SetWorkAreaForTesting(std::optional<Rect> area) {
  // OnUiThread hands back the lambda's result, so the lambda has run before the call returns and
  // capturing `area` by reference is enough.
  OnUiThread([&] { S().workAreaOverride = area; });
}

std::optional<SystemFontNames> SystemFonts() {
  return OnUiThread([]() -> std::optional<SystemFontNames> {
    State& state = S();
    // An override that holds nullopt makes SystemFonts report none; the doubled optional tells
    // this apart from having no override.
    if (state.systemFontsOverride) return *state.systemFontsOverride;
    const std::string general = FamilyName(QFontDatabase::GeneralFont);
    const std::string title = FamilyName(QFontDatabase::TitleFont);
    // There is no answer only when both families are missing. For example, general "A" with no
    // title family gives {A, A, A}: the caption falls back to the general family, and the message
    // font always equals it.
    if (general.empty() && title.empty()) return std::nullopt;
    return SystemFontNames{general, title.empty() ? general : title, general};
  });
}

void SetSystemFontsForTesting(std::optional<SystemFontNames> names) {
  OnUiThread([&] { S().systemFontsOverride = names; });
}

std::uint64_t TickCount() {
  State& state = S();
  // A test clock replaces the elapsed time entirely, and it is called on whichever thread asks.
  if (state.clockOverride) return state.clockOverride();
  // Milliseconds since the State was built, which is when clockStart was started.
  return static_cast<std::uint64_t>(state.clockStart.elapsed());
}

void SetClockForTesting(std::function<std::uint64_t()> clock) {
  OnUiThread([&] {
    S().clockOverride = std::move(clock);
    // Restarted after the swap, so that each timer falls due one period from the new clock's
    // present rather than by the old clock's due times.
    RestartTimers();
  });
}

void OpenAddress(const std::string& address) {
  OnUiThread([&] {
    State& state = S();
    if (state.addressOpener) {
      state.addressOpener(address);
    } else {
      // fromUserInput also accepts bare host names and local paths, not only complete URLs.
      QDesktopServices::openUrl(QUrl::fromUserInput(GbkToQString(address)));
    }
  });
}

void SetAddressOpenerForTesting(std::function<void(const std::string&)> opener) {
  OnUiThread([&] { S().addressOpener = std::move(opener); });
}

void MessageBeep(unsigned type) {
  OnUiThread([&] {
    State& state = S();
    if (state.beep) {
      state.beep(type);
    } else {
      QApplication::beep();  // the desktop has one alert sound for every type
    }
  });
}

void SetBeepForTesting(std::function<void(unsigned)> beep) {
  OnUiThread([&] { S().beep = std::move(beep); });
}

std::optional<std::string> ClipboardText() {
  return OnUiThread([] { return QStringToGbk(QGuiApplication::clipboard()->text()); });
}

void SetClipboardText(const std::string& text) {
  OnUiThread([&] { QGuiApplication::clipboard()->setText(GbkToQString(text)); });
}

int SystemMessageBox(Hwnd owner, const std::string& text, const std::string& title, unsigned flags) {
  return OnUiThread([&] {
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);  // the whole task waits, as MB_TASKMODAL
    box.setWindowTitle(title.empty() ? QString::fromUtf8("信息：") : GbkToQString(title));
    box.setText(GbkToQString(text));
    // The icon nibble. Any value other than the four listed leaves the box without an icon.
    switch (flags & 0xF0) {
      case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
      case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
      case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
      case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
      default:
        break;
    }
    struct Choice {
      QMessageBox::StandardButton button;
      int result;
    };
    std::vector<Choice> choices;
    // The low nibble picks the buttons, each paired with the ID* value it answers. Any other value
    // falls back to a lone OK.
    switch (flags & 0xF) {
      case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
      case MB_ABORTRETRYIGNORE:
        choices = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
      case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
      case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
      case MB_RETRYCANCEL:
        choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
      default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& choice : choices) buttons |= choice.button;
    box.setStandardButtons(buttons);
    // The first choice is the default button: OK, Abort, Yes or Retry.
    box.setDefaultButton(choices.front().button);
    // The result is compared with each choice's StandardButton to find its ID* answer.
    const int pressed = RunModalDialog(owner, box);
    for (const Choice& choice : choices) {
      if (pressed == choice.button) return choice.result;
    }
    // Closed without a button: the cancel answer where there is one, else the first.
    const bool cancellable = (buttons & QMessageBox::Cancel) || choices.size() == 1;
    return cancellable ? (choices.size() == 1 ? choices.front().result : IDCANCEL) : choices.back().result;
  });
}

}  // namespace qingli::platform
