#include "uIdeSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "uAssemblerRun.h"
#include "uIniSections.h"
#include "uMessages.h"

namespace Norbex {

namespace {
using SystemDialogs::TButtons;
using SystemDialogs::TIcon;

const QString& kMain = IniSection::Main;
const QString& kAssembler = IniSection::Assembler;
const QString& kWytec = IniSection::Wytec;
const QString& kComPort = IniSection::ComPort;

QString FirstRunPath(const QString& exeFolder, const QString& fileName) {
  return QFileInfo(exeFolder + fileName).isFile() ? exeFolder + fileName : fileName;
}

// The board tools' usual place on Linux.
QString WytecFolder() { return QDir::homePath() + "/re2dar/"; }

// Sets `value` from the entry that spells `text` exactly; another text leaves it as it was.
template <class E>
void Choose(const QString& text, std::initializer_list<std::pair<const char*, E>> names, E& value) {
  for (const auto& [name, choice] : names)
    if (text == QLatin1String(name)) value = choice;
}
}  // namespace

TIdeSettings::TIdeSettings(const QString& iniPath, QWidget* messageParent)
    : FIniFile(std::make_unique<TIniFile>(iniPath)),
      FMessageParent(messageParent),
      FExeFolder(QCoreApplication::applicationDirPath() + '/') {
  if (!FIniFile->IsReadable()) {
    FReadable = false;
    // Its settings would be lost if the defaults were written over it.
    Ask(FMessageParent,
        "Cannot read the settings file \"" + QDir::toNativeSeparators(iniPath) +
            "\". Norbex starts with its default settings and leaves that file as it is.",
        TIcon::Error, TButtons::Ok);
    FIniFile = std::make_unique<TIniFile>(QString());
  }
  // A full disk must not keep the student from the editor.
  FIniFile->SetWriteFailureHandler([this](const QString& message) {
    Ask(FMessageParent,
        "Norbex cannot save its settings. " + message +
            "\r\nIt goes on with them in memory; changes made now are lost when it ends.",
        TIcon::Warning, TButtons::Ok);
  });
}

void TIdeSettings::Load() {
  FSelectedFamily = FIniFile->ReadString(kAssembler, "SelectedFamily", "NONE");
  if (FSelectedFamily != "NONE") {
    FFirstRun = false;
    FWytec.Enabled = FIniFile->ReadBool(kWytec, "Enabled", true);
    FWytec.ComPort = FIniFile->ReadString(kWytec, "COM Port", "COM 1");
    FWytec.DebuggerPath = FIniFile->ReadString(kWytec, "DebuggerPath", QString());
    if (!QFileInfo(FWytec.DebuggerPath).isFile()) FWytec.Enabled = false;
    FWytec.ProgrammerPath = FIniFile->ReadString(kWytec, "ProgrammerPath", QString());
    FWytec.Board = FIniFile->ReadString(kWytec, "Board", QString());
    FWytec.MPU = FIniFile->ReadString(kWytec, "MPU", QString());
  } else {
    FFirstRun = true;
    WriteFirstRunDefaults();
  }
  if (FWytec.Enabled && WytecPortConflict()) {
    Ask(FMessageParent, "Disabling Terminal Window to allow Wytec tools to work", TIcon::Warning,
        TButtons::Ok);
    FIniFile->WriteBool(kComPort, "EnableCOMPort", false);
  }
  FTerminalEnabled = FIniFile->ReadBool(kComPort, "EnableCOMPort", false);
}

void TIdeSettings::WriteFirstRunDefaults() {
  for (const TFamilyKeys& keys : AllFamilies()) {
    FIniFile->WriteString(kAssembler, keys.AssemblerKey,
                          FirstRunPath(FExeFolder, keys.AssemblerFile));
    FIniFile->WriteString(kAssembler, keys.HelpKey, FirstRunPath(FExeFolder, keys.HelpFile));
  }
  const QString debugger = WytecFolder() + "mydebug.sh";
  if (QFileInfo(debugger).isFile())
    FWytec = {
        true, "COM 1", debugger, WytecFolder() + "myprgm.sh", "EVBplus", "1 = 68HC11A0,A1,A8"};
  else
    FWytec = {};
  FIniFile->WriteBool(kWytec, "Enabled", FWytec.Enabled);
  FIniFile->WriteString(kWytec, "COM Port", FWytec.ComPort);
  FIniFile->WriteString(kWytec, "DebuggerPath", FWytec.DebuggerPath);
  FIniFile->WriteString(kWytec, "ProgrammerPath", FWytec.ProgrammerPath);
  FIniFile->WriteString(kWytec, "Board", FWytec.Board);
  FIniFile->WriteString(kWytec, "MPU", FWytec.MPU);
  FIniFile->WriteString(kMain, "LastFolder", FExeFolder);
  FSelectedFamily = "68hc11";
  FIniFile->WriteString(kAssembler, "SelectedFamily", FSelectedFamily);
}

bool TIdeSettings::WytecPortConflict() const {
  if (!FIniFile->ReadBool(kComPort, "EnableCOMPort", false)) return false;
  const int number = FIniFile->ReadInteger(kComPort, "COM Number", 0);
  return (FWytec.ComPort == "COM 1" && number == 1) || (FWytec.ComPort == "COM 2" && number == 2);
}

int TIdeSettings::ComNumber() const { return FIniFile->ReadInteger(kComPort, "COM Number", 1); }

void TIdeSettings::ReadComPortSettings(TComPortSettings& port) {
  using C = TComPortSettings;
  FBaudRate = FIniFile->ReadString(kComPort, "Baud Rate", "9600");
  FDatabits = FIniFile->ReadInteger(kComPort, "Databits", 8);
  FStopbits = FIniFile->ReadString(kComPort, "Stopbits", "1");
  FParity = FIniFile->ReadString(kComPort, "Parity", "None");
  FFlowControl = FIniFile->ReadString(kComPort, "FlowControl", "XOnXOff");
  static const QStringList rates = {"300",   "1200",  "2400",  "4800",  "9600",
                                    "19200", "38400", "57600", "115200"};
  port.BaudRate = rates.contains(FBaudRate) ? FBaudRate.toInt() : 9600;
  if (FDatabits >= 4 && FDatabits <= 8) port.DataBits = FDatabits;
  Choose(FStopbits,
         {{"1", C::TStopBits::One}, {"1.5", C::TStopBits::OneAndHalf}, {"2", C::TStopBits::Two}},
         port.StopBits);
  Choose(FParity.toUpper(),
         {{"NONE", C::TParity::None},
          {"ODD", C::TParity::Odd},
          {"EVEN", C::TParity::Even},
          {"MARK", C::TParity::Mark},
          {"SPACE", C::TParity::Space}},
         port.Parity);
  Choose(FFlowControl.toUpper(),
         {{"NONE", C::TFlowControl::None},
          {"XONXOFF", C::TFlowControl::XOnXOff},
          {"RTSCTS", C::TFlowControl::RtsCts},
          {"DTRDSR", C::TFlowControl::DtrDsr}},
         port.FlowControl);
}

}  // namespace Norbex
