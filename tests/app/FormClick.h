// Presses a member form's button as the member would, then waits until the database work it started has answered
// (the form's "busy" property clears, app/FormWork.h), handling messages meanwhile; a press that started no work
// returns at once.
#pragma once

#include <gtest/gtest.h>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include "tests/support/WindowProbe.h"

namespace qingli::testing {

inline void ClickAndWait(QDialog& form, QPushButton* button) {
  ASSERT_NE(button, nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(PumpUntil([&] { return !form.property("busy").toBool(); }, 30000)) << "the form stayed busy";
}

}  // namespace qingli::testing
