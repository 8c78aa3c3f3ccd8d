#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <memory>
#include <utility>
#include <vector>

#include "DebugWindowFactory.h"
#include "GridKeys.h"
#include "HexAddressEdit.h"
#include "LabComputer.h"
#include "MachineFakes.h"
#include "MemDisasmFrm.h"
#include "MemFrm.h"
#include "StringGrid.h"
#include "SystemDialogs.h"
#include "WindowFakes.h"

namespace {

struct MemWindow : ::testing::Test, TWindowedMachine {
  TAddressDecoder* decoder = machine.AddressDecoder;
  std::vector<SystemDialogs::TMessage> messages;

  void SetUp() override {
    SystemDialogs::SetMessageAnswer([this](const SystemDialogs::TMessage& m) {
      messages.push_back(m);
      return SystemDialogs::TResult::Ok;
    });
  }
  void TearDown() override { SystemDialogs::SetMessageAnswer(nullptr); }
  TMemForm* Open(std::uint16_t first, std::uint16_t last, bool binary = true) {
    decoder->ShowMemWindow("Test", first, last, binary);
    return static_cast<TMemForm*>(decoder->GetMemWindows().back());
  }
  static TStringGrid* Grid(TMemForm* w) { return Control<TStringGrid>(*w, "MemStringGrid"); }
  static THexAddressEdit* GoTo(TMemForm* w) {
    return Control<THexAddressEdit>(*w, "GeheZuMaskEdit");
  }
  // What the window shows once the event loop has passed.
  static QString Cell(TMemForm* w, int col, int row) {
    w->Flush();
    return Grid(w)->GetCell(col, row);
  }
  static void Type(TMemForm* w, const char* keys) { QTest::keyClicks(Grid(w), keys); }
};

TEST_F(MemWindow, ShowsBytesAndFollowsTheBusOnlyInItsRange) {
  machine.RamModule1->SetMemory(0x0401, 0xA5);
  TMemForm* w = Open(0x0400, 0x1FFF);
  EXPECT_EQ(Cell(w, 0, 1), "0400");
  EXPECT_EQ(Cell(w, 2, 1), "A5");
  EXPECT_EQ(Cell(w, 1, 0), "0");
  EXPECT_EQ(Grid(w)->GetRowCount(), (0x1C00 + 7) / 8 + 1);
  decoder->SetValue(0x0409, 0x3C);
  EXPECT_EQ(Cell(w, 2, 2), "3C");
  decoder->SetValue(0x03FF, 0x11);  // outside: nothing moves
  EXPECT_EQ(Cell(w, 8, 0), "7");
  // Hidden, it only notes the change and redraws when shown.
  w->HideWindow();
  decoder->SetValue(0x0409, 0x77);
  EXPECT_EQ(Cell(w, 2, 2), "3C");
  w->ShowWindow();
  EXPECT_EQ(Cell(w, 2, 2), "77");
}

// A program storing in a loop costs an open window one cell write per pass of the event loop,
// not one per store; the cell and the status bar show the latest value, an open editor keeps
// its text.
TEST_F(MemWindow, AStoreLoopCostsOneCellWritePerPassOfTheEventLoop) {
  const std::uint8_t program[] = {0x7C, 0x00, 0x10,  // 0000 INC $0010
                                  0x20, 0xFB};       // 0003 BRA $0000
  for (std::uint16_t a = 0; a < sizeof program; ++a) machine.RamModule1->SetMemory(a, program[a]);
  machine.MC6809Module->SetRegPC(0x0000);
  TMemForm* w = Open(0x0000, 0x001F);
  Grid(w)->FocusCell(1, 3);  // $0010
  int writes = 0;
  QObject::connect(Grid(w)->model(), &QAbstractItemModel::dataChanged, [&] { ++writes; });
  const auto idleCall = [this] {
    for (int step = 0; step < 100; ++step) machine.MC6809Module->Run(0);
  };

  for (int pass = 1; pass <= 3; ++pass) {
    idleCall();
    EXPECT_EQ(writes, pass - 1);
    QApplication::processEvents();
    EXPECT_EQ(writes, pass);
    const std::uint8_t counter = machine.RamModule1->GetMemory(0x0010);
    EXPECT_EQ(counter, std::uint8_t(50 * pass));
    EXPECT_EQ(Grid(w)->GetCell(1, 3), QString::asprintf("%02X", counter));
    EXPECT_EQ(w->GetStatusText(1), QString::asprintf("$%02X", counter));
  }

  Type(w, "7");
  idleCall();
  QApplication::processEvents();
  EXPECT_TRUE(Grid(w)->GetEditorMode());
  EXPECT_EQ(Grid(w)->GetCell(1, 3), "7 ");
}

// Behind a cell may sit an I/O register: a write to the ACIA's data register transmits.
TEST_F(MemWindow, AnEditorClosedUntouchedWritesNothing) {
  TR6551Module* acia = machine.R6551Module;
  TMemForm* w = Open(0xF008, 0xF00B);
  const std::uint8_t status = acia->PeekSR();
  Grid(w)->FocusCell(1, 1);
  Grid(w)->SetEditorMode(true);
  Grid(w)->SetEditorMode(false);  // opened and closed with Enter or F2
  Grid(w)->SetEditorMode(true);
  Grid(w)->FocusCell(2, 1);  // or left for another cell
  Grid(w)->FocusCell(1, 1);
  Type(w, "5");
  QTest::keyClick(Grid(w)->GetInplaceEditor(), Qt::Key_Escape);  // typed, then dropped
  EXPECT_EQ(acia->PeekSR(), status);
  EXPECT_FALSE(acia->GetTransmitting());
  EXPECT_EQ(acia->PeekTDR(), 0x00);
  EXPECT_EQ(Cell(w, 1, 1), "00");
  Type(w, "7E");  // typed in full: written
  EXPECT_EQ(acia->PeekTDR(), 0x7E);
}

TEST_F(MemWindow, TypingEditsThroughTheBusAndMovesOn) {
  TMemForm* w = Open(0xF000, 0xF003);  // one short row: PIA registers
  TMemForm* ram = Open(0x0000, 0x0010);
  EXPECT_EQ(Cell(w, 5, 1), "");
  EXPECT_FALSE(Grid(w)->OnSelectCell(5, 1));

  Grid(ram)->FocusCell(2, 1);
  Type(ram, "A5");
  EXPECT_EQ(machine.RamModule1->GetMemory(1), 0xA5);
  EXPECT_EQ(Cell(ram, 2, 1), "A5");
  EXPECT_EQ(Grid(ram)->GetCol(), 3);
  EXPECT_EQ(ram->GetStatusText(0), "$0002");

  Type(ram, "G5");
  EXPECT_EQ(beeps.Count, 1);
  EXPECT_EQ(Grid(ram)->GetCol(), 3);
  Grid(ram)->FocusCell(4, 1);  // leaving restores the byte, writes nothing
  EXPECT_EQ(Cell(ram, 3, 1), "00");
  Type(ram, "B");
  Grid(ram)->FocusCell(1, 2);
  EXPECT_EQ(Cell(ram, 4, 1), "00");
  EXPECT_EQ(machine.RamModule1->GetMemory(3), 0x00);

  // After the last column the focus goes to column 1 of the next row.
  Grid(ram)->FocusCell(8, 1);
  Type(ram, "12");
  EXPECT_EQ(Grid(ram)->GetRow(), 2);
  EXPECT_EQ(Grid(ram)->GetCol(), 1);

  // ROM refuses: its report shows the old byte again.
  TMemForm* rom = Open(0xE000, 0xE007);
  const QString old = Cell(rom, 1, 1);
  Grid(rom)->FocusCell(1, 1);
  Type(rom, "12");
  EXPECT_EQ(Cell(rom, 1, 1), old);
}

// Alt with a letter is an accelerator: it neither opens a cell's editor nor types into one.
TEST_F(MemWindow, AltLettersTypeNothingIntoACell) {
  TMemForm* ram = Open(0x0000, 0x0010);
  Grid(ram)->FocusCell(2, 1);
  QTest::keyClick(Grid(ram), Qt::Key_A, Qt::AltModifier);
  EXPECT_FALSE(Grid(ram)->GetEditorMode());
  QTest::keyClick(Grid(ram), Qt::Key_1);
  QTest::keyClick(Grid(ram), Qt::Key_A, Qt::AltModifier);
  QTest::keyClick(Grid(ram), Qt::Key_2);
  EXPECT_EQ(machine.RamModule1->GetMemory(1), 0x12);
  EXPECT_EQ(machine.RamModule1->GetMemory(2), 0x00);
}

TEST_F(MemWindow, EntriesTypedOneAfterAnotherLandOnConsecutiveCells) {
  TMemForm* ram = Open(0x0500, 0x05FF);
  Grid(ram)->FocusCell(1, 1);
  Grid(ram)->setFocus();
  TypeAsUser(ram, "4C12A5");
  EXPECT_EQ(machine.RamModule1->GetMemory(0x0500), 0x4C);
  EXPECT_EQ(machine.RamModule1->GetMemory(0x0501), 0x12);
  EXPECT_EQ(machine.RamModule1->GetMemory(0x0502), 0xA5);
  EXPECT_EQ(ram->GetStatusText(0), "$0503");

  ram->SetHexMode(false);
  Grid(ram)->FocusCell(1, 1);
  Grid(ram)->setFocus();
  TypeAsUser(ram, "101");
  EXPECT_EQ(machine.RamModule1->GetMemory(0x0500), 0xAC) << "bits 7, 6, 5 typed as 1, 0, 1";
  EXPECT_EQ(Grid(ram)->GetCol(), 4);

  TMemForm* pia = Open(0xF000, 0xF003);  // one short row: the last entry wraps to its start
  Grid(pia)->FocusCell(4, 1);
  Grid(pia)->setFocus();
  TypeAsUser(pia, "00");
  EXPECT_EQ(Grid(pia)->GetCol(), 1);
  EXPECT_EQ(pia->GetStatusText(0), "$F000");
}

// A key the editor refuses goes back to the grid, which must not hand it to the editor again.
TEST_F(MemWindow, NoKeyInAnEditedCellUpsetsTheGrid) {
  TMemForm* w = Open(0x0400, 0x1FFF);
  w->show();
  Grid(w)->FocusCell(1, 1);
  Grid(w)->setFocus();
  PressKeysNoMaskTakes(w);  // nothing open yet
  TypeAsUser(w, "1");
  PressKeysNoMaskTakes(w);
  EXPECT_EQ(Grid(w)->GetCell(1, 1), "1 ");
  TypeCapital(w, 'A');
  EXPECT_EQ(machine.RamModule1->GetMemory(0x0400), 0x1A);
  EXPECT_EQ(Grid(w)->GetCol(), 2);
  // Sent to the grid itself, as a key arrives before the editor has the keyboard.
  TypeAsUser(w, "2");
  QTest::keyClick(Grid(w), Qt::Key_Shift, Qt::ShiftModifier);
  QTest::keyClick(Grid(w), Qt::Key_F5);
  TypeAsUser(w, "b");
  EXPECT_EQ(machine.RamModule1->GetMemory(0x0401), 0x2B);

  w->SetHexMode(false);
  Grid(w)->FocusCell(1, 1);
  Grid(w)->setFocus();
  PressKeysNoMaskTakes(w);
  TypeCapital(w, 'B');
  PressKeysNoMaskTakes(w);
  QTest::keyClick(KeyboardTarget(w), Qt::Key_Backspace);
  TypeAsUser(w, "1");
  EXPECT_EQ(machine.RamModule1->GetMemory(0x0400), 0x9A);
}

TEST_F(MemWindow, CellsAndStatusPanelsFitTheirWidestTexts) {
  TMemForm* w = Open(0x0000, 0x00FF);
  w->show();
  decoder->SetBreakpoint(0x0020, true);
  QApplication::processEvents();
  TStringGrid* g = Grid(w);
  const QFontMetrics metrics(g->font());
  for (int col = 1; col <= 8; ++col)
    EXPECT_GE(g->columnWidth(col - 1), metrics.horizontalAdvance("DD*") + 4) << "column " << col;
  EXPECT_EQ(Cell(w, 1, 5), "00*");
  decoder->SetValue(0x0000, 0xA0);
  g->FocusCell(1, 1);
  ASSERT_EQ(w->GetStatusText(4), "-96 (2er-K.)");
  for (int i = 0; i < 5; ++i) {
    auto* panel = Control<QLabel>(*w, QString("MemStatusBar%1").arg(i));
    panel->setText(i == 4 ? "-128 (2er-K.)" : panel->text());
    EXPECT_GE(panel->width(), panel->fontMetrics().horizontalAdvance(panel->text()))
        << panel->text().toStdString();
  }
  // The corner above the addresses shows "Byte": drawn with the text, it differs from blank.
  EXPECT_EQ(Cell(w, 0, 0), "Byte");
  auto* corner = g->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(corner, nullptr);
  const QImage withText = corner->grab().toImage();
  g->SetCell(0, 0, "");
  EXPECT_NE(corner->grab().toImage(), withText);
}

// From left to right, x positions of the eight byte columns alike in pitch, but for one gap
// worth seeing between the fourth and the fifth.
void ExpectOnePitchAndOneGap(const std::vector<int>& x) {
  ASSERT_EQ(x.size(), 8u);
  const int pitch = x[1] - x[0];
  for (const int i : {1, 2, 4, 5, 6}) EXPECT_NEAR(x[i + 1] - x[i], pitch, 1) << "after " << i;
  EXPECT_GE(x[4] - x[3], pitch + pitch / 3) << "between the two groups of four";
}

// The first and last x on line y where two images differ.
std::pair<int, int> DifferingSpan(const QImage& a, const QImage& b, int y) {
  std::pair<int, int> span{-1, -1};
  for (int x = 0; x < a.width(); ++x)
    if (a.pixel(x, y) != b.pixel(x, y)) span = {span.first < 0 ? x : span.first, x};
  return span;
}

// The centre of the dark pixels (the text) in a rectangle of the image.
int InkCentre(const QImage& image, const QRect& rect) {
  int first = -1, last = -1;
  for (int x = rect.left(); x <= rect.right(); ++x)
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      if (QColor(image.pixel(x, y)).lightness() < 100) {
        first = first < 0 ? x : first;
        last = x;
      }
  return first < 0 ? -1 : (first + last) / 2;
}

// Column 4's extra width is a gap after its content: as drawn, the eight byte (or bit)
// columns have one width, their header texts and highlights one pitch, but for the gap, which
// stays empty when column 4's cell is current; its editor is as wide as another's. All fit.
TEST_F(MemWindow, EveryByteColumnHasOneWidthInBothModes) {
  TMemForm* w = Open(0x0400, 0x1FFF);
  w->show();
  TStringGrid* g = Grid(w);
  const auto viewport = [g] {
    QApplication::processEvents();
    return g->viewport()->grab().toImage();
  };
  for (const bool hex : {true, false}) {
    SCOPED_TRACE(hex ? "hexadecimal" : "binary");
    w->SetHexMode(hex);
    QApplication::processEvents();
    QHeaderView* header = g->horizontalHeader();
    const QImage headerImage = header->grab().toImage();
    std::vector<int> textCentres, highlightLefts, highlightWidths, editorWidths;
    const int y = g->rowViewportPosition(0) + g->rowHeight(0) / 2;
    for (int col = 1; col <= 8; ++col) {
      const int section = col - 1;
      textCentres.push_back(InkCentre(
          headerImage, QRect(header->sectionViewportPosition(section), header->height() / 4,
                             header->sectionSize(section), header->height() / 2)));
      ASSERT_GE(textCentres.back(), 0) << "no text in the header of column " << col;
      // The current cell's highlight: what changes on its line when the next row's is current.
      g->FocusCell(col, 2);
      const QImage below = viewport();
      g->FocusCell(col, 1);
      const auto [left, right] = DifferingSpan(viewport(), below, y);
      highlightLefts.push_back(left);
      highlightWidths.push_back(right - left + 1);
      g->SetEditorMode(true);
      editorWidths.push_back(g->GetInplaceEditor()->width());
      EXPECT_GE(g->GetInplaceEditor()->x(), left) << "column " << col;
      EXPECT_LE(g->GetInplaceEditor()->geometry().right(), right) << "column " << col;
      g->SetEditorMode(false);
    }
    // A click into the gap hits no cell.
    const QRect fourth = g->visualRect(g->model()->index(0, 3));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(fourth.right() + 2, y));
    EXPECT_EQ(g->GetCol(), 8);
    ExpectOnePitchAndOneGap(textCentres);
    ExpectOnePitchAndOneGap(highlightLefts);
    for (int col = 2; col <= 8; ++col) {
      EXPECT_EQ(highlightWidths[col - 1], highlightWidths[0]) << "highlight of column " << col;
      EXPECT_EQ(editorWidths[col - 1], editorWidths[0]) << "editor of column " << col;
    }
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
  }
}

TEST_F(MemWindow, BreakpointsReachTheDecoderAndShowInEveryWindowAndMode) {
  TMemForm* a = Open(0x0000, 0x001F);
  TMemForm* b = Open(0x0008, 0x000F);
  Grid(a)->FocusCell(3, 2);  // $000A
  a->BreakpointSpeedButtonClick();
  EXPECT_TRUE(decoder->GetBreakpoint(0x000A));
  EXPECT_EQ(Cell(a, 3, 2), "00*");
  EXPECT_EQ(Cell(b, 3, 1), "00*");
  Type(a, "00");  // an unchanged byte keeps its mark
  EXPECT_EQ(Cell(a, 3, 2), "00*");
  Grid(a)->FocusCell(3, 2);
  Type(a, "5A");
  EXPECT_EQ(Cell(a, 3, 2), "5A*");

  Grid(a)->FocusCell(3, 2);
  a->SetHexMode(false);
  EXPECT_EQ(Grid(a)->GetRow(), 11);
  EXPECT_EQ(Grid(a)->GetCol(), 1);
  EXPECT_EQ(Cell(a, 0, 0), "Bit");
  EXPECT_EQ(Cell(a, 2, 11), "1*");  // $5A = 01011010
  EXPECT_EQ(Cell(a, 1, 11), "0*");
  a->BreakpointSpeedButtonClick();
  EXPECT_FALSE(decoder->GetBreakpoint(0x000A));
  EXPECT_EQ(Cell(a, 2, 11), "1");
  EXPECT_EQ(Cell(b, 3, 1), "5A");
}

TEST_F(MemWindow, BinaryModeEditsBitsAndSwitchingKeepsTheAddress) {
  TMemForm* w = Open(0x0000, 0x001F);
  Grid(w)->FocusCell(6, 2);  // offset 13
  w->SetHexMode(false);
  EXPECT_EQ(Grid(w)->GetRow(), 14);
  Type(w, "7");
  EXPECT_EQ(beeps.Count, 1);
  QTest::keyClick(Grid(w), Qt::Key_Backspace);
  Type(w, "1");
  EXPECT_EQ(machine.RamModule1->GetMemory(13), 0x80);
  EXPECT_EQ(Grid(w)->GetCol(), 2);
  Grid(w)->FocusCell(8, 14);
  Type(w, "1");
  EXPECT_EQ(machine.RamModule1->GetMemory(13), 0x81);
  EXPECT_EQ(Grid(w)->GetRow(), 15);
  EXPECT_EQ(Grid(w)->GetCol(), 1);
  Grid(w)->FocusCell(1, 14);
  w->SetHexMode(true);
  EXPECT_EQ(Grid(w)->GetRow(), 2);
  EXPECT_EQ(Grid(w)->GetCol(), 6);
  EXPECT_EQ(Cell(w, 6, 2), "81");

  TMemForm* hexOnly = Open(0xF000, 0xF003, false);
  EXPECT_FALSE(Control<QToolButton>(*hexOnly, "BinaerSpeedButton")->isEnabled());
}

TEST_F(MemWindow, StatusBarShowsTheFocusedByteInFiveNotations) {
  machine.RamModule1->SetMemory(0x0001, 0x80);
  TMemForm* w = Open(0x0000, 0x0007);
  EXPECT_EQ(w->GetStatusText(4), "+0 (2er-K.)");
  Grid(w)->FocusCell(2, 1);
  EXPECT_EQ(w->GetStatusText(0), "$0001");
  EXPECT_EQ(w->GetStatusText(1), "$80");
  EXPECT_EQ(w->GetStatusText(2), "10000000b");
  EXPECT_EQ(w->GetStatusText(3), "128d");
  EXPECT_EQ(w->GetStatusText(4), "-128 (2er-K.)");
  decoder->SetValue(0x0001, 0xFF);
  w->Flush();
  EXPECT_EQ(w->GetStatusText(4), "-1 (2er-K.)");
}

TEST_F(MemWindow, GoToFieldChecksFormatAndRange) {
  TMemForm* w = Open(0x0400, 0x1FFF);
  QTest::keyClicks(GoTo(w), "1F0");
  EXPECT_TRUE(messages.empty());
  GoTo(w)->clear();
  QTest::keyClicks(GoTo(w), "XYZ1");
  GoTo(w)->clear();
  QTest::keyClicks(GoTo(w), "E000");
  GoTo(w)->clear();
  QTest::keyClicks(GoTo(w), "041b");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].Caption, "Fehlerhafter Eingabewert!");
  EXPECT_EQ(messages[0].Text,
            "Bei dem von Ihnen eingegebenen Wert (XYZ1) handelt es sich nicht um "
            "eine vierstellige Speicheradresse im hexadezimalen Format!");
  EXPECT_EQ(messages[1].Text,
            "Die von Ihnen eingegebene Adresse ($E000) liegt außerhalb des von "
            "diesem Speicherfenster dargestellten Speicherbereichs ($0400 - $1FFF)!");
  EXPECT_EQ(Grid(w)->GetRow(), 4);
  EXPECT_EQ(Grid(w)->GetCol(), 4);
  EXPECT_EQ(w->GetStatusText(0), "$041B");
}

TEST_F(MemWindow, GoToFieldTakesTypingAfterAClickAnywhereInIt) {
  TMemForm* w = Open(0x0400, 0x1FFF);
  w->show();
  QApplication::processEvents();
  THexAddressEdit* edit = GoTo(w);
  for (int x : {edit->width() / 2, edit->width() - 3}) {
    edit->clear();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
    QTest::keyClicks(edit, "041B");
    EXPECT_EQ(edit->GetText(), "041B") << "clicked at " << x;
    EXPECT_EQ(w->GetStatusText(0), "$041B");
    Grid(w)->FocusCell(1, 1);
  }
  EXPECT_TRUE(messages.empty());
}

// Shown again after a remote connection or a menu command, a window comes back where the user
// left it, even though the window manager put the hidden window back where it first appeared.
TEST_F(MemWindow, HiddenAndShownAgainAWindowKeepsItsPlace) {
  TMemForm* mem = Open(0x0400, 0x1FFF);
  decoder->ShowMemDisasmWindow(0x0400);
  auto* disasm = static_cast<TMemDisasmForm*>(decoder->GetDisasmWindows()[0]);
  TFakeMenuItem item;
  machine.MC6821Module->ShowPortAWnd(&item);
  auto* port = dynamic_cast<QWidget*>(machine.MC6821Module->GetPortAWnd());
  const std::vector<QWidget*> windows{mem, disasm, port};
  const QPoint first(40, 60), dragged(300, 200);
  for (QWidget* w : windows) {
    w->windowHandle()->setPosition(first);
    QApplication::processEvents();
    w->windowHandle()->setPosition(dragged);  // as the window system reports a drag
    QApplication::processEvents();
  }
  decoder->HideAllMemWnd();
  decoder->HideAllMemDisasmWnd();
  machine.MC6821Module->GetPortAWndSlot().Hide();
  for (QWidget* w : windows) w->windowHandle()->setPosition(first);
  QApplication::processEvents();
  decoder->ShowAllMemWnd();
  decoder->ShowAllMemDisasmWnd();
  machine.MC6821Module->ShowPortAWnd(&item);
  QApplication::processEvents();
  for (QWidget* w : windows) {
    EXPECT_TRUE(w->isVisible()) << w->windowTitle().toStdString();
    EXPECT_EQ(w->geometry().topLeft(), dragged) << w->windowTitle().toStdString();
  }
}

TEST_F(MemWindow, ClosingDropsTheWindowFromTheDecoder) {
  TMemForm* w = Open(0x0000, 0x0007);
  decoder->ShowMemDisasmWindow(0x0400);
  ASSERT_EQ(decoder->GetDisasmWindows().size(), 1u);
  auto* d = static_cast<TMemDisasmForm*>(decoder->GetDisasmWindows()[0]);
  w->close();
  d->close();
  EXPECT_TRUE(decoder->GetMemWindows().empty());
  EXPECT_TRUE(decoder->GetDisasmWindows().empty());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  decoder->SetValue(0x0000, 0x42);  // no window left to tell
}

TEST_F(MemWindow, DisassemblyWindowListsAndTakesANewStart) {
  machine.RamModule1->SetMemory(0x0400, 0x86);
  machine.RamModule1->SetMemory(0x0401, 0x12);
  decoder->ShowMemDisasmWindow(0x0400);
  auto* d = static_cast<TMemDisasmForm*>(decoder->GetDisasmWindows()[0]);
  auto* start = Control<THexAddressEdit>(*d, "DisassembliereAbMaskEdit");
  auto* listing = Control<QPlainTextEdit>(*d, "DisassembliertMemo");
  EXPECT_EQ(start->text(), "0400");
  EXPECT_TRUE(listing->toPlainText().startsWith("0400: 86 12          LDA   #$12\n"));
  machine.RamModule1->SetMemory(0x0400, 0x12);
  EXPECT_TRUE(listing->toPlainText().startsWith("0400: 86"));  // a snapshot
  d->AktualisierenButtonClick();
  EXPECT_TRUE(listing->toPlainText().startsWith("0400: 12             NOP"));
  start->clear();
  QTest::keyClicks(start, "ZZZZ");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(d->GetStartAddress(), 0x0400);
  start->clear();
  QTest::keyClicks(start, "1ff0");
  EXPECT_EQ(d->GetStartAddress(), 0x1FF0);
  EXPECT_TRUE(listing->toPlainText().startsWith("1FF0: "));
}

}  // namespace
