#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <string_view>

#include "AtomicFile.h"
#include "ControlByName.h"
#include "IdeFixture.h"
#include "PtyPair.h"
#include "uIdeSettings.h"

using namespace Norbex;

namespace {
using C = TComPortSettings;

class IdeSettingsTest : public TIdeTest {
 protected:
  // The file with the paths of this run put back as the names they stand for.
  QByteArray FileWithPlaceholders() const {
    QByteArray bytes = ReadFile(IniPath);
    bytes.replace(Dir.path().toUtf8(), "<dir>");
    bytes.replace(QByteArray(Pty.Path.c_str()), "<pty>");
    bytes.replace(QCoreApplication::applicationDirPath().toUtf8(), "<exe>");
    return bytes;
  }
  static QByteArray Crlf(QByteArray text) { return text.replace("\n", "\r\n"); }

  TPtyPair Pty;
};

// A student's steps over a file of his own: its comment, spellings, unknown key, line ends and
// Windows bytes stay, and every key the steps write lands where the program always put it.
TEST_F(IdeSettingsTest, AUsersStepsWriteTheFileAsTheyAlwaysDid) {
  ASSERT_GE(Pty.Master, 0);
  const QByteArray dir = Dir.path().toUtf8();
  WriteFile(Path("as12.sh"), "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(Path("as12.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  WriteFile(Path("a.asm"), "  NOP\n");
  QDir().mkpath(Path("logs"));
  WriteFile(IniPath, Crlf("; kept as it is\n[Main]\nleft=10\nTop=20\nWidth=700\nHeight=500\n"
                          "Unknown=kept\n\n[Assembler]\nSelectedFamily=68hc11\nHC11AssemblerPath=" +
                          dir +
                          "/as11\n\n[Wytec]\nEnabled=0\nCOM Port=COM 2\nBoard=EVBplus\n\n"
                          "[COM PORT]\nEnableCOMPort=1\nParity=even\n\n"
                          "[Ports]\nCOM1=" +
                          QByteArray(Pty.Path.c_str()) + "\n\n[MRUFiles]\nMRUFile1=" + dir +
                          "/caf\xe9.asm\n"));
  Start({Path("a.asm")});
  ASSERT_TRUE(Form->TerminalPage().ComPortIsOpen());

  TModalScript modal;
  // Paths, family, programmer and extension; the terminal off, Reset, the terminal on; OK.
  modal.Steps.push_back([&](QDialog& options) {
    Control<QLineEdit>(options, "edt6809AssemblerPath")->setText("/opt/as9");
    Control<QLineEdit>(options, "edthc12AssemblerPath")->setText(Path("as12.sh"));
    Control<QRadioButton>(options, "rgSelectedFamily2")->click();
    Control<QLineEdit>(options, "edtWytecProgrammer")->setText("/opt/prog.sh");
    Control<QLineEdit>(options, "edtExtension")->setText("s");
    Control<QCheckBox>(options, "cbEnableCOMPort")->click();
    Control<QPushButton>(options, "BtnResetCOMPort")->click();
    Control<QCheckBox>(options, "cbEnableCOMPort")->click();
    Control<QPushButton>(options, "OKBtn")->click();
    return options.result();
  });
  // The board tools onto the terminal's port, which turns the terminal off; Cancel.
  modal.Steps.push_back([&](QDialog& options) {
    Control<QComboBox>(options, "cboWytecCOMPort")->setCurrentIndex(0);
    Control<QCheckBox>(options, "cbWytecEnabled")->click();
    return int(QDialog::Rejected);
  });
  Part<QAction>(*Form, "actViewOptions")->trigger();
  ASSERT_TRUE(Form->Assemble());
  Part<QAction>(*Form, "actViewOptions")->trigger();
  Dialogs.Choices = {Path("logs/t.log")};
  Part<QAction>(*Form, "TerminalLogOnPopItem")->trigger();
  Part<QAction>(*Form, "TerminalLogOffPopItem")->trigger();
  Form.reset();
  EXPECT_EQ(modal.Shown, 2);
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Disabling terminal window to allow Wytec tools to work"});
  EXPECT_EQ(FileWithPlaceholders(), Crlf(R"(; kept as it is
[Main]
left=10
Top=20
Width=700
Height=500
Unknown=kept
PageControlHeight=120
Maximized=0
LastFolder=

[Assembler]
SelectedFamily=68hc12
HC11AssemblerPath=<dir>/as11
6809AssemblerPath=/opt/as9
6809HelpPath=<exe>/as9.txt
hc11HelpPath=<exe>/as11.txt
hc12AssemblerPath=<dir>/as12.sh
hc12HelpPath=<exe>/as12.htm

[Wytec]
Enabled=1
COM Port=COM 1
Board=EVBplus
DebuggerPath=
ProgrammerPath=/opt/prog.sh
MPU=

[COM PORT]
EnableCOMPort=0
Parity=None
COM Number=1
Baud Rate=9600
Databits=8
Stopbits=1
FlowControl=XOnXOff

[Ports]
COM1=<pty>

[MRUFiles]
MRUFile1=<dir>/a.asm
MRUFile2=<dir>/caf)"
                                         "\xe9"
                                         R"(.asm

[CommandLine]
6809CommandLine=-lo -s %
6809BatchFile=
as11CommandLine=-lo -s %
as11BatchFile=
as12CommandLine=% -o@.s19 -L@.lst
as12BatchFile=

[Assembler Extension]
ext=s

[Current File]
CurrentFullPathName=<dir>/a.asm
CurrentFilename=a.asm
CurrentFilenameNoExt=a
CurrentBuildDir=<dir>

[Options]
LogDir=<dir>/logs/
)"));
}

// Counts the replacements of norbex.ini while it lives, by the rename that puts each in place.
class TIniReplacements {
 public:
  TIniReplacements() {
    Count = 0;
    SaveCalls().Rename = [](const char* from, const char* to) {
      if (std::string_view(to).ends_with("/norbex.ini")) ++Count;
      return ::rename(from, to);
    };
  }
  ~TIniReplacements() { SaveCalls() = {}; }
  TIniReplacements(const TIniReplacements&) = delete;
  TIniReplacements& operator=(const TIniReplacements&) = delete;
  static inline int Count = 0;
};

// A step that writes several keys replaces the file once, so that a program killed part-way
// keeps all of that step's changes or none.
TEST_F(IdeSettingsTest, AStepReplacesTheFileOnce) {
  WriteFile(Path("a.asm"), "  NOP\n");
  WriteSettledIni("[MRUFiles]\nMRUFile1=/r/old.asm\n");
  Start({Path("a.asm")});
  TIniReplacements replaced;
  TModalScript modal;
  modal.Steps.push_back([](QDialog& options) {
    Control<QPushButton>(options, "OKBtn")->click();
    return options.result();
  });
  Part<QAction>(*Form, "actViewOptions")->trigger();
  EXPECT_EQ(replaced.Count, 1) << "the options' OK";
  Form.reset();
  EXPECT_EQ(replaced.Count, 2) << "the exit";
  EXPECT_EQ(Ini("MRUFiles", "MRUFile1"), Path("a.asm"));
  EXPECT_EQ(Ini("MRUFiles", "MRUFile2"), "/r/old.asm");
  EXPECT_EQ(Ini("Main", "Width"), "760");
}

TEST_F(IdeSettingsTest, AFirstRunWritesItsDefaultsInTheirOrder) {
  Start();
  Form.reset();
  // A test beside this one may put an assembler beside the program for a moment.
  const QString written =
      QString::fromUtf8(FileWithPlaceholders())
          .replace(QRegularExpression("^(\\w+Path=)<exe>/", QRegularExpression::MultilineOption),
                   "\\1");
  EXPECT_EQ(written, R"([Assembler]
6809AssemblerPath=as9
6809HelpPath=as9.txt
hc11AssemblerPath=as11
hc11HelpPath=as11.txt
hc12AssemblerPath=as12
hc12HelpPath=as12.htm
SelectedFamily=68hc11

[Wytec]
Enabled=0
COM Port=
DebuggerPath=
ProgrammerPath=
Board=
MPU=

[Main]
LastFolder=<exe>/
Left=0
Top=0
Width=760
Height=580
PageControlHeight=120
Maximized=0

[COM PORT]
EnableCOMPort=0
)");
}

TEST_F(IdeSettingsTest, AMissingKeyReadsAsItsDefault) {
  WriteFile(IniPath, "[Other]\nx=1\n");
  TIdeSettings settings(IniPath, nullptr);
  EXPECT_EQ(settings.Window(), (TWindowSettings{QRect(0, 0, 0, 0), 120, false}));
  EXPECT_EQ(settings.LastFolder(), "");
  EXPECT_EQ(settings.RecentFiles(), QStringList());
  const QString exe = settings.ExeFolder();
  EXPECT_EQ(settings.Family(kFamilies[0]), (TFamilySettings{"", "", "-lo -s %", ""}));
  EXPECT_EQ(settings.FamilyWithUsualPaths(kFamilies[2]),
            (TFamilySettings{exe + "as12", exe + "as12.htm", "% -o@.s19 -L@.lst", ""}));
  EXPECT_EQ(settings.ComNumber(), 1);
  TComPortSettings port{1200, 5, C::TStopBits::Two, C::TParity::Odd, C::TFlowControl::None};
  settings.ReadComPortSettings(port);
  EXPECT_EQ(port, (TComPortSettings{9600, 8, C::TStopBits::One, C::TParity::None,
                                    C::TFlowControl::XOnXOff}));
  EXPECT_EQ(settings.PortPath(3), "");
  EXPECT_EQ(settings.LogFolder(), QDir::homePath() + '/');
  EXPECT_EQ(settings.Extension(), ".asm");
  EXPECT_EQ(settings.SelectedFamily(), "");
  settings.Load();
  EXPECT_TRUE(settings.FirstRun());
  EXPECT_EQ(settings.SelectedFamily(), "68hc11");
  EXPECT_FALSE(settings.TerminalEnabled());
  EXPECT_EQ(settings.Wytec().ComPort, "");
  EXPECT_TRUE(Dialogs.Messages.empty());
}

// Every key the program writes, by its name in its section, and read back by a new start.
TEST_F(IdeSettingsTest, EveryKeyIsWrittenUnderItsNameAndReadBack) {
  const TWytecSettings wytec{true, "COM 2", "/w/mydebug.sh", "/w/myprgm.sh", "EVBplus2", "2 = x"};
  const TWindowSettings window{QRect(5, 6, 700, 500), 140, true};
  const TFamilySettings family{"/a/as11", "/a/as11.txt", "-l %", "/a/after.sh"};
  const TComPortSettings port{19200, 7, C::TStopBits::OneAndHalf, C::TParity::Mark,
                              C::TFlowControl::DtrDsr};
  {
    TIdeSettings settings(IniPath, nullptr);
    settings.SetSelectedFamily("68hc12");
    settings.SetFamily(kFamilies[1], family);
    settings.SetWytec(wytec);
    settings.SetTerminalEnabled(true);
    settings.SaveComPort(4, port);
    settings.SetLogFolder("/logs");
    settings.SetExtension("s");
    settings.SetCurrentFile("/src", "p.v1.asm", "p.v1");
    settings.SaveAtExit(window, "/src/", {"/r/one.asm", "/r/two.asm"});
  }
  EXPECT_EQ(ReadFile(IniPath), R"([Assembler]
SelectedFamily=68hc12
hc11AssemblerPath=/a/as11
hc11HelpPath=/a/as11.txt

[CommandLine]
as11CommandLine=-l %
as11BatchFile=/a/after.sh

[Wytec]
Enabled=1
COM Port=COM 2
DebuggerPath=/w/mydebug.sh
ProgrammerPath=/w/myprgm.sh
Board=EVBplus2
MPU=2 = x

[COM PORT]
EnableCOMPort=1
Baud Rate=19200
COM Number=4
Databits=7
Stopbits=1.5
Parity=Mark
FlowControl=DtrDsr

[Options]
LogDir=/logs/

[Assembler Extension]
ext=s

[Current File]
CurrentFullPathName=/src/p.v1.asm
CurrentFilename=p.v1.asm
CurrentFilenameNoExt=p.v1
CurrentBuildDir=/src

[Main]
Left=5
Top=6
Width=700
Height=500
PageControlHeight=140
Maximized=1
LastFolder=/src/

[MRUFiles]
MRUFile1=/r/one.asm
MRUFile2=/r/two.asm
)");

  WriteFile(Path("mydebug.sh"), "");
  TIniFile(IniPath).WriteString("Wytec", "DebuggerPath", Path("mydebug.sh"));
  TIniFile(IniPath).WriteString("Ports", "COM4", "/dev/ttyUSB0");
  TIdeSettings again(IniPath, nullptr);
  again.Load();
  EXPECT_FALSE(again.FirstRun());
  EXPECT_EQ(again.SelectedFamily(), "68hc12");
  EXPECT_EQ(again.Family(kFamilies[1]), family);
  EXPECT_EQ(again.Wytec().Enabled, true);
  EXPECT_EQ(again.Wytec().MPU, "2 = x");
  EXPECT_TRUE(again.TerminalEnabled());
  EXPECT_EQ(again.ComNumber(), 4);
  TComPortSettings read;
  again.ReadComPortSettings(read);
  EXPECT_EQ(read, port);
  EXPECT_EQ(again.PortPath(4), "/dev/ttyUSB0");
  EXPECT_EQ(again.LogFolder(), "/logs/");
  EXPECT_EQ(again.Extension(), "s");
  EXPECT_EQ(again.Window(), window);
  EXPECT_EQ(again.LastFolder(), "/src/");
  EXPECT_EQ(again.RecentFiles(), (QStringList{"/r/one.asm", "/r/two.asm"}));

  // Fewer recent files: the keys of the missing ones go.
  again.SaveAtExit(window, "/src/", {"/r/two.asm"});
  EXPECT_EQ(Ini("MRUFiles", "MRUFile1"), "/r/two.asm");
  EXPECT_EQ(Ini("MRUFiles", "MRUFile2"), "<missing>");
}

// The words of the port's settings: each value is written as its word and read back, a word
// in another case reads as its value where the list folds case, and a word the list lacks
// leaves the port's own setting (the rate: 9600).
TEST_F(IdeSettingsTest, ThePortsWordsAreWrittenAndReadBack) {
  TIdeSettings settings(IniPath, nullptr);
  const auto roundTrip = [&](const TComPortSettings& port) {
    settings.SaveComPort(1, port);
    TComPortSettings read{110, 6, C::TStopBits::Two, C::TParity::Space, C::TFlowControl::None};
    settings.ReadComPortSettings(read);
    return read;
  };
  for (const int rate : {300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}) {
    EXPECT_EQ(roundTrip({rate, 8}).BaudRate, rate);
    EXPECT_EQ(Ini("COM PORT", "Baud Rate"), QString::number(rate));
  }
  for (const int rate : {110, 600, 14400, 56000, 128000}) {
    EXPECT_EQ(roundTrip({rate, 8}).BaudRate, 9600) << rate;
    EXPECT_EQ(Ini("COM PORT", "Baud Rate"), "");
  }
  for (const int bits : {4, 5, 6, 7, 8}) EXPECT_EQ(roundTrip({9600, bits}).DataBits, bits);
  const std::pair<C::TStopBits, const char*> stops[] = {
      {C::TStopBits::One, "1"}, {C::TStopBits::OneAndHalf, "1.5"}, {C::TStopBits::Two, "2"}};
  for (const auto& [stop, word] : stops) {
    EXPECT_EQ(roundTrip({9600, 8, stop}).StopBits, stop);
    EXPECT_EQ(Ini("COM PORT", "Stopbits"), word);
  }
  const std::pair<C::TParity, const char*> parities[] = {{C::TParity::None, "None"},
                                                         {C::TParity::Odd, "Odd"},
                                                         {C::TParity::Even, "Even"},
                                                         {C::TParity::Mark, "Mark"},
                                                         {C::TParity::Space, "Space"}};
  for (const auto& [parity, word] : parities) {
    EXPECT_EQ(roundTrip({9600, 8, {}, parity}).Parity, parity);
    EXPECT_EQ(Ini("COM PORT", "Parity"), word);
  }
  const std::pair<C::TFlowControl, const char*> flows[] = {{C::TFlowControl::None, "None"},
                                                           {C::TFlowControl::XOnXOff, "XOnXOff"},
                                                           {C::TFlowControl::RtsCts, "RtsCts"},
                                                           {C::TFlowControl::DtrDsr, "DtrDsr"}};
  for (const auto& [flow, word] : flows) {
    EXPECT_EQ(roundTrip({9600, 8, {}, {}, flow}).FlowControl, flow);
    EXPECT_EQ(Ini("COM PORT", "FlowControl"), word);
  }

  const struct {
    const char* stored;  // the [COM PORT] lines
    TComPortSettings read;
  } texts[] = {
      {"Baud Rate=19200\nParity=eVeN\nFlowControl=xonxoff\n",
       {19200, 8, C::TStopBits::One, C::TParity::Even, C::TFlowControl::XOnXOff}},
      {"Baud Rate=300 baud\nStopbits=1,5\nDatabits=9\nParity=Evens\nFlowControl=rts/cts\n",
       {9600, 6, C::TStopBits::Two, C::TParity::Space, C::TFlowControl::None}},
      {"Baud Rate=0x12C0\nStopbits=1.50\nDatabits=$7\nParity=space\nFlowControl=DTRDSR\n",
       {9600, 7, C::TStopBits::Two, C::TParity::Space, C::TFlowControl::DtrDsr}},
      {"Databits=3\nStopbits=\nParity=\nFlowControl=\n",
       {9600, 6, C::TStopBits::Two, C::TParity::Space, C::TFlowControl::None}},
  };
  for (const auto& t : texts) {
    WriteFile(IniPath, QByteArray("[COM PORT]\n") + t.stored);
    TIdeSettings fresh(IniPath, nullptr);
    TComPortSettings read{110, 6, C::TStopBits::Two, C::TParity::Space, C::TFlowControl::None};
    fresh.ReadComPortSettings(read);
    EXPECT_EQ(read, t.read) << t.stored;
  }
}
}  // namespace
