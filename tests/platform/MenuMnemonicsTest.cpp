#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include "MenuMnemonics.h"

namespace {
struct TCase {
  const char* Keys;  // letters, '\r' for Enter
  const char* Selected;
  const char* Chosen;
};
void PrintTo(const TCase& c, std::ostream* os) {
  *os << '"' << QString(c.Keys).replace('\r', "<Enter>").toStdString() << '"';
}

// An edit menu whose Redo is disabled, as after a load; Paste and Find Previous share P,
// both enabled; Deselect is the only item with D, and disabled.
class MenuMnemonics : public ::testing::TestWithParam<TCase> {};

TEST_P(MenuMnemonics, LettersReachTheRightItemOfAShownMenu) {
  const TCase& c = GetParam();
  QWidget window;
  auto* menu = new QMenu(&window);
  for (const char* caption : {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "De&lete", "&Find...",
                              "Find &Previous", "&Replace...", "&Deselect"})
    menu->addAction(caption);
  menu->actions()[1]->setEnabled(false);
  menu->actions().back()->setEnabled(false);
  QString chosen;
  QObject::connect(menu, &QMenu::triggered, [&](QAction* a) { chosen = a->text(); });
  TMenuMnemonics::Install(window);
  menu->popup(QPoint(100, 100));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  ASSERT_EQ(QApplication::activePopupWidget(), menu);

  for (const char* k = c.Keys; *k; ++k) {
    ASSERT_TRUE(menu->isVisible()) << "before key " << k - c.Keys;
    if (*k == '\r')
      QTest::keyClick(menu, Qt::Key_Return);
    else
      QTest::keyClicks(menu, QString(QChar(*k)));
  }
  EXPECT_EQ(chosen.toStdString(), c.Chosen);
  EXPECT_EQ(menu->isVisible(), !*c.Chosen);
  if (menu->isVisible()) {
    const QAction* selected = menu->activeAction();
    EXPECT_EQ((selected ? selected->text() : QString()).toStdString(), c.Selected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    SharedAndSingle, MenuMnemonics,
    ::testing::Values(
        // The disabled Redo is passed over, however often R comes.
        TCase{"r", "&Replace...", ""}, TCase{"rrr", "&Replace...", ""},
        TCase{"rr\r", "", "&Replace..."},
        // Both enabled: each P moves on, round to the first again.
        TCase{"p", "&Paste", ""}, TCase{"pp", "Find &Previous", ""}, TCase{"ppp", "&Paste", ""},
        TCase{"pp\r", "", "Find &Previous"},
        // A letter of one item chooses it at once; one of a disabled item only does nothing.
        TCase{"c", "", "&Copy"}, TCase{"d", "", ""}, TCase{"P", "&Paste", ""}));
}  // namespace
