#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include <QClipboard>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>

#include "AfComPort.h"
#include "Assertion.h"
#include "FileSizeLimit.h"
#include "IdeFixture.h"
#include "KilledSave.h"
#include "PtyPair.h"
#include "SafeSave.h"
#include "ScratchFolder.h"
#include "StateSandbox.h"
#include "ToolBarImages.h"
#include "WithoutFileRights.h"

using namespace Norbex;

namespace {
class MainFormTest : public TIdeTest {
 protected:
  TEditorControl* Control() const {
    return Part<QWidget>(*Form, "EditorHost")->findChild<TEditorControl*>();
  }
  QString Exe() const { return QCoreApplication::applicationDirPath() + '/'; }
};

TEST_F(MainFormTest, FirstRunWritesTheDefaultsAndAsksAboutThePort) {
  Start();
  EXPECT_EQ(Dialogs.Texts(),
            (QStringList{"Your COM port has not been set up. Do you want to do that now?",
                         "Your Terminal Window will not function until the COM port is setup"}));
  EXPECT_EQ(Dialogs.Messages[0].Caption, "Confirm");
  EXPECT_EQ(Ini("Assembler", "SelectedFamily"), "68hc11");
  EXPECT_EQ(Ini("Assembler", "hc11AssemblerPath"), "as11");
  EXPECT_EQ(Ini("Assembler", "hc12HelpPath"), "as12.htm");
  EXPECT_EQ(Ini("Assembler", "6809AssemblerPath"), "as9");
  EXPECT_EQ(Ini("Wytec", "Enabled"), "0");
  for (const char* key : {"COM Port", "DebuggerPath", "ProgrammerPath", "Board", "MPU"})
    EXPECT_EQ(Ini("Wytec", key), "") << key;
  EXPECT_EQ(Ini("Main", "LastFolder"), Exe());
  EXPECT_EQ(Ini("COM PORT", "EnableCOMPort"), "0");
  EXPECT_FALSE(Form->Settings().FirstRun());
  EXPECT_FALSE(Form->Settings().TerminalEnabled());
  EXPECT_EQ(Form->windowTitle(), "Norbex - <no filename>");
  EXPECT_EQ(Form->size(), QSize(760, 580));

  // The second start is no first run and asks nothing.
  Form.reset();
  Dialogs.Messages.clear();
  Start();
  EXPECT_TRUE(Dialogs.Messages.empty());
}

// A missing or empty ini file on a full disk: Norbex says once that it cannot save, with the
// system's reason, and works with the first run's defaults in memory, through to its exit.
TEST_F(MainFormTest, AStartOnAFullDiskKeepsTheDefaultsInMemory) {
  for (const bool present : {false, true}) {
    SCOPED_TRACE(present ? "empty file" : "no file");
    QFile::remove(IniPath);
    if (present) WriteFile(IniPath, "");
    Dialogs.Messages.clear();
    {
      TFileSizeLimit full(16);
      Start();
      Form->show();
      EXPECT_TRUE(Form->isVisible());
      EXPECT_EQ(Form->Settings().SelectedFamily(), "68hc11");
      EXPECT_EQ(Form->Settings().LastFolder(), Exe());
      EXPECT_FALSE(Form->Settings().TerminalEnabled());
      Form.reset();
    }
    QStringList told;
    for (const QString& text : Dialogs.Texts())
      if (text.contains("cannot save")) told << text;
    ASSERT_EQ(told.size(), 1) << Dialogs.Texts().join('|').toStdString();
    EXPECT_TRUE(told[0].contains("Unable to write to \"" + IniPath + "\": File too large"))
        << told[0].toStdString();
    EXPECT_EQ(QFile::exists(IniPath), present);
    EXPECT_EQ(ReadFile(IniPath), "");
  }
}

// The settings that only the exit writes cannot be saved: Norbex says, as it ends, that they
// were not, with the system's reason, and no longer that it goes on with them.
TEST_F(MainFormTest, AnExitThatCannotSaveSaysTheSettingsWereNotSaved) {
  QDir().mkpath(Path("ro"));
  IniPath = Path("ro/norbex.ini");
  WriteSettledIni("[Main]\nLeft=7\n");
  const QByteArray before = ReadFile(IniPath);
  Start();
  Form->move(30, 40);
  QFile::setPermissions(IniPath, QFile::ReadOwner);
  QFile::setPermissions(Path("ro"), QFile::ReadOwner | QFile::ExeOwner);
  {
    TWithoutFileRights asAnotherUser;
    Form.reset();
  }
  QFile::setPermissions(Path("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(Dialogs.Texts(),
            QStringList{"Norbex is ending without saving its settings. Unable to write to \"" +
                        IniPath + "\": Permission denied."});
  EXPECT_EQ(ReadFile(IniPath), before);
}

TEST_F(MainFormTest, FirstRunFindsTheAssemblersBesideTheProgram) {
  WriteFile(Exe() + "as12", "");
  Start();
  QFile::remove(Exe() + "as12");
  EXPECT_EQ(Ini("Assembler", "hc12AssemblerPath"), Exe() + "as12");
  EXPECT_EQ(Ini("Assembler", "hc11AssemblerPath"), "as11");
}

TEST_F(MainFormTest, SettingsRoundTrip) {
  WriteFile(Path("a.asm"), "  NOP\n");
  WriteSettledIni(
      "[Main]\nLeft=30\nTop=40\nWidth=500\nHeight=400\nPageControlHeight=5\nMaximized="
      "0\nLastFolder=/src/\n"
      "[MRUFiles]\nMRUFile1=/r/one.asm\nMRUFile2=/r/two.asm\nMRUFile3=/r/one.asm\n");
  Start({Path("a.asm")});
  EXPECT_EQ(Form->geometry(), QRect(30, 40, 500, 400));
  EXPECT_EQ(Form->PageControlHeight(), 20);
  EXPECT_EQ(Form->LastFolder(), "/src/");
  EXPECT_EQ(Form->Commands()->MRUCount(), 2);
  EXPECT_EQ(Form->Commands()->MRUFile(0), "/r/one.asm");
  Form.reset();
  EXPECT_EQ(Ini("Main", "Width"), "500");
  EXPECT_EQ(Ini("Main", "Height"), "400");
  EXPECT_EQ(Ini("Main", "PageControlHeight"), "20");
  EXPECT_EQ(Ini("Main", "Maximized"), "0");
  // The file open at exit becomes the first recent file; keys of missing entries go.
  EXPECT_EQ(Ini("MRUFiles", "MRUFile1"), Path("a.asm"));
  EXPECT_EQ(Ini("MRUFiles", "MRUFile2"), "/r/one.asm");
  EXPECT_EQ(Ini("MRUFiles", "MRUFile3"), "/r/two.asm");
  EXPECT_EQ(Ini("MRUFiles", "MRUFile4"), "<missing>");
}

TEST_F(MainFormTest, AnUnreadableIniIsReportedAndNeverOverwritten) {
  WriteSettledIni("[Main]\nLeft=7\n");
  const QByteArray before = ReadFile(IniPath);
  ASSERT_TRUE(QFile::setPermissions(IniPath, QFile::WriteOwner));
  {
    TWithoutFileRights asAnotherUser;
    Start();
    Form.reset();  // the exit saves the settings
  }
  ASSERT_FALSE(Dialogs.Messages.empty());
  EXPECT_TRUE(Dialogs.Messages.front().Text.contains("Cannot read the settings file"))
      << Dialogs.Messages.front().Text.toStdString();
  QFile::setPermissions(IniPath, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(ReadFile(IniPath), before);
}

TEST_F(MainFormTest, MaximizedWindowKeepsItsRestoredSize) {
  WriteSettledIni("[Main]\nLeft=10\nTop=20\nWidth=600\nHeight=450\nMaximized=1\n");
  Start();
  EXPECT_TRUE(Form->isMaximized());
  Form.reset();
  EXPECT_EQ(Ini("Main", "Maximized"), "1");
  EXPECT_EQ(Ini("Main", "Left"), "10");
  EXPECT_EQ(Ini("Main", "Width"), "600");
  EXPECT_EQ(Ini("Main", "Height"), "450");
}

TEST_F(MainFormTest, WithoutTheFactoryNothingOpens) {
  WriteSettledIni();
  Start();
  const auto factory = std::exchange(EditorSlots().EditorFactory, nullptr);
  Form->UpdateActions();
  EXPECT_FALSE(Part<QAction>(*Form, "actFileNew")->isEnabled());
  EXPECT_FALSE(Part<QAction>(*Form, "actFileOpen")->isEnabled());
  try {
    Form->OpenSourceFile(Path("x.asm"));
    ADD_FAILURE() << "no consistency check";
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(QString(e.what()).startsWith("Assertion failure (frmMain.cpp, line ")) << e.what();
  }
  EditorSlots().EditorFactory = factory;
}

TEST_F(MainFormTest, ZeroWidthKeepsTheDesignedSize) {
  WriteSettledIni("[Main]\nLeft=30\nTop=40\nWidth=0\nHeight=400\n");
  Start();
  EXPECT_EQ(Form->size(), QSize(760, 580));
  EXPECT_EQ(Form->PageControlHeight(), 120);
}

TEST_F(MainFormTest, PortSettingsReadAsTheyWereWritten) {
  using C = TComPortSettings;
  const struct {
    const char* ini;
    int baud, dataBits;
    C::TStopBits stop;
    C::TParity parity;
    C::TFlowControl flow;
  } cases[] = {
      {"", 9600, 8, C::TStopBits::One, C::TParity::None, C::TFlowControl::XOnXOff},
      {"Baud Rate=14400\nParity=even\nFlowControl=rtscts\n", 9600, 8, C::TStopBits::One,
       C::TParity::Even, C::TFlowControl::RtsCts},
      {"Baud Rate=\nStopbits=1,5\nDatabits=3\n", 9600, 8, C::TStopBits::One, C::TParity::None,
       C::TFlowControl::XOnXOff},
      {"Baud Rate=115200\nStopbits=1.5\nDatabits=7\nParity=SPACE\nFlowControl=DtrDsr\n", 115200, 7,
       C::TStopBits::OneAndHalf, C::TParity::Space, C::TFlowControl::DtrDsr},
  };
  for (const auto& c : cases) {
    // Port number 0: the settings are read, no port is opened.
    WriteSettledIni(QByteArray("[COM PORT]\nEnableCOMPort=1\nCOM Number=0\n") + c.ini);
    Start();
    const C& port = Part<TAfComPort>(*Form, "AfComPort1")->GetSettings();
    EXPECT_EQ(port.BaudRate, c.baud) << c.ini;
    EXPECT_EQ(port.DataBits, c.dataBits) << c.ini;
    EXPECT_EQ(port.StopBits, c.stop) << c.ini;
    EXPECT_EQ(port.Parity, c.parity) << c.ini;
    EXPECT_EQ(port.FlowControl, c.flow) << c.ini;
    EXPECT_FALSE(Part<QTabWidget>(*Form, "PageControl1")->isTabVisible(1));
    Form.reset();
  }
}

TEST_F(MainFormTest, BoardToolsOnTheTerminalPortTurnTheTerminalOff) {
  WriteFile(Path("mydebug.sh"), "");
  TPtyPair pty;
  const QByteArray device(pty.Path.c_str());
  const struct {
    const char* number;
    bool conflict;
  } cases[] = {
      {"COM Number=1\n", true},
      {"COM Number=3\n", false},
      // A missing number is no port for the conflict, though the terminal then opens COM1.
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    Dialogs.Messages.clear();
    WriteSettledIni(QByteArray("[Wytec]\nEnabled=1\nCOM Port=COM 1\nDebuggerPath=") +
                    Path("mydebug.sh").toUtf8() + "\n[COM PORT]\nEnableCOMPort=1\n" + c.number +
                    "[Ports]\nCOM1=" + device + "\nCOM3=" + device + "\n");
    Start();
    const bool warned =
        Dialogs.Texts().contains("Disabling Terminal Window to allow Wytec tools to work");
    EXPECT_EQ(warned, c.conflict);
    EXPECT_EQ(Form->Settings().TerminalEnabled(), !c.conflict);
    EXPECT_EQ(Ini("COM PORT", "EnableCOMPort"), c.conflict ? "0" : "1");
    EXPECT_TRUE(Form->Settings().Wytec().Enabled);
    Form.reset();
  }
}

TEST_F(MainFormTest, OpeningAnotherFileAsksFirst) {
  WriteFile(Path("a.asm"), "A\n");
  WriteFile(Path("b.asm"), "B\n");
  WriteSettledIni();
  Start({Path("a.asm"), Path("b.asm")});
  EXPECT_EQ(Form->CurrentFile(), Path("a.asm"));
  EXPECT_EQ(Form->windowTitle(), "Norbex - " + Path("a.asm"));
  Control()->setText("A changed\n");

  Dialogs.Choices.push_back(Path("b.asm"));
  Dialogs.Answers.push_back(SystemDialogs::TResult::Cancel);
  Form->actFileOpenExecute();
  EXPECT_EQ(Control()->text(), "A changed\n");
  EXPECT_EQ(Form->CurrentFile(), Path("a.asm"));
  EXPECT_EQ(Form->LastFolder(), Dir.path() + '/');

  // The file already in the editor is neither reloaded nor asked about.
  Dialogs.Messages.clear();
  Form->OpenSourceFile(Path("a.asm"));
  EXPECT_TRUE(Dialogs.Messages.empty());
  EXPECT_EQ(Control()->text(), "A changed\n");

  Dialogs.Answers.push_back(SystemDialogs::TResult::No);
  Form->OpenSourceFile(Path("b.asm"));
  EXPECT_EQ(Control()->text(), "B\n");
  EXPECT_EQ(Form->CurrentFile(), Path("b.asm"));
  EXPECT_EQ(ReadFile(Path("a.asm")), "A\n");

  // Names that differ in letter case are other files.
  WriteFile(Path("B.asm"), "upper\n");
  Form->OpenSourceFile(Path("B.asm"));
  EXPECT_EQ(Control()->text(), "upper\n");
}

TEST_F(MainFormTest, NewAsksTwiceAndCancelKeepsTheText) {
  WriteFile(Path("a.asm"), "A\n");
  WriteSettledIni();
  Start({Path("a.asm")});
  Control()->setText("A changed\n");
  Dialogs.Answers = {SystemDialogs::TResult::Yes, SystemDialogs::TResult::Cancel};
  Form->actFileNewExecute();
  EXPECT_EQ(Dialogs.Texts().value(0), "Do you want to create a new file?");
  EXPECT_EQ(Dialogs.Messages.size(), 2u);
  EXPECT_EQ(Control()->text(), "A changed\n");
  Dialogs.Answers = {SystemDialogs::TResult::Yes, SystemDialogs::TResult::No};
  Form->actFileNewExecute();
  EXPECT_EQ(Control()->text(), "");
  EXPECT_EQ(Form->CurrentFile(), "");
}

TEST_F(MainFormTest, RecentFileIsOpenedAndLeavesTheList) {
  WriteFile(Path("r.asm"), "R\n");
  WriteSettledIni("[MRUFiles]\nMRUFile1=" + Path("r.asm").toUtf8() + "\n");
  Start();
  emit Part<QMenu>(*Form, "mFile")->aboutToShow();
  EXPECT_TRUE(Part<QMenu>(*Form, "mRecentFiles")->isEnabled());
  emit Part<QMenu>(*Form, "mRecentFiles")->aboutToShow();
  EXPECT_TRUE(Form->MRUItem(0)->isVisible());
  EXPECT_EQ(Form->MRUItem(0)->text(), Path("r.asm"));
  EXPECT_FALSE(Form->MRUItem(1)->isVisible());
  Form->MRUItem(0)->trigger();
  EXPECT_EQ(Control()->text(), "R\n");
  EXPECT_EQ(Form->Commands()->MRUCount(), 0);
  emit Part<QMenu>(*Form, "mFile")->aboutToShow();
  EXPECT_FALSE(Part<QMenu>(*Form, "mRecentFiles")->isEnabled());
}

TEST_F(MainFormTest, ExitAsksAndCancelKeepsTheProgramOpen) {
  WriteSettledIni();
  Start();
  Control()->setText("unsaved");
  Dialogs.Answers.push_back(SystemDialogs::TResult::Cancel);
  EXPECT_FALSE(Form->close());
  Dialogs.Answers.push_back(SystemDialogs::TResult::No);
  EXPECT_TRUE(Form->close());
  // Destroying the window after the answer asks nothing more.
  Dialogs.Messages.clear();
  Form.reset();
  EXPECT_TRUE(Dialogs.Messages.empty());
}

// Killed while it saved a file in place (an ordinary user's file in a folder that is not his),
// a save leaves the file torn and its old contents in the kept-copies folder; the next start
// says so once and leaves the copy.
TEST_F(MainFormTest, TheStartAfterASaveKilledInPlaceTellsWhereTheOldContentsAre) {
  if (::geteuid() != 0) GTEST_SKIP() << "a folder the user may not write needs another owner";
  TStateSandbox state;
  TScratchFolder folder;
  const std::string old(200000, 'o');
  const std::string path = WriteInForeignFolder(folder, "big.asm", old);
  ASSERT_TRUE(
      KillAsNobody([&] { SaveFileSafely(QString::fromStdString(path), QByteArray(200000, 'n')); },
                   [&](int fd) { return IsFile(fd, path); }));
  EXPECT_NE(folder.Read("big.asm"), old);
  const std::string copy = state.OnlyCopyOf("big.asm");
  ASSERT_FALSE(copy.empty());
  WriteSettledIni();
  Start();
  EXPECT_EQ(Dialogs.Texts(), QStringList{QString::fromStdString(
                                 "The save of \"" + path +
                                 "\" was interrupted, so the file may be incomplete. Its old "
                                 "contents are kept in \"" +
                                 copy + "\".")});
  Form.reset();
  Dialogs.Messages.clear();
  Start();
  EXPECT_TRUE(Dialogs.Messages.empty()) << "told once";
  std::ifstream kept(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), old);
}

class ShownMainFormTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    WriteSettledIni();
    Start();
    Form->show();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Control()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }
};

TEST_F(ShownMainFormTest, StatusBarShowsTheFocusedEditor) {
  Control()->setText("abc\ndef");
  Control()->setCursorPosition(1, 2);
  Form->UpdateActions();
  EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), "      2:  3 ");
  EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel1")->text(), "Modified");
  EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel2")->text(), "Insert");
  Part<QPlainTextEdit>(*Form, "RichEdit1")->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  Form->UpdateActions();
  EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), "");
  EXPECT_FALSE(Form->Commands()->actEditCopy->isEnabled());
}

TEST_F(ShownMainFormTest, MenusOpenedFromTheKeyboardKeepTheEditorsCommands) {
  QTest::keyClicks(Control(), "loop\tbra loop");
  Control()->setSelection(0, 0, 0, 4);
  QApplication::clipboard()->setText("nop");
  auto* m = Form->Commands();
  const struct {
    Qt::Key key;
    std::vector<QAction*> enabled;
  } menus[] = {
      {Qt::Key_E,
       {m->actEditUndo, m->actEditCut, m->actEditCopy, m->actEditPaste, m->actEditDelete,
        m->actEditSelectAll, m->actSearchFind, m->actSearchReplace}},
      {Qt::Key_F, {m->actFileSave, m->actFileSaveAs}},
  };
  for (const auto& menu : menus) {
    QTest::keyClick(QApplication::focusWidget(), menu.key, Qt::AltModifier);
    QApplication::processEvents();
    auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(open, nullptr) << "Alt+" << char(menu.key);
    for (QAction* action : menu.enabled)
      EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    // Escape closes the menu, a second one leaves the menu bar.
    QTest::keyClick(open, Qt::Key_Escape);
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), Control());
  }
  // Alt alone puts the menu bar in keyboard mode; the editor's commands stay as well.
  QTest::keyClick(Control(), Qt::Key_Alt);
  QApplication::processEvents();
  Form->UpdateActions();
  EXPECT_TRUE(m->actEditCopy->isEnabled());
  EXPECT_EQ(EditorSlots().ActiveEditor, Form->GetEditor());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  // Moving on to another control still empties the slots.
  Part<QPlainTextEdit>(*Form, "RichEdit1")->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_EQ(EditorSlots().ActiveEditor, nullptr);
}

TEST_F(ShownMainFormTest, EveryToolBarButtonShowsAPictureAndItsHintOnlyAsATip) {
  for (QAction* action : Part<QToolBar>(*Form, "ToolBar1")->actions()) {
    if (action->isSeparator()) continue;
    EXPECT_FALSE(action->icon().pixmap(16, 16).isNull()) << action->text().toStdString();
    EXPECT_TRUE(action->statusTip().isEmpty()) << action->text().toStdString();
  }
  EXPECT_EQ(Form->Commands()->actEditCut->toolTip(), "Cut");
  // A machine without an icon theme gets the drawn pictures.
  const QString theme = QIcon::themeName();
  QIcon::setThemeName("no-such-theme");
  for (int image = 0; image <= int(TToolBarImage::Wytec); ++image)
    EXPECT_FALSE(ToolBarImage(TToolBarImage(image)).pixmap(24, 24).isNull()) << image;
  QIcon::setThemeName(theme);

  Form->UpdateActions();
  const QString caret = Part<QLabel>(*Form, "StatusPanel0")->text();
  ASSERT_FALSE(caret.isEmpty());
  // Pointing at a button or a menu item leaves the panels as they are.
  QWidget* cut = Part<QToolBar>(*Form, "ToolBar1")->widgetForAction(Form->Commands()->actEditCut);
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), cut->mapToGlobal(QPointF(2, 2)));
  QApplication::sendEvent(cut, &enter);
  Form->Commands()->actEditCopy->showStatusText(Form.get());
  QStatusTipEvent tip("a hint");
  QApplication::sendEvent(Form.get(), &tip);
  EXPECT_TRUE(Form->statusBar()->currentMessage().isEmpty());
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(Part<QLabel>(*Form, "StatusPanel" + QString::number(i))->isVisible());
  EXPECT_EQ(Part<QLabel>(*Form, "StatusPanel0")->text(), caret);
}

TEST_F(MainFormTest, MessagesPopupCopiesWithoutTheMarkerPairs) {
  WriteSettledIni();
  Start();
  Part<QPlainTextEdit>(*Form, "RichEdit1")->setPlainText(QString("one\x1F\ntwo"));
  Part<QPlainTextEdit>(*Form, "RichEdit1")->selectAll();
  Part<QAction>(*Form, "CopyPopItem")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "onetwo");
  Part<QAction>(*Form, "ClearPopItem")->trigger();
  EXPECT_TRUE(Part<QPlainTextEdit>(*Form, "RichEdit1")->toPlainText().isEmpty());
}
}  // namespace
