#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "MaskEdit.h"

namespace {

// Entered by Tab, Shift+Tab or its label's Alt+letter, the field's old entry is selected, so
// that what is typed replaces it whole.
TEST(MaskEdit, EnteredByTheKeyboardItsWholeTextIsSelected) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* other = new QLineEdit(&window);
  auto* edit = new TMaskEdit(&window);
  layout->addWidget(other);
  layout->addWidget(edit);
  edit->SetEditMask(">AAAA");
  edit->SetText("12");
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  const struct {
    Qt::FocusReason reason;
    bool selected;
  } cases[] = {
      {Qt::TabFocusReason, true},
      {Qt::BacktabFocusReason, true},
      {Qt::ShortcutFocusReason, true},
      {Qt::OtherFocusReason, false},
  };
  for (const auto& c : cases) {
    other->setFocus(Qt::OtherFocusReason);
    edit->deselect();
    edit->setFocus(c.reason);
    ASSERT_TRUE(edit->hasFocus()) << c.reason;
    EXPECT_EQ(edit->selectedText(), c.selected ? edit->displayText() : QString()) << c.reason;
  }
}

}  // namespace
