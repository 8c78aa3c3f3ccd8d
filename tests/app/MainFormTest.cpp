#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include "ACIAAnschlussFrm.h"
#include "AddrDecoder.h"
#include "AppFixtures.h"
#include "CycleCounterPanel.h"
#include "FileSizeLimit.h"
#include "KilledSave.h"
#include "MC6809Mod.h"
#include "MachineFakes.h"
#include "MainFrm.h"
#include "MessageMemoView.h"
#include "R6551Mod.h"
#include "RunLoop.h"
#include "SevenSegmFig.h"
#include "SevenSegmMod.h"
#include "SignalFile.h"
#include "SpeichernUnterFrm.h"
#include "StateSandbox.h"

using zelto::TMainForm;

namespace {
struct TFormRig {
  TAppTestScope Scope;
  TBeepCounter Beeps;
  TMainForm Form;
  TFormRig() { Form.CreateDialogs(); }
  TSpeichernUnterForm& RangeForm() { return *Form.Dialogs().SpeichernUnterForm; }
  QString Panel(int i) { return Form.GetStatusText(i); }
  // The range dialog closes with OK after these entries.
  void AnswerRange(const QString& start, const QString& end) {
    Scope.ModalAnswer = [this, start, end](QDialog&) {
      Control<QLineEdit>(RangeForm(), "StartadresseMaskEdit")->setText(start);
      Control<QLineEdit>(RangeForm(), "EndadresseMaskEdit")->setText(end);
      return int(QDialog::Accepted);
    };
  }
  QString WriteFile(const char* name, const QByteArray& text) {
    const QString path = Scope.Config.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
  }
};
}  // namespace

TEST(MainForm, StartsStoppedWithTheControlsOfTheFormDescription) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  EXPECT_EQ(f.windowTitle(), "Zelto - Quindra");
  EXPECT_EQ(f.centralWidget()->size(), QSize(439, 331));
  EXPECT_FALSE(f.GetRunning());
  EXPECT_TRUE(Button(f, "SystemAnhaltenSpeedButton")->isChecked());
  EXPECT_FALSE(Button(f, "SystemStartenSpeedButton")->isChecked());
  EXPECT_TRUE(Item(f, "SystemStartenMenuItem")->isEnabled());
  EXPECT_FALSE(Item(f, "SystemAnhaltenMenuItem")->isEnabled());
  EXPECT_TRUE(Item(f, "AkustischeStatusmeldMenuItem")->isChecked());
  EXPECT_FALSE(Item(f, "SystemtaktZaehlenMenuItem")->isChecked());
  EXPECT_FALSE(Item(f, "SpeicherbereichMenuItem")->isEnabled());
  EXPECT_FALSE(Item(f, "UebertragungMenuItem")->isEnabled());
  EXPECT_FALSE(Item(f, "VerbindungBeendenMenuItem")->isEnabled());
  EXPECT_FALSE(Item(f, "RemoterechnerZuruecksetzenMenuItem")->isEnabled());
  EXPECT_EQ(rig.Panel(0), "System angehalten...");
  EXPECT_EQ(rig.Panel(1), "Taktzähler: aus");
  EXPECT_EQ(f.GetMessageMemo().GetLineCount(), 2);
  EXPECT_EQ(f.GetMessageMemo().GetLine(0), "Ausgabefeld für Statusmeldungen:");
  EXPECT_EQ(SpeedButtons(f).size(), 12u);
  EXPECT_EQ(Button(f, "DisassemblerAnzeigenSpeedButton")->toolTip(),
            "Disassemblerfenster anzeigen");
}

TEST(MainForm, RunCommandsSwitchTheButtonGroupTheMenuAndThePanel) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  Button(f, "SystemStartenSpeedButton")->click();
  EXPECT_TRUE(f.GetRunning());
  EXPECT_TRUE(Button(f, "SystemStartenSpeedButton")->isChecked());
  EXPECT_FALSE(Button(f, "SystemAnhaltenSpeedButton")->isChecked());
  EXPECT_FALSE(Item(f, "SystemStartenMenuItem")->isEnabled());
  EXPECT_TRUE(Item(f, "SystemAnhaltenMenuItem")->isEnabled());
  EXPECT_EQ(rig.Panel(0), "System gestartet...");
  Item(f, "SystemAnhaltenMenuItem")->trigger();
  EXPECT_FALSE(f.GetRunning());
  EXPECT_TRUE(Button(f, "SystemAnhaltenSpeedButton")->isChecked());
  EXPECT_EQ(rig.Panel(0), "System angehalten...");
}

TEST(MainForm, CycleCountingShowsTheCounterWhichCountsEitherWay) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  f.SetCycleCounter(1234);
  EXPECT_EQ(rig.Panel(1), "Taktzähler: aus");
  Item(f, "SystemtaktZaehlenMenuItem")->trigger();
  EXPECT_TRUE(Item(f, "SystemtaktZaehlenMenuItem")->isChecked());
  EXPECT_EQ(rig.Panel(1), "Taktzähler: 1234");
  f.SetCycleCounter(65535);
  EXPECT_EQ(rig.Panel(1), "Taktzähler: 65535");
  Item(f, "TaktzaehlerZuruecksetzenMenuItem")->trigger();
  EXPECT_EQ(rig.Panel(1), "Taktzähler: 0");
  Item(f, "SystemtaktZaehlenMenuItem")->trigger();
  EXPECT_FALSE(Item(f, "SystemtaktZaehlenMenuItem")->isChecked());
  EXPECT_EQ(rig.Panel(1), "Taktzähler: aus");
}

TEST(MainForm, AcousticMessagesFollowTheirCheckMark) {
  TFormRig rig;
  Item(rig.Form, "AkustischeStatusmeldMenuItem")->trigger();
  EXPECT_FALSE(Item(rig.Form, "AkustischeStatusmeldMenuItem")->isChecked());
  EXPECT_EQ(rig.Form.Machine().AddressDecoder->AcousticStatusMessages, 0);
  rig.Form.Machine().AddressDecoder->ShowMessage("x;");
  EXPECT_EQ(rig.Beeps.Count, 0);
  Item(rig.Form, "AkustischeStatusmeldMenuItem")->trigger();
  EXPECT_EQ(rig.Form.Machine().AddressDecoder->AcousticStatusMessages, 1);
}

TEST(MainForm, RemoteOperationDisablesTheLocalCommandsAndGivesThemBack) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  f.SetRunning(true);
  f.SetMenuItems(false);
  f.SetSpeedButtons(false);
  for (QAction* a :
       {Item(f, "OeffnenMenuItem"), Item(f, "SpeichernUnterMenuItem"),
        Item(f, "SpeicherfensterMenuItem"), Item(f, "CPUFensterMenuItem"),
        Item(f, "Timer3MenuItem"), Item(f, "TimerMenuItem"), Item(f, "SystemStartenMenuItem"),
        Item(f, "SystemAnhaltenMenuItem"), Item(f, "SystemtaktZaehlenMenuItem"),
        Item(f, "TaktzaehlerZuruecksetzenMenuItem")})
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  for (QAction* a :
       {Item(f, "VerbindungBeendenMenuItem"), Item(f, "RemoterechnerZuruecksetzenMenuItem"),
        Item(f, "ACIAMenuItem"), Item(f, "ACIAAnschlussMenuItem"), Item(f, "PulsbreiteMenuItem"),
        Item(f, "BeendenMenuItem"), Item(f, "InfoMenuItem")})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  for (QToolButton* b : SpeedButtons(f)) EXPECT_FALSE(b->isEnabled());

  f.SetMenuItems(true);
  f.SetSpeedButtons(true);
  EXPECT_TRUE(Item(f, "OeffnenMenuItem")->isEnabled());
  EXPECT_FALSE(Item(f, "VerbindungBeendenMenuItem")->isEnabled());
  // Running: only stopping is offered.
  EXPECT_FALSE(Item(f, "SystemStartenMenuItem")->isEnabled());
  EXPECT_TRUE(Item(f, "SystemAnhaltenMenuItem")->isEnabled());
  for (QToolButton* b : SpeedButtons(f)) EXPECT_TRUE(b->isEnabled());
  // Stopped: only starting.
  f.SetRunning(false);
  f.SetMenuItems(false);
  f.SetMenuItems(true);
  EXPECT_TRUE(Item(f, "SystemStartenMenuItem")->isEnabled());
  EXPECT_FALSE(Item(f, "SystemAnhaltenMenuItem")->isEnabled());
}

TEST(MainForm, ConfirmationsActOnlyOnYes) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  f.Machine().AddressDecoder->SetBreakpoint(0x0400, true);
  f.Machine().AddressDecoder->SetValue(0x0400, 0x55);
  rig.Scope.MessageResult = SystemDialogs::TResult::No;
  Item(f, "AusgabefeldLeerenMenuItem")->trigger();
  Item(f, "BreakpointsLoeschenMenuItem")->trigger();
  Item(f, "ProgrammspeicherLoeschenMenuItem")->trigger();
  ASSERT_EQ(rig.Scope.Messages.size(), 3u);
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "Ausgabefeld leeren?");
  EXPECT_EQ(rig.Scope.Messages[0].Text,
            "Soll der im Ausgabefeld für Statusmeldungen enthaltene Text gelöscht werden?");
  EXPECT_EQ(rig.Scope.Messages[1].Caption, "Breakpoints löschen?");
  EXPECT_EQ(rig.Scope.Messages[2].Text,
            "Soll der Inhalt des Programmspeichers ($0400 - $1FFF) wirklich gelöscht werden?\n"
            "Sie verlieren dadurch alle von Ihnen eingegebenen Programme!");
  EXPECT_EQ(rig.Scope.Messages[2].Buttons, SystemDialogs::TButtons::YesNo);
  EXPECT_EQ(f.GetMessageMemo().GetLineCount(), 2);
  EXPECT_TRUE(f.Machine().AddressDecoder->GetBreakpoint(0x0400));
  EXPECT_EQ(f.Machine().AddressDecoder->GetValue(0x0400, true), 0x55);

  rig.Scope.MessageResult = SystemDialogs::TResult::Yes;
  f.SetRunning(true);
  Item(f, "AusgabefeldLeerenMenuItem")->trigger();
  EXPECT_EQ(f.GetMessageMemo().GetLineCount(), 0);
  Item(f, "BreakpointsLoeschenMenuItem")->trigger();
  EXPECT_FALSE(f.Machine().AddressDecoder->GetBreakpoint(0x0400));
  Item(f, "ProgrammspeicherLoeschenMenuItem")->trigger();
  EXPECT_EQ(f.Machine().AddressDecoder->GetValue(0x0400, true), 0x00);
  EXPECT_TRUE(f.GetRunning()) << "the reset keeps the machine running";
}

TEST(MainForm, LoadingAHexFileChangesMemoryOnlyWhenTheFileIsValid) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  rig.Scope.FileAnswer = rig.WriteFile("good.hex", ":0104000012E9\r\n:00000001FF\r\n");
  Item(f, "OeffnenMenuItem")->trigger();
  EXPECT_TRUE(rig.Scope.Messages.empty());
  EXPECT_EQ(f.Machine().AddressDecoder->GetValue(0x0400, true), 0x12);
  ASSERT_EQ(rig.Scope.FileRequests.size(), 1u);
  EXPECT_FALSE(rig.Scope.FileRequests[0].Save);
  EXPECT_EQ(rig.Scope.FileRequests[0].DefaultSuffix, "hex");

  const QString bad = rig.WriteFile("bad.hex", ":0104000034C8\n:00000001FF\n");
  rig.Scope.FileAnswer = bad;
  Button(f, "OeffnenSpeedButton")->click();
  ASSERT_EQ(rig.Scope.Messages.size(), 1u);
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "Fehler beim Laden!");
  EXPECT_EQ(rig.Scope.Messages[0].Text,
            "Beim Laden der Datei '" + bad +
                "' ist ein Fehler aufgetreten: Die Datei hat kein gültiges Intel Hex-Format! "
                "Der Inhalt des Systemspeichers wurde nicht verändert.");
  EXPECT_EQ(f.Machine().AddressDecoder->GetValue(0x0400, true), 0x12);

  const QString missing = rig.Scope.Config.filePath("missing.hex");
  rig.Scope.FileAnswer = missing;
  Item(f, "OeffnenMenuItem")->trigger();
  ASSERT_EQ(rig.Scope.Messages.size(), 2u);
  EXPECT_EQ(rig.Scope.Messages[1].Text,
            "Beim Laden der Datei '" + missing +
                "' ist ein Fehler aufgetreten! Der Inhalt des Systemspeichers wurde nicht "
                "verändert. Die Datei ist nicht vorhanden.");

  rig.Scope.FileAnswer.clear();  // cancelled
  Item(f, "OeffnenMenuItem")->trigger();
  EXPECT_EQ(rig.Scope.Messages.size(), 2u);
}

TEST(MainForm, SavingWritesTheRangeAsRecordsWithCrLf) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  f.Machine().AddressDecoder->SetValue(0x0400, 0x12);
  const QString path = rig.Scope.Config.filePath("out.hex");
  rig.Scope.FileAnswer = path;
  rig.AnswerRange("0400", "0400");
  Button(f, "SpeichernUnterSpeedButton")->click();
  EXPECT_TRUE(rig.Scope.Messages.empty());
  ASSERT_EQ(rig.Scope.FileRequests.size(), 1u);
  EXPECT_TRUE(rig.Scope.FileRequests[0].Save);
  EXPECT_TRUE(rig.Scope.FileRequests[0].ConfirmOverwrite);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray(":0104000012E9\r\n:00000001FF\r\n"));
}

TEST(MainForm, SaveRejectsBadRangesAndReportsUnwritableFiles) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  const struct {
    const char* Start;
    const char* End;
  } bad[] = {{"0800", "07FF"}, {"04G0", "07FF"}, {"04", "07FF"}};
  for (const auto& r : bad) {
    rig.Scope.Messages.clear();
    rig.AnswerRange(r.Start, r.End);
    Item(f, "SpeichernUnterMenuItem")->trigger();
    ASSERT_EQ(rig.Scope.Messages.size(), 1u) << r.Start;
    EXPECT_EQ(rig.Scope.Messages[0].Caption, "Fehlerhafte Eingabewerte!");
    EXPECT_EQ(rig.Scope.Messages[0].Text,
              QString("Bei den von Ihnen eingegebenen Werten (0x") + r.Start + " und 0x" + r.End +
                  ") handelt es sich nicht um vierstellige Speicheradressen im hexadezimalen "
                  "Format oder Start- und Endadresse sind vertauscht!");
  }
  EXPECT_TRUE(rig.Scope.FileRequests.empty()) << "no file dialog after a bad range";

  rig.Scope.Messages.clear();
  rig.Scope.ModalAnswer = [](QDialog&) { return int(QDialog::Rejected); };
  Item(f, "SpeichernUnterMenuItem")->trigger();
  EXPECT_TRUE(rig.Scope.Messages.empty());
  EXPECT_TRUE(rig.Scope.FileRequests.empty());

  rig.AnswerRange("0400", "07FF");
  const QString unwritable = rig.Scope.Config.filePath("no/such/folder/out.hex");
  rig.Scope.FileAnswer = unwritable;
  Item(f, "SpeichernUnterMenuItem")->trigger();
  ASSERT_EQ(rig.Scope.Messages.size(), 1u);
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "Fehler beim Speichern!");
  EXPECT_EQ(rig.Scope.Messages[0].Text,
            "Beim Speichern der Datei '" + unwritable +
                "' ist ein Fehler aufgetreten! Der Speichervorgang wurde nicht ordnungsgemäß "
                "abgeschlossen. Der Ordner fehlt.");
}

TEST(MainForm, AFullDiskKeepsTheOldHexFileAndSaysSo) {
  TFormRig rig;
  const QString path = rig.Scope.Config.filePath("old.hex");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(":00000001FF\r\n");
  }
  rig.AnswerRange("0400", "07FF");  // about 3 KB, well inside QSaveFile's buffer
  rig.Scope.FileAnswer = path;
  {
    TFileSizeLimit full(64);
    Item(rig.Form, "SpeichernUnterMenuItem")->trigger();
  }
  ASSERT_EQ(rig.Scope.Messages.size(), 1u);
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "Fehler beim Speichern!");
  EXPECT_TRUE(rig.Scope.Messages[0].Text.endsWith(" abgeschlossen. Die Datei wird zu groß."))
      << rig.Scope.Messages[0].Text.toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray(":00000001FF\r\n"));
}

TEST(MainForm, TheMemoKeepsNoUndoHistory) {
  TFormRig rig;
  rig.Form.Machine().AddressDecoder->SetMaxMemoLines(10);
  for (int i = 0; i < 200; ++i)
    rig.Form.Machine().AddressDecoder->ShowMessage("Fehlerhafter Schreibversuch;");
  EXPECT_EQ(rig.Form.GetMessageMemo().GetLineCount(), 10);
  // The undo stack is what grew without bound: every append and deleted line added steps.
  EXPECT_EQ(Control<QPlainTextEdit>(rig.Form, "MessageMemo")->document()->availableUndoSteps(), 0);
}

TEST(MainForm, TheMemoKeepsItsLinesAsTheDecoderCountsThem) {
  TFormRig rig;
  TMessageMemoView& memo = rig.Form.GetMessageMemo();
  rig.Form.Machine().AddressDecoder->SetMaxMemoLines(3);
  rig.Form.Machine().AddressDecoder->ShowMessage("eins;");
  EXPECT_EQ(memo.GetLineCount(), 3);
  rig.Form.Machine().AddressDecoder->ShowMessage("zwei;");
  EXPECT_EQ(memo.GetLineCount(), 3);
  EXPECT_EQ(memo.GetLine(0), "");
  EXPECT_EQ(memo.GetLine(2), "zwei;");
  memo.DeleteLine(2);
  EXPECT_EQ(memo.GetLineCount(), 2);
  EXPECT_EQ(memo.GetLine(1), "eins;");
  EXPECT_EQ(Control<QPlainTextEdit>(rig.Form, "MessageMemo")->toPlainText(), "\neins;");
}

TEST(MainForm, TheMemoWrapsItsMessagesBetweenWords) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  f.show();
  f.Machine().AddressDecoder->SetValue(0xE000, 0x12);  // a refused write: a long message
  f.Machine().AddressDecoder->ShowMessage("Prozessorfehler bei Adresse $0400: illegaler Opcode;");
  f.Machine().AddressDecoder->ShowMessage(
      std::string(40, 'X'));  // longer than a line: broken anyway
  QCoreApplication::processEvents();
  QPlainTextEdit* edit = Control<QPlainTextEdit>(f, "MessageMemo");
  int breaks = 0;
  for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
    const QString text = block.text();
    const QTextLayout* layout = block.layout();
    if (text.startsWith("XXX")) {
      EXPECT_GT(layout->lineCount(), 1);
      continue;
    }
    for (int i = 0; i + 1 < layout->lineCount(); ++i, ++breaks) {
      const int end = layout->lineAt(i).textStart() + layout->lineAt(i).textLength();
      EXPECT_TRUE(text[end - 1] == ' ' || text[end - 1] == '-')
          << "broken inside a word: \"" << text.left(end).toStdString() << "|\"";
    }
  }
  EXPECT_GT(breaks, 4) << "the messages do wrap";
}

namespace {
class TRecordingWindowFactory : public IMemWindowFactory {
 public:
  std::vector<std::string> Made;
  std::unique_ptr<IMemoryWindow> CreateMemWindow(TAddressDecoder*, const std::string& caption,
                                                 std::uint16_t first, std::uint16_t last,
                                                 bool binary) override {
    Made.push_back(caption + " " + Hex4(first) + "-" + Hex4(last) + (binary ? " bin" : ""));
    return nullptr;
  }
  std::unique_ptr<IDisasmWindow> CreateDisasmWindow(TAddressDecoder*,
                                                    std::uint16_t start) override {
    Made.push_back("disasm " + Hex4(start));
    return nullptr;
  }
};
}  // namespace

TEST(MainForm, MemoryWindowCommandsOpenTheirRanges) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  TRecordingWindowFactory factory;
  f.Machine().AddressDecoder->SetWindowFactory(&factory);
  Button(f, "SpeicherAnzeigenSpeedButton")->click();
  Button(f, "DisassemblerAnzeigenSpeedButton")->click();
  Item(f, "GesamterSpeicherMenuItem")->trigger();
  Item(f, "TastaturMenuItem")->trigger();
  Item(f, "ZeroPageMenuItem")->trigger();
  f.Machine().AddressDecoder->SetWindowFactory(nullptr);
  EXPECT_EQ(factory.Made, (std::vector<std::string>{
                              "Speicherfenster (Programmspeicher) 0400-1FFF bin",
                              "disasm 0400",
                              "Speicherfenster (gesamter Speicher) 0000-FFFF",
                              "Speicherfenster (Tastatur) F010-F017 bin",
                              "Speicherfenster (Zero Page) 0000-00FF bin",
                          }));
}

TEST(MainForm, DebugCommandsOpenTheRealWindows) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  Button(f, "SpeicherAnzeigenSpeedButton")->click();
  Button(f, "DisassemblerAnzeigenSpeedButton")->click();
  EXPECT_EQ(f.Machine().AddressDecoder->GetMemWindows().size(), 1u);
  EXPECT_EQ(f.Machine().AddressDecoder->GetDisasmWindows().size(), 1u);
  Button(f, "CPUFensterAnzeigenSpeedButton")->click();
  EXPECT_NE(f.Machine().MC6809Module->GetCPUWnd(), nullptr);
  EXPECT_TRUE(Item(f, "CPUFensterMenuItem")->isChecked());
}

TEST(MainForm, DeviceWindowItemsToggleTheirCheckMarks) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  Button(f, "ParallelenPortAAnzSpeedButton")->click();
  EXPECT_TRUE(Item(f, "ParallelerPortAMenuItem")->isChecked());
  Item(f, "ParallelerPortAMenuItem")->trigger();
  EXPECT_FALSE(Item(f, "ParallelerPortAMenuItem")->isChecked());
  EXPECT_EQ(f.GetDeviceWindowCount(), 0u) << "no port window exists yet";
}

// Left to right with the wider gaps after the second, fourth and sixth button; a device
// window's button chooses its own item, whose check mark then follows the window.
TEST(MainForm, TheSpeedBarKeepsItsOrderAndGapsAndEachWindowButtonItsItem) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  const struct {
    const char* Button;
    int X;
    const char* Item;
  } bar[] = {
      {"OeffnenSpeedButton", 4, nullptr},
      {"SpeichernUnterSpeedButton", 28, nullptr},
      {"SystemStartenSpeedButton", 62, nullptr},
      {"SystemAnhaltenSpeedButton", 86, nullptr},
      {"SpeicherAnzeigenSpeedButton", 120, nullptr},
      {"DisassemblerAnzeigenSpeedButton", 144, nullptr},
      {"CPUFensterAnzeigenSpeedButton", 178, "CPUFensterMenuItem"},
      {"ParallelenPortAAnzSpeedButton", 202, "ParallelerPortAMenuItem"},
      {"ParallelenPortBAnzSpeedButton", 226, "ParallelerPortBMenuItem"},
      {"Timer1AnzeigenSpeedButton", 250, "Timer1MenuItem"},
      {"Timer2AnzeigenSpeedButton", 274, "Timer2MenuItem"},
      {"Timer3AnzeigenSpeedButton", 298, "Timer3MenuItem"},
  };
  const QList<QToolButton*> buttons = SpeedButtons(f);
  ASSERT_EQ(buttons.size(), qsizetype(std::size(bar)));
  for (std::size_t i = 0; i < std::size(bar); ++i) {
    SCOPED_TRACE(bar[i].Button);
    EXPECT_EQ(buttons[qsizetype(i)]->objectName(), bar[i].Button);
    EXPECT_EQ(buttons[qsizetype(i)]->geometry(), QRect(bar[i].X, 3, 24, 24));
    if (!bar[i].Item) continue;
    buttons[qsizetype(i)]->click();
    EXPECT_TRUE(Item(f, bar[i].Item)->isChecked());
    buttons[qsizetype(i)]->click();
    EXPECT_FALSE(Item(f, bar[i].Item)->isChecked());
  }
  EXPECT_EQ(f.GetDeviceWindowCount(), 0u);
}

TEST(MainForm, TheMachineHasTheLabComputersMemoryMap) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  TAddressDecoder& bus = *f.Machine().AddressDecoder;
  const struct {
    std::uint16_t Address;
    const void* Module;
  } map[] = {
      {0x0000, f.Machine().RamModule1},
      {0x1FFF, f.Machine().RamModule1},
      {0x2000, nullptr},
      {0xDFFF, nullptr},
      {0xE000, f.Machine().RomModule},
      {0xF000, f.Machine().MC6821Module},
      {0xF003, f.Machine().MC6821Module},
      {0xF004, f.Machine().RomModule},
      {0xF007, f.Machine().RomModule},
      {0xF008, f.Machine().R6551Module},
      {0xF00B, f.Machine().R6551Module},
      {0xF00C, f.Machine().DummyRegModule1},
      {0xF00D, f.Machine().DummyRegModule2},
      {0xF00E, f.Machine().RomModule},
      {0xF010, f.Machine().KeyboardModule},
      {0xF017, f.Machine().KeyboardModule},
      {0xF018, f.Machine().MC6840Module},
      {0xF01F, f.Machine().MC6840Module},
      {0xF020, f.Machine().SevenSegmentModule},
      {0xF02F, f.Machine().SevenSegmentModule},
      {0xF030, f.Machine().RomModule},
      {0xFFFF, f.Machine().RomModule},
  };
  for (const auto& m : map)
    EXPECT_EQ(static_cast<const void*>(bus.GetModule(m.Address)), m.Module) << Hex4(m.Address);
  // Digit Si shows the bytes at $F020 + i and $F028 + i.
  bus.SetValue(0xF020, 0x3F);
  bus.SetValue(0xF028, 0x06);
  bus.SetValue(0xF027, 0x80);
  f.Machine().SevenSegmentModule->RefreshDisplay();
  EXPECT_EQ(Control<TSevenSegmentFigure>(f, "SevenSegmentFigureS0")->GetValue(), 0x063F);
  EXPECT_EQ(Control<TSevenSegmentFigure>(f, "SevenSegmentFigureS7")->GetValue(), 0x0080);
  EXPECT_EQ(Control<TSevenSegmentFigure>(f, "SevenSegmentFigureS7")->toolTip(),
            "Anzeigenstelle S7 ($F027 / $F02F)");
  // Without a ROM file the built-in image is there, reset vector $E000.
  EXPECT_EQ(bus.GetValue(0xFFFE, true), 0xE0);
  EXPECT_EQ(bus.GetValue(0xFFFF, true), 0x00);
}

namespace {
// Loads hand-encoded bytes into RAM and points the processor at them.
void LoadProgram(TMainForm& f, std::uint16_t at, std::initializer_list<std::uint8_t> bytes) {
  std::uint16_t a = at;
  for (std::uint8_t b : bytes) f.Machine().AddressDecoder->SetValue(a++, b);
  f.Machine().MC6809Module->SetRegPC(at);
}
}  // namespace

TEST(MainFormMachine, RunsInIdleTimeAndStopsOnABreakpoint) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  // 0400 NOP; 0401 NOP; 0402 BRA 0400
  LoadProgram(f, 0x0400, {0x12, 0x12, 0x20, 0xFC});
  f.Machine().AddressDecoder->SetBreakpoint(0x0402, true);
  Item(f, "SystemtaktZaehlenMenuItem")->trigger();
  Item(f, "SystemStartenMenuItem")->trigger();
  bool done = false;
  f.ApplicationIdle(done);
  EXPECT_TRUE(done);
  EXPECT_FALSE(f.GetRunning());
  EXPECT_EQ(f.Machine().MC6809Module->RegPC, 0x0402);
  EXPECT_EQ(f.GetMessageMemo().GetLine(f.GetMessageMemo().GetLineCount() - 1),
            "Breakpoint bei Adresse ($0402) erreicht: System wird angehalten;");
  EXPECT_EQ(rig.Panel(0), "System angehalten...");
  EXPECT_EQ(rig.Panel(1), "Taktzähler: 4") << "two NOPs of 2 E cycles";

  Button(f, "SystemStartenSpeedButton")->click();
  f.ApplicationIdle(done);
  EXPECT_TRUE(done) << "BRA, NOP, NOP and the breakpoint again";
  EXPECT_EQ(f.GetCycleCounter(), 4 + 3 + 4);
}

TEST(MainFormMachine, ResetStartsFromTheResetVectorAndClearingMemoryKeepsItRunning) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  LoadProgram(f, 0x0400, {0x20, 0xFE});  // BRA *
  f.SetRunning(true);
  bool done = true;
  f.ApplicationIdle(done);
  EXPECT_FALSE(done);
  EXPECT_NE(f.GetCycleCounter(), 0);
  f.ResetSystem();
  EXPECT_EQ(f.Machine().MC6809Module->RegPC, 0xE000);
  EXPECT_EQ(f.GetCycleCounter(), 0);
  EXPECT_TRUE(f.GetRunning());

  f.Machine().MC6809Module->SetRegPC(0x0400);
  rig.Scope.MessageResult = SystemDialogs::TResult::Yes;
  Item(f, "ProgrammspeicherLoeschenMenuItem")->trigger();
  EXPECT_EQ(f.Machine().MC6809Module->RegPC, 0xE000);
  EXPECT_EQ(f.Machine().AddressDecoder->GetValue(0x0401, true), 0x00);
  EXPECT_TRUE(f.GetRunning());
}

TEST(MainFormMachine, TheACIAConnectionDialogSetsTheConnectedPort) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  TACIAAnschlussForm& dialog = *f.Dialogs().ACIAAnschlussForm;
  int seenPort = -1;
  rig.Scope.ModalAnswer = [&](QDialog&) {
    seenPort = dialog.GetChosenPort();
    Control<QRadioButton>(dialog, "ACIANoConnectRadioButton")->click();
    return int(QDialog::Rejected);
  };
  Item(f, "ACIAAnschlussMenuItem")->trigger();
  EXPECT_EQ(seenPort, 0);
  EXPECT_EQ(f.Machine().R6551Module->GetConnectedPort(), 0) << "Cancel changes nothing";
}

TEST(MainFormMachine, TheEventLoopDrivesARunningMachineAndAStoppedOneStays) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  LoadProgram(f, 0x0400, {0x20, 0xFE});  // BRA *
  const std::uint64_t before = f.GetRunLoop().GetTotalCycles();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(f.GetRunLoop().GetTotalCycles(), before);
  f.SetRunning(true);
  for (int i = 0; i < 1000 && f.GetRunLoop().GetTotalCycles() == before; ++i)
    QCoreApplication::processEvents();
  EXPECT_GT(f.GetRunLoop().GetTotalCycles(), before);
  EXPECT_EQ(f.Machine().MC6809Module->RegPC, 0x0400);
}

namespace {
class TFakeCPUWindow : public ICPUWindow {
 public:
  void UpdateRegA(std::uint8_t) override {}
  void UpdateRegB(std::uint8_t) override {}
  void UpdateRegD(std::uint16_t) override {}
  void UpdateRegPC(std::uint16_t) override {}
  void UpdateRegX(std::uint16_t) override {}
  void UpdateRegY(std::uint16_t) override {}
  void UpdateRegU(std::uint16_t) override {}
  void UpdateRegS(std::uint16_t) override {}
  void UpdateRegDP(std::uint8_t) override {}
  void UpdateRegCC(std::uint8_t) override {}
  void UpdateFIRQInput(std::uint8_t) override {}
  void UpdateIRQInput(std::uint8_t) override {}
  void UpdateNMIInput(std::uint8_t) override {}
  void ShowWindow() override {}
  void HideWindow() override {}
};
class TFakeCPUWindowFactory : public ICPUWindowFactory {
 public:
  std::unique_ptr<ICPUWindow> CreateCPUWindow(TAddressDecoder*, TMC6809Module*) override {
    return std::make_unique<TFakeCPUWindow>();
  }
};

TEST(MainFormMachine, AProcessorWindowTheUserClosesLeavesTheDeviceWindowList) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  TFakeCPUWindowFactory factory;
  f.Machine().MC6809Module->SetWindowFactory(&factory);
  Button(f, "CPUFensterAnzeigenSpeedButton")->click();
  ASSERT_NE(f.Machine().MC6809Module->GetCPUWnd(), nullptr);
  EXPECT_TRUE(Item(f, "CPUFensterMenuItem")->isChecked());
  EXPECT_EQ(f.GetDeviceWindowCount(), 1u);
  Item(f, "CPUFensterMenuItem")->trigger();  // closes it again
  EXPECT_EQ(f.Machine().MC6809Module->GetCPUWnd(), nullptr);
  EXPECT_FALSE(Item(f, "CPUFensterMenuItem")->isChecked());
  EXPECT_EQ(f.GetDeviceWindowCount(), 0u);

  Item(f, "CPUFensterMenuItem")->trigger();
  std::unique_ptr<ICPUWindow> window(f.Machine().MC6809Module->GetCPUWnd());
  f.Machine().MC6809Module->StateWndClosed();  // the user closed it; it goes by itself
  EXPECT_FALSE(Item(f, "CPUFensterMenuItem")->isChecked());
  EXPECT_EQ(f.GetDeviceWindowCount(), 0u);
  f.Machine().MC6809Module->SetWindowFactory(nullptr);
}

TEST(MainForm, ClosingItWithOtherWindowsOpenEndsTheEventLoop) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  f.show();
  Item(f, "ProgrammspeicherMenuItem")->trigger();
  Item(f, "DisassembliertMenuItem")->trigger();
  Item(f, "CPUFensterMenuItem")->trigger();
  bool timedOut = false;
  QTimer::singleShot(0, &f, [&f] { Item(f, "BeendenMenuItem")->trigger(); });
  // Goes with the test, so that it cannot fire in a later one.
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [&timedOut] {
    timedOut = true;
    QCoreApplication::quit();
  });
  limit.start(3000);
  QCoreApplication::exec();
  EXPECT_FALSE(timedOut) << "the program must end with the main window";
  EXPECT_FALSE(f.isVisible());
}

TEST(MainForm, FileDialogsReopenWithTheLastFolderAndName) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  const QString program = rig.WriteFile("prog.hex", ":00000001FF\r\n");
  rig.Scope.FileAnswer = program;
  Item(f, "OeffnenMenuItem")->trigger();
  rig.Scope.FileAnswer.clear();  // cancelled: remembers nothing new
  Item(f, "OeffnenMenuItem")->trigger();
  Item(f, "OeffnenMenuItem")->trigger();
  const QString saved = rig.Scope.Config.filePath("saved.hex");
  rig.Scope.FileAnswer = saved;
  rig.AnswerRange("0400", "0400");
  Item(f, "SpeichernUnterMenuItem")->trigger();
  Item(f, "SpeichernUnterMenuItem")->trigger();
  const auto& r = rig.Scope.FileRequests;
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].Directory, "");
  EXPECT_EQ(r[1].Directory, program);
  EXPECT_EQ(r[2].Directory, program);
  EXPECT_EQ(r[3].Directory, "") << "the save dialog keeps a folder of its own";
  EXPECT_EQ(r[4].Directory, saved);
  Item(f, "OeffnenMenuItem")->trigger();
  EXPECT_EQ(r.back().Directory, program);
}

TEST(MainFormMachine, TheRunningCounterIsShownAtMostEvery50MsAndExactlyWhenStopped) {
  TFormRig rig;
  TMainForm& f = rig.Form;
  LoadProgram(f, 0x0400, {0x12, 0x20, 0xFD});  // NOP; BRA 0400
  Item(f, "SystemtaktZaehlenMenuItem")->trigger();
  f.SetRunning(true);
  QElapsedTimer clock;
  clock.start();
  int updates = 0;
  QString shown = rig.Panel(1);
  bool done = false;
  for (int i = 0; i < 2000; ++i) {
    f.ApplicationIdle(done);
    if (rig.Panel(1) != shown) ++updates, shown = rig.Panel(1);
  }
  EXPECT_LE(updates, clock.elapsed() / TCycleCounterPanel::RefreshMs + 1);
  f.SetRunning(false);
  EXPECT_EQ(rig.Panel(1), "Taktzähler: " + QString::number(f.GetCycleCounter()));
  EXPECT_EQ(f.GetCycleCounter(), std::uint16_t(2000 * 100 / 2 * 5)) << "NOP 2 + BRA 3 cycles";
}

namespace {
// A menu's captions in order, "-" for a separator, a submenu's items after it as
// "submenu/item".
void AddCaptions(const QMenu& menu, const QString& prefix, QStringList& out) {
  for (const QAction* a : menu.actions()) {
    out << prefix + (a->isSeparator() ? "-" : a->text());
    if (a->menu()) AddCaptions(*a->menu(), prefix + a->text() + "/", out);
  }
}
}  // namespace

TEST(MainForm, EveryMenuHasItsItemsAndSeparatorsInOrder) {
  TFormRig rig;
  const QStringList expected[] = {
      {"&Datei", "-- Speicherbereich --", "Ö&ffnen...", "Speichern &unter...", "-",
       "-- Übertragung --", "&zum Mikrorechner...", "&vom Mikrorechner...", "-", "&Beenden..."},
      {"&Ansicht",
       "&Speicherfenster",
       "&Speicherfenster/&disassembliert...",
       "&Speicherfenster/&gesamter Speicher...",
       "&Speicherfenster/-",
       "&Speicherfenster/&Anzeige...",
       "&Speicherfenster/paral. &Schnittstelle...",
       "&Speicherfenster/ser. S&chnittstelle...",
       "&Speicherfenster/&Programmspeicher...",
       "&Speicherfenster/&ROM...",
       "&Speicherfenster/&Tastatur...",
       "&Speicherfenster/T&imer...",
       "&Speicherfenster/&Zero Page...",
       "-",
       "&CPU-Fenster...",
       "-",
       "Paralleler Port &A...",
       "Paralleler Port &B...",
       "-",
       "AC&IA ...",
       "-",
       "Timer &1...",
       "Timer &2...",
       "Timer &3..."},
      {"&Systemsteuerung", "System &starten", "System &anhalten", "-",
       "A&kustische Statusmeldungen", "Systemtakt &zählen", "-", "Ausgabefeld &leeren...",
       "&Breakpoints löschen...", "&Programmspeicherinhalt löschen...", "&Taktzähler zurücksetzen",
       "-", "ACIA mit ser. Schnittstelle verbinden ..."},
      {"&Remotesteuerung", "&Serveradresse ...", "-", "Verbindung &aufbauen", "Verbindung &beenden",
       "-", "&Pulsbreite für Reset setzen ...", "Remoterechner zu&rücksetzen"},
      {"&Hilfe", "-", "Inf&o..."},
  };
  const QList<QAction*> menus = rig.Form.menuBar()->actions();
  ASSERT_EQ(menus.size(), qsizetype(std::size(expected)));
  for (qsizetype i = 0; i < menus.size(); ++i) {
    ASSERT_NE(menus[i]->menu(), nullptr);
    QStringList captions{menus[i]->text()};
    AddCaptions(*menus[i]->menu(), "", captions);
    EXPECT_EQ(captions.join('\n').toStdString(), expected[i].join('\n').toStdString());
  }
}

TEST(MainForm, TheHelpMenuBeginsWithASeparatorThatIsDrawn) {
  TFormRig rig;
  QMenu* help =
      Item(rig.Form, "InfoMenuItem")->associatedObjects().isEmpty()
          ? nullptr
          : qobject_cast<QMenu*>(Item(rig.Form, "InfoMenuItem")->associatedObjects().first());
  ASSERT_NE(help, nullptr);
  ASSERT_GE(help->actions().size(), 2);
  EXPECT_TRUE(help->actions()[0]->isSeparator());
  help->popup(rig.Form.mapToGlobal(QPoint(0, 0)));
  QCoreApplication::processEvents();
  // A line of its own between the frame's top row and the first item.
  const QImage image = help->grab().toImage();
  const int itemTop = help->actionGeometry(help->actions()[1]).top();
  const QRgb background = image.pixel(3, itemTop + 2);
  int lineRows = 0;
  for (int y = 1; y < itemTop; ++y) lineRows += image.pixel(image.width() / 2, y) != background;
  EXPECT_GT(lineRows, 0);
  help->hide();
}

// A recording stopped while it overwrote a file in place (an ordinary user's, a file he may
// write in a folder that is not his) keeps the old contents in the kept-copies folder; the next
// start says so once, in German, and leaves the copy.
TEST(MainForm, TheStartAfterARecordingKilledInPlaceTellsWhereTheOldContentsAre) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder the user may not write needs another owner";
  TStateSandbox state;
  TScratchFolder folder;
  const std::string old = "#Px7-Px0  Cx1 Cx2     Zeit\r\n" + std::string(100000, '-');
  const std::string path = WriteInForeignFolder(folder, "portb.pia", old);
  ASSERT_TRUE(KillAsNobody(
      [&] {
        TSignalFile recording(ParallelSignalFormat);
        if (!recording.StartRecording(path)) return;
        for (int i = 0; i < 5000; ++i) recording.Record(TSignalLine{});
        recording.Stop();
      },
      [&](int fd) { return IsFile(fd, path); }));
  EXPECT_NE(folder.Read("portb.pia"), old);
  const std::string copy = state.OnlyCopyOf("portb.pia");
  ASSERT_FALSE(copy.empty());
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first start" : "next start");
    TFormRig rig;
    if (!first) {
      EXPECT_TRUE(rig.Scope.Messages.empty());
      continue;
    }
    ASSERT_EQ(rig.Scope.Messages.size(), 1u);
    EXPECT_EQ(rig.Scope.Messages[0].Caption, "Speichern unterbrochen!");
    EXPECT_EQ(rig.Scope.Messages[0].Text.toStdString(),
              "Das Speichern der Datei '" + path +
                  "' wurde unterbrochen, die Datei ist vielleicht unvollständig. Ihr alter "
                  "Inhalt ist in '" +
                  copy + "' erhalten.");
  }
  std::ifstream kept(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), old);
}

}  // namespace
