#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

#include "DialogCommon.h"

namespace {

// On X11 the window manager activates a dialog only after it is shown, so the first field
// gets the keyboard without a Tab of its own: the opening itself must select its old entry.
TEST(DialogCommon, AnOpeningSelectsTheFirstFieldsTextBeforeTheDialogIsActive) {
  QDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* other = new QLineEdit("other", &dialog);
  auto* combo = new QComboBox(&dialog);
  combo->setEditable(true);
  combo->setEditText("ab cd");
  layout->addWidget(other);
  layout->addWidget(combo);
  StartInFirstField(&dialog, combo);
  combo->lineEdit()->deselect();
  QShowEvent show;
  QCoreApplication::sendEvent(&dialog, &show);
  EXPECT_EQ(dialog.focusWidget(), combo);
  EXPECT_EQ(combo->lineEdit()->selectedText(), "ab cd");
}

}  // namespace
