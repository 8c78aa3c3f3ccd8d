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

// In the field being typed in, a click past the typed characters puts the cursor after them;
// an edit without a mask keeps it where it was clicked.
TEST(MaskEdit, AClickPastTheTypedCharactersOfAMaskGoesToTheirEnd) {
  const struct {
    const char *mask, *text;
    int cursor;
  } cases[] = {
      {">AAAA", "12", 2},
      {"", "ab cd", 5},
  };
  for (const auto& c : cases) {
    TMaskEdit edit;
    edit.SetEditMask(c.mask);
    edit.SetText(c.text);
    edit.resize(200, 30);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus(Qt::OtherFocusReason);
    edit.deselect();
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(190, 15));
    EXPECT_FALSE(edit.hasSelectedText()) << c.mask;
    EXPECT_EQ(edit.cursorPosition(), c.cursor) << c.mask;
  }
}

}  // namespace
