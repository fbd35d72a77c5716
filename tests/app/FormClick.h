// Input into a member's form as the member gives it. ClickAndWait presses a form's button, then waits until the
// database work it started has answered (the form's "busy" property clears, app/FormWork.h), handling messages
// meanwhile; a press that started no work returns at once.
#pragma once

#include <gtest/gtest.h>
#include <QDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

#include "tests/support/WindowProbe.h"

namespace qingli::testing {

inline void ClickAndWait(QDialog& form, QPushButton* button) {
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(PumpUntil([&] { return !form.property("busy").toBool(); }, 30000)) << "the form stayed busy";
}

// Types `text` (UTF-8) into the edit after clearing it, as the member would: ASCII as key presses, anything else as
// the input method's commits.
inline void TypeInto(QLineEdit& edit, const std::string& text) {
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_Delete);
  const QString typed = QString::fromUtf8(text);
  for (qsizetype i = 0; i < typed.size();) {
    qsizetype end = i;
    const bool ascii = typed[i].unicode() < 0x80;
    while (end < typed.size() && (typed[end].unicode() < 0x80) == ascii) ++end;
    if (ascii) {
      QTest::keyClicks(&edit, typed.mid(i, end - i));
    } else {
      QInputMethodEvent commit;
      commit.setCommitString(typed.mid(i, end - i));
      QCoreApplication::sendEvent(&edit, &commit);
    }
    i = end;
  }
}

}  // namespace qingli::testing
