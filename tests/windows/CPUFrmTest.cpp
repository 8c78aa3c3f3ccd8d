#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include "CPUFrm.h"
#include "DebugWindowFactory.h"
#include "GridKeys.h"
#include "LabComputer.h"
#include "MachineFakes.h"
#include "StringGrid.h"
#include "WindowFakes.h"

namespace {

struct CPUWindow : ::testing::Test, TWindowedMachine {
  TMC6809Module* cpu = machine.MC6809Module;
  TFakeMenuItem item;
  TCPUForm* w = nullptr;

  void SetUp() override {
    cpu->ShowStateWnd(&item);
    w = static_cast<TCPUForm*>(cpu->GetCPUWnd());
  }
  static QString Cell(TStringGrid* g, int col, int row) { return g->GetCell(col, row); }
  TStringGrid* Grid(const char* name) const { return Control<TStringGrid>(*w, name); }
  static QTabWidget* Pages(TCPUForm* form) {
    return Control<QTabWidget>(*form, "CPUWndPageControl");
  }
};

TEST_F(CPUWindow, ShowsRegistersFlagsAndInputsAsTheProcessorChangesThem) {
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(item.Checked);
  EXPECT_EQ(Cell(Grid("RegStringGrid"), 2, 4), "0000");  // an empty ROM: reset vector 0
  EXPECT_EQ(Cell(Grid("RegStringGrid"), 0, 4), "PC");
  cpu->SetRegX(0x1234);
  cpu->SetRegCC(0x91);
  QApplication::processEvents();
  EXPECT_EQ(Cell(Grid("RegStringGrid"), 2, 5), "1234");
  EXPECT_EQ(Cell(Grid("RegStringGrid"), 3, 5), "4660");
  EXPECT_EQ(Cell(Grid("RegStringGrid"), 2, 10), "91");
  EXPECT_EQ(Cell(Grid("FlagsStringGrid"), 0, 2), "1");
  EXPECT_EQ(Cell(Grid("FlagsStringGrid"), 3, 2), "1");
  EXPECT_EQ(Cell(Grid("FlagsStringGrid"), 1, 2), "0");
  cpu->SetIRQInput(machine.MC6821Module, 0, iiIRQ, false);
  QApplication::processEvents();
  EXPECT_EQ(Cell(Grid("InterruptsStringGrid"), 1, 2), "low");
  EXPECT_EQ(Cell(Grid("InterruptsStringGrid"), 2, 2), "ja");
}

TEST_F(CPUWindow, EditsGoThroughTheSetters) {
  Grid("RegStringGrid")->FocusCell(2, 1);
  QTest::keyClicks(Grid("RegStringGrid"), "Z");
  EXPECT_EQ(beeps.Count, 0);
  QTest::keyClick(Grid("RegStringGrid"), Qt::Key_Backspace);
  QTest::keyClicks(Grid("RegStringGrid"), "12");
  EXPECT_EQ(cpu->GetRegA(), 0x12);
  EXPECT_EQ(Grid("RegStringGrid")->GetCol(), 3);
  EXPECT_EQ(Cell(Grid("RegStringGrid"), 3, 1), "18");
  EXPECT_EQ(Cell(Grid("RegStringGrid"), 2, 3).left(2), "12");
  QTest::keyClicks(Grid("RegStringGrid"), "300");
  Grid("RegStringGrid")->FocusCell(2, 2);
  EXPECT_EQ(Cell(Grid("RegStringGrid"), 3, 1), "18");
  EXPECT_EQ(cpu->GetRegA(), 0x12);

  Grid("FlagsStringGrid")->FocusCell(3, 2);
  QTest::keyClicks(Grid("FlagsStringGrid"), "2");
  EXPECT_EQ(beeps.Count, 1);
  QTest::keyClick(Grid("FlagsStringGrid"), Qt::Key_Backspace);
  const std::uint8_t cc = cpu->RegCC;
  QTest::keyClicks(Grid("FlagsStringGrid"), "1");
  EXPECT_EQ(cpu->RegCC, cc | TMC6809Module::FlagI);
  EXPECT_EQ(Grid("FlagsStringGrid")->GetCol(), 4);
}

TEST_F(CPUWindow, NoKeyInAnEditedCellUpsetsTheGrids) {
  Grid("RegStringGrid")->FocusCell(2, 4);  // PC in hex
  Grid("RegStringGrid")->setFocus();
  TypeAsUser(w, "1");
  PressKeysNoMaskTakes(w);
  TypeCapital(w, 'F');
  PressKeysNoMaskTakes(w);
  TypeAsUser(w, "2e");
  EXPECT_EQ(cpu->RegPC, 0x1F2E);

  Grid("RegStringGrid")->FocusCell(3, 1);  // A in decimal
  Grid("RegStringGrid")->setFocus();
  PressKeysNoMaskTakes(w);
  TypeAsUser(w, "1");
  PressKeysNoMaskTakes(w);
  TypeAsUser(w, "00");
  QTest::keyClick(KeyboardTarget(w), Qt::Key_Return);
  EXPECT_EQ(cpu->GetRegA(), 100);

  Pages(w)->setCurrentIndex(1);
  Grid("FlagsStringGrid")->FocusCell(3, 2);
  Grid("FlagsStringGrid")->setFocus();
  PressKeysNoMaskTakes(w);
  TypeCapital(w, 'B');
  TypeAsUser(w, "1");
  EXPECT_TRUE(cpu->RegCC & TMC6809Module::FlagI);
  EXPECT_EQ(beeps.Count, 0);
}

TEST_F(CPUWindow, TracePageReadsAndWritesTheMonitorImage) {
  machine.RamModule1->SetMemory(0xF5, 0xAB);
  w->UpdateTrace();
  EXPECT_EQ(Cell(Grid("TraceStringGrid"), 2, 1), "AB");
  Grid("TraceStringGrid")->FocusCell(2, 4);
  QTest::keyClicks(Grid("TraceStringGrid"), "1234");
  EXPECT_EQ(machine.RamModule1->GetMemory(0xFE), 0x12);
  EXPECT_EQ(machine.RamModule1->GetMemory(0xFF), 0x34);
}

TEST_F(CPUWindow, ClosingTellsTheProcessor) {
  w->close();
  EXPECT_EQ(cpu->GetCPUWnd(), nullptr);
  EXPECT_FALSE(item.Checked);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  cpu->SetRegX(1);
}

// Each showing makes a new processor window: after a remote connection hid it, or after the
// user closed it, the next one comes back where the last one was, though the window manager
// puts a new window elsewhere.
TEST_F(CPUWindow, ANewWindowComesWhereTheLastOneWent) {
  const QPoint placed(40, 60), dragged(300, 200), later(500, 120);
  auto moveTo = [](QWidget* window, QPoint place) {
    window->windowHandle()->setPosition(place);  // as the window system reports a drag
    QApplication::processEvents();
  };
  moveTo(w, placed);
  moveTo(w, dragged);
  cpu->GetCPUWndSlot().Hide();  // as for a remote connection: the window goes
  EXPECT_EQ(cpu->GetCPUWnd(), nullptr);
  cpu->ShowStateWnd(&item);
  auto* again = dynamic_cast<QWidget*>(cpu->GetCPUWnd());
  ASSERT_NE(again, nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(again->geometry().topLeft(), dragged);

  moveTo(again, later);
  again->close();  // the user's close box
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  cpu->ShowStateWnd(&item);
  auto* third = dynamic_cast<QWidget*>(cpu->GetCPUWnd());
  ASSERT_NE(third, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(third->geometry().topLeft(), later);
}

// A remote connection hides the window and makes it anew: it comes back in the size and on the
// page the user gave it, also after the user closed it.
TEST_F(CPUWindow, ANewWindowKeepsTheSizeAndPageOfTheLastOne) {
  QApplication::processEvents();
  const QSize first = w->size(), bigger = first + QSize(175, 108);
  w->resize(bigger);
  Pages(w)->setCurrentIndex(3);
  QApplication::processEvents();
  cpu->GetCPUWndSlot().Hide();
  cpu->GetCPUWndSlot().Show(&item);
  auto* again = static_cast<TCPUForm*>(cpu->GetCPUWnd());
  ASSERT_NE(again, nullptr);
  ASSERT_NE(again, w);
  QApplication::processEvents();
  EXPECT_EQ(again->size(), bigger);
  EXPECT_EQ(Pages(again)->currentIndex(), 3);

  again->resize(first);
  Pages(again)->setCurrentIndex(1);
  again->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  cpu->ShowStateWnd(&item);
  auto* third = static_cast<TCPUForm*>(cpu->GetCPUWnd());
  ASSERT_NE(third, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(third->size(), first);
  EXPECT_EQ(Pages(third)->currentIndex(), 1);
}

}  // namespace

TEST_F(CPUWindow, ShowsEveryPagesTabAndTheInputGridsCornerHeader) {
  QApplication::processEvents();
  QTabBar* tabs = Pages(w)->tabBar();
  ASSERT_EQ(tabs->count(), 4);
  for (int i = 0; i < tabs->count(); ++i) {
    EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->tabText(i).toStdString();
    EXPECT_EQ(tabs->tabText(i),
              tabs->fontMetrics().elidedText(tabs->tabText(i), Qt::ElideRight, 1000));
  }
  EXPECT_EQ(Cell(Grid("InterruptsStringGrid"), 0, 0), "Eingang");
}
