// A white window with edits, driven by the window's real messages and Qt's real key and input-method events.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

#include "common/Gbk.h"
#include "tests/support/HostFixture.h"
#include "ui/elements/edit/Edit.h"
#include "ui/platform/Input.h"
#include "ui/platform/Messages.h"
#include "ui/platform/SystemServices.h"
#include "ui/platform/Testing.h"

namespace qingli::ui {

struct EditPlace {
  int line, column;
  friend bool operator==(const EditPlace&, const EditPlace&) = default;
};
inline std::ostream& operator<<(std::ostream& out, const EditPlace& place) {
  return out << "(" << place.line << ", " << place.column << ")";
}

class EditTest : public testing::HostTest {
 protected:
  static constexpr int kX = 20;
  static constexpr int kY = 20;

  void SetUp() override {
    AttachPlain();
    platform::ShowWindow(window, platform::SW_SHOW);
    qtWindow = platform::QtWindowOf(window);
    ASSERT_NE(qtWindow, nullptr);
    testing::PumpUntil([&] { return qtWindow->isExposed(); });
  }
  void TearDown() override {
    platform::SetClockForTesting(nullptr);
    testing::HostTest::TearDown();
  }

  // An edit at (kX, kY), focused.
  void Make(const std::string& text, EditOptions options = {}, int width = 200, int height = 25) {
    ASSERT_NE(edit.Create(window, kX, kY, width, height, text, options), ElementHandle());
    edit.SetOnChange([this](ElementHandle, ElementHandle) { ++changes; });
    edit.SetOnRefused([this](ElementHandle) { ++refusals; });
    edit.SetMenuRoutine([this](Edit&, const EditMenuStates& states) { menus.push_back(states); });
    host.SetFocus(edit.Handle(), false);
  }
  void MakeMulti(const std::string& text, EditOptions options = {}, int width = 200, int height = 120) {
    options.multiLine = true;
    Make(text, options, width, height);
  }

  platform::LResult Send(std::uint32_t message, platform::WParam wParam, platform::LParam lParam = 0) {
    return platform::SendMessage(window, message, wParam, lParam);
  }
  void Type(const std::string& ascii) {
    for (const char c : ascii) Send(platform::WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  platform::LResult Key(int virtualKey) { return Send(platform::WM_KEYDOWN, virtualKey, 1); }
  // A key pressed while Shift or Ctrl is held, as Qt delivers it: the key state says the modifier is down, and a
  // letter with Ctrl carries its control character as text, as on a real keyboard.
  void QtKey(Qt::Key key, Qt::KeyboardModifier modifier, QString text = {}) {
    const Qt::Key modifierKey = modifier == Qt::ShiftModifier ? Qt::Key_Shift : Qt::Key_Control;
    QTest::keyPress(qtWindow, modifierKey, modifier);
    QTest::sendKeyEvent(QTest::Press, qtWindow, key, text, modifier);
    QTest::sendKeyEvent(QTest::Release, qtWindow, key, text, modifier);
    QTest::keyRelease(qtWindow, modifierKey, Qt::NoModifier);
    ASSERT_EQ(platform::GetKeyState(platform::VK_SHIFT), 0);
    ASSERT_EQ(platform::GetKeyState(platform::VK_CONTROL), 0);
  }
  void Ctrl(char letter) {
    QtKey(static_cast<Qt::Key>(Qt::Key_A + (letter - 'A')), Qt::ControlModifier, QString(QChar(letter - 'A' + 1)));
  }

  // The mouse at (x, y) in the edit's own coordinates.
  void Mouse(std::uint32_t message, double x, double y, platform::WParam keys = 0) {
    Send(message, keys, platform::MakeLParam(kX + static_cast<int>(x), kY + static_cast<int>(y)));
  }
  void Click(double x, double y) {
    Mouse(platform::WM_LBUTTONDOWN, x, y, platform::MK_LBUTTON);
    Mouse(platform::WM_LBUTTONUP, x, y);
  }
  void DoubleClick(double x, double y) {
    Click(x, y);
    Mouse(platform::WM_LBUTTONDBLCLK, x, y, platform::MK_LBUTTON);
    Mouse(platform::WM_LBUTTONUP, x, y);
  }
  // A point inside character `index` of a line (edit coordinates), a quarter of the way in from its left edge.
  QPointF Inside(int line, int index) {
    const double left = edit.CaretBox(line, index - 1, false).x();
    const double right = edit.CaretBox(line, index, false).x();
    const QRectF caret = edit.CaretBox(line, index, false);
    return {left + (right - left) / 4, caret.y() + caret.height() / 2};
  }

  void Commit(const char* utf8) { InputMethod("", utf8); }
  void InputMethod(const char* preeditUtf8, const char* commitUtf8) {
    QInputMethodEvent event(QString::fromUtf8(preeditUtf8), {});
    event.setCommitString(QString::fromUtf8(commitUtf8));
    QGuiApplication::sendEvent(qtWindow, &event);
  }

  using Place = EditPlace;
  Place Caret() const { return {edit.CaretLine(), edit.CaretColumn()}; }
  Place Anchor() const { return {edit.AnchorLine(), edit.AnchorColumn()}; }

  // The composed window's pixel at (x, y) of the edit.
  QColor At(int x, int y) const { return Composed(kX + x, kY + y); }

  Edit edit;
  QWindow* qtWindow = nullptr;
  int changes = 0;
  int refusals = 0;
  std::vector<EditMenuStates> menus;
};

}  // namespace qingli::ui
