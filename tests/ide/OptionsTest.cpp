#include <QComboBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "ControlByName.h"
#include "IdeFixture.h"
#include "PtyPair.h"
#include "dlgComPortSettings.h"
#include "frmOptions.h"

using namespace Norbex;

namespace {
// A main window whose COM1 is a pseudo-terminal and whose COM3 can not be opened.
class OptionsTest : public TIdeTest {
 protected:
  void SetUp() override {
    TIdeTest::SetUp();
    ASSERT_GE(Pty.Master, 0);
    WriteFile(Path("mydebug.sh"), "");
  }
  void TearDown() override {
    Options.reset();
    TIdeTest::TearDown();
  }
  // Board tools on "COM 1" (enabled or not) and the terminal as `comPort` says.
  void StartWith(bool wytecEnabled, const QByteArray& comPort) {
    WriteSettledIni(QByteArray("[Wytec]\nEnabled=") + (wytecEnabled ? "1" : "0") +
                    "\nCOM Port=COM 1\nBoard=EVBplus\nDebuggerPath=" + Path("mydebug.sh").toUtf8() +
                    "\n[Ports]\nCOM1=" + QByteArray(Pty.Path.c_str()) +
                    "\nCOM3=" + Path("no-such-port").toUtf8() + "\n[COM PORT]\n" + comPort);
    Start();
    Options = std::make_unique<TOptionsForm>(Form->Settings(), Form->TerminalPage(), Form.get());
  }
  template <class T>
  T* Find(const QString& name) const {
    return Control<T>(*Options, name);
  }
  QCheckBox* Box(const QString& name) const { return Find<QCheckBox>(name); }
  QLineEdit* Edit(const QString& name) const { return Find<QLineEdit>(name); }
  void Click(const QString& name) const { Find<QPushButton>(name)->click(); }
  void ChoosePort(int number) {
    auto* box = Find<QComboBox>("AfPortComboBox1");
    box->setCurrentIndex(number - 1);
    emit box->activated(number - 1);
  }
  bool TerminalTabShown() const { return Part<QTabWidget>(*Form, "PageControl1")->isTabVisible(1); }

  TPtyPair Pty;
  std::unique_ptr<TOptionsForm> Options;
};

TEST_F(OptionsTest, OpeningShowsTheSettingsWithTheDialogsOwnDefaults) {
  WriteSettledIni(
      "[Wytec]\nEnabled=1\nCOM Port=com 2\nDebuggerPath=/nowhere/mydebug.sh\nMPU=2 = "
      "68hc11e0,e1,e9,e20\n"
      "[CommandLine]\nas11CommandLine=-x %\n");
  Start();
  Options = std::make_unique<TOptionsForm>(Form->Settings(), Form->TerminalPage(), Form.get());
  EXPECT_EQ(Find<QLabel>("lblComOptions")->text(), "com options");
  EXPECT_EQ(Find<QTabWidget>("PageControl1")->currentWidget(), Find<QWidget>("tsTerminal"));
  EXPECT_TRUE(Find<QRadioButton>("rgSelectedFamily1")->isChecked());
  EXPECT_EQ(Find<QTabWidget>("AsmPageControl")->currentIndex(), 1);
  const QString exe = Form->Settings().ExeFolder();
  EXPECT_EQ(Edit("edt6809AssemblerPath")->text(), exe + "as9");
  EXPECT_EQ(Edit("edthc12HelpFilePath")->text(), exe + "as12.htm");
  EXPECT_EQ(Edit("edtas11CommandLine")->text(), "-x %");
  EXPECT_EQ(Edit("edtas12CommandLine")->text(), "% -o@.s19 -L@.lst");
  EXPECT_EQ(Find<QComboBox>("cboWytecCOMPort")->currentText(), "COM 2");
  EXPECT_EQ(Find<QComboBox>("cboMPUtype")->currentIndex(), 1);
  EXPECT_EQ(Find<QComboBox>("cboWytecBoard")->currentText(), "");
  // The debugger script is missing: the box is off, the main window's flag only changes by OK.
  EXPECT_FALSE(Box("cbWytecEnabled")->isChecked());
  EXPECT_EQ(Edit("edtExtension")->text(), ".asm");
  EXPECT_EQ(Find<QComboBox>("AfPortComboBox1")->currentIndex(), -1);
  EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(OptionsTest, EnablingTheTerminalNeedsAPortThatOpens) {
  StartWith(false, "EnableCOMPort=0\n");
  // No port chosen yet.
  Box("cbEnableCOMPort")->setChecked(true);
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Please select a COM port"});
  EXPECT_FALSE(Box("cbEnableCOMPort")->isChecked());
  EXPECT_FALSE(Form->Settings().TerminalEnabled());
  EXPECT_EQ(Ini("COM PORT", "EnableCOMPort"), "0");

  // A port that fails leaves the setting off.
  Dialogs.Messages.clear();
  ChoosePort(3);
  Box("cbEnableCOMPort")->setChecked(true);
  ASSERT_EQ(Dialogs.Texts().size(), 1);
  EXPECT_TRUE(Dialogs.Texts()[0].startsWith("Can not open COM port\r\n"))
      << Dialogs.Texts()[0].toStdString();
  EXPECT_FALSE(Box("cbEnableCOMPort")->isChecked());
  EXPECT_FALSE(Form->Settings().TerminalEnabled());
  EXPECT_EQ(Ini("COM PORT", "EnableCOMPort"), "0");
  EXPECT_FALSE(TerminalTabShown());

  Dialogs.Messages.clear();
  ChoosePort(1);
  Box("cbEnableCOMPort")->setChecked(true);
  EXPECT_TRUE(Dialogs.Messages.empty());
  EXPECT_TRUE(Form->Settings().TerminalEnabled());
  EXPECT_TRUE(Form->TerminalPage().ComPortIsOpen());
  EXPECT_TRUE(TerminalTabShown());
  EXPECT_EQ(Ini("COM PORT", "EnableCOMPort"), "1");
  EXPECT_EQ(Ini("COM PORT", "COM Number"), "1");
  EXPECT_EQ(Find<QLabel>("lblComOptions")->text(), "COM1: 9600,N,8,1");

  // Cancel undoes none of the immediate steps.
  Box("cbEnableCOMPort")->setChecked(false);
  Options->reject();
  EXPECT_FALSE(Form->Settings().TerminalEnabled());
  EXPECT_FALSE(Form->TerminalPage().ComPortIsOpen());
  EXPECT_FALSE(TerminalTabShown());
  EXPECT_EQ(Ini("COM PORT", "EnableCOMPort"), "0");
}

TEST_F(OptionsTest, TerminalAndBoardToolsDoNotShareAPort) {
  StartWith(true, "EnableCOMPort=0\n");
  ChoosePort(1);
  Box("cbEnableCOMPort")->setChecked(true);
  EXPECT_EQ(Dialogs.Texts(),
            QStringList{"Disabling Wytec tools to allow Terminal Window to use COM port"});
  EXPECT_FALSE(Box("cbWytecEnabled")->isChecked());
  EXPECT_FALSE(Form->Settings().Wytec().Enabled);
  EXPECT_EQ(Ini("Wytec", "Enabled"), "0");
  EXPECT_TRUE(Form->Settings().TerminalEnabled());

  Dialogs.Messages.clear();
  Box("cbWytecEnabled")->setChecked(true);
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Disabling terminal window to allow Wytec tools to work"});
  EXPECT_FALSE(Box("cbEnableCOMPort")->isChecked());
  EXPECT_FALSE(Form->Settings().TerminalEnabled());
  EXPECT_FALSE(Form->TerminalPage().ComPortIsOpen());
  EXPECT_EQ(Ini("COM PORT", "EnableCOMPort"), "0");
  EXPECT_TRUE(Form->Settings().Wytec().Enabled);
  EXPECT_EQ(Ini("Wytec", "Enabled"), "1");

  // Moving the board tools onto the terminal's port turns the terminal off as well.
  Find<QComboBox>("cboWytecCOMPort")->setCurrentIndex(1);
  Box("cbEnableCOMPort")->setChecked(true);
  EXPECT_TRUE(Form->Settings().TerminalEnabled());
  Dialogs.Messages.clear();
  Find<QComboBox>("cboWytecCOMPort")->setCurrentIndex(0);
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Disabling terminal window to allow Wytec tools to work"});
  EXPECT_FALSE(Form->Settings().TerminalEnabled());
  EXPECT_EQ(Ini("Wytec", "COM Port"), "COM 1");
}

TEST_F(OptionsTest, OkStoresThePortSettingsAndOtherRatesComeBackAs9600) {
  const struct {
    int rate;
    const char* stored;
    int readBack;
    speed_t speed;
  } cases[] = {{300, "300", 300, B300}, {600, "", 9600, B600}, {115200, "115200", 115200, B115200}};
  for (const auto& c : cases) {
    StartWith(false, "EnableCOMPort=1\nCOM Number=1\n");
    ASSERT_TRUE(Form->TerminalPage().ComPortIsOpen());
    TModalScript modal;
    modal.Steps = {[&](QDialog& dialog) {
      EXPECT_NE(dynamic_cast<TComPortSettingsDlg*>(&dialog), nullptr);
      const auto choose = [&](const char* name, const QString& text) {
        auto* box = Control<QComboBox>(dialog, name);
        box->setCurrentIndex(box->findText(text));
      };
      choose("cboBaudRate", QString::number(c.rate));
      choose("cboParity", "Even");
      choose("cboDataBits", "7");
      choose("cboStopBits", "2");
      choose("cboFlowControl", "Hardware (RTS/CTS)");
      return int(QDialog::Accepted);
    }};
    Click("BtnCOM");
    EXPECT_EQ(Find<QLabel>("lblComOptions")->text(), QStringLiteral("COM1: %1,E,7,2").arg(c.rate));
    // OK writes the port's number, not the one the file had.
    Form->Settings().SetComNumber(7);
    const termios line = Pty.Settings();
    EXPECT_EQ(cfgetospeed(&line), c.speed);
    Click("OKBtn");
    EXPECT_EQ(Options->result(), QDialog::Accepted);
    EXPECT_EQ(Ini("COM PORT", "Baud Rate"), c.stored);
    EXPECT_EQ(Ini("COM PORT", "Parity"), "Even");
    EXPECT_EQ(Ini("COM PORT", "Databits"), "7");
    EXPECT_EQ(Ini("COM PORT", "Stopbits"), "2");
    EXPECT_EQ(Ini("COM PORT", "FlowControl"), "RtsCts");
    EXPECT_EQ(Ini("COM PORT", "COM Number"), "1");
    Options.reset();
    Form.reset();
    Start();
    EXPECT_EQ(Part<TAfComPort>(*Form, "AfComPort1")->GetSettings().BaudRate, c.readBack);
    Form.reset();
  }
}

// The port dialog offers what a Linux port can be set to, parity and stop bits in the
// settings file's words; a setting it cannot show comes back as it was given.
TEST(ComPortSettingsDlgTest, OffersWhatLinuxCanSetAndKeepsTheRest) {
  using C = TComPortSettings;
  const C given{600, 6, C::TStopBits::OneAndHalf, C::TParity::Mark, C::TFlowControl::DtrDsr};
  TComPortSettingsDlg dialog(nullptr, given, 3);
  EXPECT_EQ(dialog.windowTitle(), "COM3 Properties");
  const auto items = [&](const char* name) {
    QStringList texts;
    const auto* box = Control<QComboBox>(dialog, name);
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  };
  EXPECT_EQ(items("cboParity"), (QStringList{"None", "Odd", "Even", "Mark", "Space"}));
  EXPECT_EQ(items("cboStopBits"), (QStringList{"1", "2"}));
  EXPECT_EQ(items("cboFlowControl"), (QStringList{"None", "Xon / Xoff", "Hardware (RTS/CTS)"}));
  EXPECT_EQ(Control<QComboBox>(dialog, "cboParity")->currentText(), "Mark");
  EXPECT_EQ(Control<QComboBox>(dialog, "cboBaudRate")->currentText(), "600");
  EXPECT_EQ(dialog.Settings(), given);
  Control<QComboBox>(dialog, "cboStopBits")->setCurrentIndex(1);
  EXPECT_EQ(dialog.Settings().StopBits, C::TStopBits::Two);
}

TEST_F(OptionsTest, OkWritesTheFieldsAndCancelDoesNot) {
  StartWith(false, "EnableCOMPort=0\n");
  Edit("edt6809AssemblerPath")->setText("/opt/as9");
  Edit("edtas12BatchFile")->setText("/opt/after.sh");
  Find<QRadioButton>("rgSelectedFamily2")->click();
  Edit("edtWytecProgrammer")->setText("/opt/prog.sh");
  Edit("edtExtension")->setText("s");
  Options->reject();
  EXPECT_EQ(Ini("Assembler", "6809AssemblerPath"), "<missing>");
  EXPECT_EQ(Ini("Assembler", "SelectedFamily"), "68hc11");
  EXPECT_EQ(Find<QTabWidget>("AsmPageControl")->currentIndex(), 2);

  // A line break would split an ini line: nothing is written, the dialog stays.
  Edit("edtWytecDebugger")->setText("/opt/my\ndebug.sh");
  Click("OKBtn");
  EXPECT_EQ(Dialogs.Texts().size(), 1);
  EXPECT_TRUE(Dialogs.Texts().value(0).startsWith("A setting can not hold a line break"));
  EXPECT_EQ(Ini("Assembler", "6809AssemblerPath"), "<missing>");
  EXPECT_NE(Options->result(), QDialog::Accepted);

  Edit("edtWytecDebugger")->setText(Path("mydebug.sh"));
  Box("cbWytecEnabled")->setChecked(true);
  Click("OKBtn");
  EXPECT_EQ(Options->result(), QDialog::Accepted);
  EXPECT_EQ(Ini("Assembler", "6809AssemblerPath"), "/opt/as9");
  EXPECT_EQ(Ini("CommandLine", "as12BatchFile"), "/opt/after.sh");
  EXPECT_EQ(Ini("CommandLine", "as11CommandLine"), "-lo -s %");
  EXPECT_EQ(Ini("Assembler", "SelectedFamily"), "68hc12");
  EXPECT_EQ(Form->Settings().SelectedFamily(), "68hc12");
  EXPECT_EQ(Ini("Wytec", "ProgrammerPath"), "/opt/prog.sh");
  EXPECT_EQ(Ini("Wytec", "Board"), "EVBplus");
  EXPECT_EQ(Ini("Assembler Extension", "ext"), "s");
  // The terminal is off, so its port settings are not written.
  EXPECT_EQ(Ini("COM PORT", "Baud Rate"), "<missing>");
  EXPECT_TRUE(Form->Settings().Wytec().Enabled);
  EXPECT_EQ(Form->Settings().Wytec().ProgrammerPath, "/opt/prog.sh");
}

TEST_F(OptionsTest, ResetRestoresThePortAndTurnsTheBoardToolsOff) {
  StartWith(true, "EnableCOMPort=0\nCOM Number=4\nBaud Rate=300\nParity=Odd\nFlowControl=None\n");
  ASSERT_TRUE(Box("cbWytecEnabled")->isChecked());
  Click("BtnResetCOMPort");
  EXPECT_EQ(Ini("COM PORT", "COM Number"), "1");
  EXPECT_EQ(Ini("COM PORT", "Baud Rate"), "9600");
  EXPECT_EQ(Ini("COM PORT", "Parity"), "None");
  EXPECT_EQ(Ini("COM PORT", "FlowControl"), "XOnXOff");
  EXPECT_EQ(Part<TAfComPort>(*Form, "AfComPort1")->GetSettings().BaudRate, 9600);
  EXPECT_EQ(Find<QLabel>("lblComOptions")->text(), "COM1: 9600,N,8,1");
  EXPECT_FALSE(Box("cbWytecEnabled")->isChecked());
  EXPECT_FALSE(Form->Settings().Wytec().Enabled);
  EXPECT_EQ(Ini("Wytec", "Enabled"), "0");
}

TEST_F(OptionsTest, OkOpensAgainAPortThatWentAway) {
  StartWith(false, "EnableCOMPort=1\nCOM Number=1\n");
  ASSERT_TRUE(Form->TerminalPage().ComPortIsOpen());
  Form->TerminalPage().CloseComPort();  // as after a hang-up or a board tool's start
  Click("OKBtn");
  EXPECT_TRUE(Dialogs.Messages.empty());
  EXPECT_TRUE(Form->TerminalPage().ComPortIsOpen());
  EXPECT_TRUE(Form->Settings().TerminalEnabled());

  // A port that cannot open says why; the settings stay as OK wrote them.
  Options.reset();
  Form->TerminalPage().CloseComPort();
  Form->TerminalPage().SetComNumber(3);
  Options = std::make_unique<TOptionsForm>(Form->Settings(), Form->TerminalPage(), Form.get());
  Click("OKBtn");
  ASSERT_EQ(Dialogs.Texts().size(), 1);
  EXPECT_TRUE(Dialogs.Texts()[0].startsWith("Can not open COM port\r\n"));
  EXPECT_FALSE(Form->TerminalPage().ComPortIsOpen());
  EXPECT_EQ(Options->result(), QDialog::Accepted);
  EXPECT_EQ(Ini("COM PORT", "COM Number"), "3");
}

TEST_F(OptionsTest, AnEnabledTerminalWithoutAPortShowsNotSet) {
  StartWith(false, "EnableCOMPort=1\nCOM Number=0\n");
  EXPECT_TRUE(Form->Settings().TerminalEnabled());
  EXPECT_EQ(Find<QComboBox>("AfPortComboBox1")->currentIndex(), -1);
  EXPECT_EQ(Find<QLabel>("lblComOptions")->text(), "<not set>");
}

TEST_F(OptionsTest, ThePortsConflictOnlyOnTheSameNumberOfATerminalInUse) {
  enum TTerminal { Off, On, OffForThisRun };
  const struct {
    TTerminal terminal;
    int number;
    const char* wytecPort;
    bool conflict;
  } cases[] = {{On, 1, "COM 1", true},  {On, 2, "COM 2", true},
               {On, 2, "COM 1", false}, {On, 1, "COM 2", false},
               {On, 1, "com 1", false}, {Off, 2, "COM 2", false},
               {On, 0, "COM 1", false}, {OffForThisRun, 1, "COM 1", false}};
  StartWith(false, "EnableCOMPort=0\n");
  TIdeSettings& settings = Form->Settings();
  for (const auto& c : cases) {
    settings.SetTerminalEnabled(c.terminal != Off);
    if (c.terminal == OffForThisRun) settings.TerminalOffForThisRun();
    settings.SetComNumber(c.number);
    settings.SetWytecComPort(c.wytecPort);
    EXPECT_EQ(settings.WytecPortConflict(), c.conflict)
        << c.terminal << ", " << c.wytecPort << " on " << c.number;
  }
}

TEST_F(OptionsTest, BrowseFillsTheFieldWithTheFullName) {
  StartWith(false, "EnableCOMPort=0\n");
  const char* const patterns[] = {"*", "*", "*.sh"};
  for (const TFamilyKeys& keys : AllFamilies()) {
    const QString choice = keys.Choice;
    QLineEdit* const edits[] = {
        Edit(QStringLiteral("edt") + keys.AssemblerKey),
        Edit(QString("edt%1").arg(keys.HelpKey).replace("HelpPath", "HelpFilePath")),
        Edit(QStringLiteral("edt") + keys.BatchKey)};
    for (int i = 0; i < 3; ++i) {
      auto* browse = Find<QPushButton>(QStringLiteral("Btn%1Browse%2").arg(choice).arg(i + 1));
      Dialogs.Files.clear();
      Dialogs.Choices = {"tools/as"};
      browse->click();
      ASSERT_EQ(Dialogs.Files.size(), 1u);
      EXPECT_EQ(Dialogs.Files[0].Directory, QDir::currentPath());
      EXPECT_TRUE(Dialogs.Files[0].Filter.contains(patterns[i]))
          << Dialogs.Files[0].Filter.toStdString();
      EXPECT_EQ(edits[i]->text(), QDir::current().absoluteFilePath("tools/as"));
      // Cancel keeps the field.
      edits[i]->setText("kept");
      browse->click();
      EXPECT_EQ(edits[i]->text(), "kept");
    }
  }
}

TEST_F(OptionsTest, TheViewCommandShowsTheDialogAndUpdatesTheCommands) {
  StartWith(false, "EnableCOMPort=0\n");
  Options.reset();
  ASSERT_FALSE(Part<QAction>(*Form, "actWytecTools")->isVisible());
  TModalScript modal;
  modal.Steps = {[](QDialog& dialog) {
    auto& options = dynamic_cast<TOptionsForm&>(dialog);
    EXPECT_EQ(options.windowTitle(), "Norbex Options");
    Control<QCheckBox>(options, "cbWytecEnabled")->setChecked(true);
    return int(QDialog::Rejected);
  }};
  Part<QAction>(*Form, "actViewOptions")->trigger();
  EXPECT_EQ(modal.Shown, 1);
  EXPECT_TRUE(Part<QAction>(*Form, "actWytecTools")->isVisible());
  EXPECT_TRUE(Part<QAction>(*Form, "actWytecTools")->isEnabled());
}
}  // namespace

namespace {
TEST_F(OptionsTest, AYesAtTheFirstStartOpensTheDialog) {
  TModalScript modal;
  // The main window is not shown yet: the dialog is centred on the screen, in its own size,
  // and every page fits it.
  modal.Steps = {[](QDialog& dialog) {
    auto& options = dynamic_cast<TOptionsForm&>(dialog);
    options.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&options));
    EXPECT_EQ(options.size(), QSize(518, 544));
    const QPoint offCentre =
        options.frameGeometry().center() - options.screen()->availableGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 4) << offCentre.x() << "," << offCentre.y();
    auto* top = Control<QTabWidget>(options, "PageControl1");
    for (QTabWidget* pages : {top, Control<QTabWidget>(options, "AsmPageControl")})
      for (int i = 0; i < pages->count(); ++i) {
        top->setCurrentWidget(pages == top ? pages->widget(i)
                                           : Control<QWidget>(options, "tsAssembler"));
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        const QWidget* page = pages->widget(i);
        EXPECT_LE(page->layout()->heightForWidth(page->width()), page->height())
            << pages->tabText(i).toStdString();
      }
    options.hide();
    return int(QDialog::Rejected);
  }};
  Dialogs.Answers = {SystemDialogs::TResult::Yes};
  Start();
  EXPECT_EQ(modal.Shown, 1);
  EXPECT_EQ(Dialogs.Texts(),
            QStringList{"Your COM port has not been set up. Do you want to do that now?"});
}
}  // namespace
