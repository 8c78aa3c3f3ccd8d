#include "uIdeSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "IniFile.h"
#include "uComPortWords.h"
#include "uMessages.h"

namespace Norbex {

namespace {
using SystemDialogs::TButtons;
using SystemDialogs::TIcon;

// A key of norbex.ini, its type and what it reads as when it is missing.
template <class T>
struct TKey {
  const char* Section;
  QString Name;
  T Default;
};

QString Read(const TIniFile& ini, const TKey<QString>& key) {
  return ini.ReadString(key.Section, key.Name, key.Default);
}
int Read(const TIniFile& ini, const TKey<int>& key) {
  return ini.ReadInteger(key.Section, key.Name, key.Default);
}
bool Read(const TIniFile& ini, const TKey<bool>& key) {
  return ini.ReadBool(key.Section, key.Name, key.Default);
}
void Write(TIniFile& ini, const TKey<QString>& key, const QString& value) {
  ini.WriteString(key.Section, key.Name, value);
}
void Write(TIniFile& ini, const TKey<int>& key, int value) {
  ini.WriteInteger(key.Section, key.Name, value);
}
void Write(TIniFile& ini, const TKey<bool>& key, bool value) {
  ini.WriteBool(key.Section, key.Name, value);
}

// Every key of the file. The order of the writes below is the order in which new keys join
// their sections.
const TKey<int> kLeft{"Main", "Left", 0};
const TKey<int> kTop{"Main", "Top", 0};
const TKey<int> kWidth{"Main", "Width", 0};
const TKey<int> kHeight{"Main", "Height", 0};
const TKey<int> kPageControlHeight{"Main", "PageControlHeight", 120};
const TKey<int> kMaximized{"Main", "Maximized", 0};
const TKey<QString> kLastFolder{"Main", "LastFolder", {}};
constexpr int kRecentFileCount = 5;
TKey<QString> RecentFileKey(int n) { return {"MRUFiles", QStringLiteral("MRUFile%1").arg(n), {}}; }

const TKey<QString> kSelectedFamily{"Assembler", "SelectedFamily", "NONE"};
TKey<QString> AssemblerPathKey(const TFamilyKeys& keys) {
  return {"Assembler", keys.AssemblerKey, {}};
}
TKey<QString> HelpPathKey(const TFamilyKeys& keys) { return {"Assembler", keys.HelpKey, {}}; }
TKey<QString> CommandLineKey(const TFamilyKeys& keys) {
  return {"CommandLine", keys.TemplateKey, keys.DefaultTemplate};
}
TKey<QString> BatchFileKey(const TFamilyKeys& keys) { return {"CommandLine", keys.BatchKey, {}}; }

const TKey<bool> kWytecEnabled{"Wytec", "Enabled", true};
const TKey<QString> kWytecComPort{"Wytec", "COM Port", "COM 1"};
const TKey<QString> kWytecDebugger{"Wytec", "DebuggerPath", {}};
const TKey<QString> kWytecProgrammer{"Wytec", "ProgrammerPath", {}};
const TKey<QString> kWytecBoard{"Wytec", "Board", {}};
const TKey<QString> kWytecMPU{"Wytec", "MPU", {}};

const TKey<bool> kEnableCOMPort{"COM PORT", "EnableCOMPort", false};
const TKey<int> kComNumber{"COM PORT", "COM Number", 1};
// The conflict test reads a missing number as no port.
const TKey<int> kConflictComNumber{"COM PORT", "COM Number", 0};
const TKey<QString> kBaudRate{"COM PORT", "Baud Rate", "9600"};
const TKey<int> kDatabits{"COM PORT", "Databits", 8};
const TKey<QString> kStopbits{"COM PORT", "Stopbits", "1"};
const TKey<QString> kParity{"COM PORT", "Parity", "None"};
const TKey<QString> kFlowControl{"COM PORT", "FlowControl", "XOnXOff"};
TKey<QString> PortPathKey(int number) { return {"Ports", QStringLiteral("COM%1").arg(number), {}}; }

const char* const kCurrentFile = "Current File";
const TKey<QString> kCurrentFullPathName{kCurrentFile, "CurrentFullPathName", {}};
const TKey<QString> kCurrentFilename{kCurrentFile, "CurrentFilename", {}};
const TKey<QString> kCurrentFilenameNoExt{kCurrentFile, "CurrentFilenameNoExt", {}};
const TKey<QString> kCurrentBuildDir{kCurrentFile, "CurrentBuildDir", {}};

TKey<QString> LogDirKey() { return {"Options", "LogDir", QDir::homePath() + '/'}; }
const TKey<QString> kExtension{"Assembler Extension", "ext", ".asm"};

QString FirstRunPath(const QString& exeFolder, const QString& fileName) {
  return QFileInfo(exeFolder + fileName).isFile() ? exeFolder + fileName : fileName;
}

// The board tools' usual place on Linux.
QString WytecFolder() { return QDir::homePath() + "/re2dar/"; }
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
        FEnding ? "Norbex is ending without saving its settings. " + message + "."
                : "Norbex cannot save its settings. " + message +
                      ".\r\nIt goes on with them in memory; changes made now are lost when it "
                      "ends.",
        TIcon::Warning, TButtons::Ok);
  });
}

TIdeSettings::~TIdeSettings() = default;

void TIdeSettings::Load() {
  TIniFile& ini = *FIniFile;
  FSelectedFamily = Read(ini, kSelectedFamily);
  if (FSelectedFamily != kSelectedFamily.Default) {
    FFirstRun = false;
    FWytec.Enabled = Read(ini, kWytecEnabled);
    FWytec.ComPort = Read(ini, kWytecComPort);
    FWytec.DebuggerPath = Read(ini, kWytecDebugger);
    if (!QFileInfo(FWytec.DebuggerPath).isFile()) FWytec.Enabled = false;
    FWytec.ProgrammerPath = Read(ini, kWytecProgrammer);
    FWytec.Board = Read(ini, kWytecBoard);
    FWytec.MPU = Read(ini, kWytecMPU);
  } else {
    FFirstRun = true;
    WriteFirstRunDefaults();
  }
  FTerminalEnabled = Read(ini, kEnableCOMPort);
  if (FWytec.Enabled && WytecPortConflict()) {
    Ask(FMessageParent, "Disabling Terminal Window to allow Wytec tools to work", TIcon::Warning,
        TButtons::Ok);
    SetTerminalEnabled(false);
  }
}

void TIdeSettings::WriteFirstRunDefaults() {
  WriteTogether([&] {
    for (const TFamilyKeys& keys : AllFamilies()) {
      Write(*FIniFile, AssemblerPathKey(keys), FirstRunPath(FExeFolder, keys.AssemblerFile));
      Write(*FIniFile, HelpPathKey(keys), FirstRunPath(FExeFolder, keys.HelpFile));
    }
    const QString debugger = WytecFolder() + "mydebug.sh";
    if (QFileInfo(debugger).isFile())
      FWytec = {
          true, "COM 1", debugger, WytecFolder() + "myprgm.sh", "EVBplus", "1 = 68HC11A0,A1,A8"};
    else
      FWytec = {};
    WriteWytec();
    Write(*FIniFile, kLastFolder, FExeFolder);
    SetSelectedFamily("68hc11");
  });
}

TWindowSettings TIdeSettings::Window() const {
  const TIniFile& ini = *FIniFile;
  return {QRect(Read(ini, kLeft), Read(ini, kTop), Read(ini, kWidth), Read(ini, kHeight)),
          Read(ini, kPageControlHeight), Read(ini, kMaximized) != 0};
}

QString TIdeSettings::LastFolder() const { return Read(*FIniFile, kLastFolder); }

QStringList TIdeSettings::RecentFiles() const {
  QStringList files;
  for (int n = 1; n <= kRecentFileCount; ++n)
    if (const QString file = Read(*FIniFile, RecentFileKey(n)); !file.isEmpty()) files << file;
  return files;
}

void TIdeSettings::SaveAtExit(const TWindowSettings& window, const QString& lastFolder,
                              const QStringList& recentFiles) {
  FEnding = true;
  WriteTogether([&] {
    TIniFile& ini = *FIniFile;
    Write(ini, kLeft, window.Restored.left());
    Write(ini, kTop, window.Restored.top());
    Write(ini, kWidth, window.Restored.width());
    Write(ini, kHeight, window.Restored.height());
    Write(ini, kPageControlHeight, window.PageControlHeight);
    Write(ini, kMaximized, window.Maximized ? 1 : 0);
    Write(ini, kLastFolder, lastFolder);
    for (int n = 1; n <= kRecentFileCount; ++n) {
      const TKey<QString> key = RecentFileKey(n);
      if (n <= recentFiles.size())
        Write(ini, key, recentFiles[n - 1]);
      else
        ini.DeleteKey(key.Section, key.Name);
    }
  });
}

void TIdeSettings::WriteTogether(const std::function<void()>& writes) { FIniFile->Update(writes); }

void TIdeSettings::SetSelectedFamily(const QString& family) {
  Write(*FIniFile, kSelectedFamily, family);
  FSelectedFamily = family;
}

TFamilySettings TIdeSettings::Family(const TFamilyKeys& keys) const {
  const TIniFile& ini = *FIniFile;
  return {Read(ini, AssemblerPathKey(keys)), Read(ini, HelpPathKey(keys)),
          Read(ini, CommandLineKey(keys)), Read(ini, BatchFileKey(keys))};
}

TFamilySettings TIdeSettings::FamilyWithUsualPaths(const TFamilyKeys& keys) const {
  TKey<QString> assembler = AssemblerPathKey(keys), help = HelpPathKey(keys);
  assembler.Default = FExeFolder + keys.AssemblerFile;
  help.Default = FExeFolder + keys.HelpFile;
  TFamilySettings settings = Family(keys);
  settings.AssemblerPath = Read(*FIniFile, assembler);
  settings.HelpPath = Read(*FIniFile, help);
  return settings;
}

void TIdeSettings::SetFamily(const TFamilyKeys& keys, const TFamilySettings& settings) {
  WriteTogether([&] {
    Write(*FIniFile, AssemblerPathKey(keys), settings.AssemblerPath);
    Write(*FIniFile, HelpPathKey(keys), settings.HelpPath);
    Write(*FIniFile, CommandLineKey(keys), settings.CommandLine);
    Write(*FIniFile, BatchFileKey(keys), settings.BatchFile);
  });
}

void TIdeSettings::SetCurrentFile(const QString& folder, const QString& name,
                                  const QString& nameNoExt) {
  WriteTogether([&] {
    Write(*FIniFile, kCurrentFullPathName, (folder.endsWith('/') ? folder : folder + '/') + name);
    Write(*FIniFile, kCurrentFilename, name);
    Write(*FIniFile, kCurrentFilenameNoExt, nameNoExt);
    Write(*FIniFile, kCurrentBuildDir, folder);
  });
}

void TIdeSettings::WriteWytec() {
  WriteTogether([&] {
    TIniFile& ini = *FIniFile;
    Write(ini, kWytecEnabled, FWytec.Enabled);
    Write(ini, kWytecComPort, FWytec.ComPort);
    Write(ini, kWytecDebugger, FWytec.DebuggerPath);
    Write(ini, kWytecProgrammer, FWytec.ProgrammerPath);
    Write(ini, kWytecBoard, FWytec.Board);
    Write(ini, kWytecMPU, FWytec.MPU);
  });
}

void TIdeSettings::SetWytec(const TWytecSettings& settings) {
  FWytec = settings;
  WriteWytec();
}

void TIdeSettings::SetWytecEnabled(bool on) {
  Write(*FIniFile, kWytecEnabled, on);
  FWytec.Enabled = on;
}

void TIdeSettings::SetWytecComPort(const QString& port) {
  Write(*FIniFile, kWytecComPort, port);
  FWytec.ComPort = port;
}

void TIdeSettings::SetTerminalEnabled(bool on) {
  Write(*FIniFile, kEnableCOMPort, on);
  FTerminalEnabled = on;
}

bool TIdeSettings::WytecPortConflict() const {
  if (!FTerminalEnabled) return false;
  const int number = Read(*FIniFile, kConflictComNumber);
  return (FWytec.ComPort == "COM 1" && number == 1) || (FWytec.ComPort == "COM 2" && number == 2);
}

int TIdeSettings::ComNumber() const { return Read(*FIniFile, kComNumber); }

void TIdeSettings::SetComNumber(int number) { Write(*FIniFile, kComNumber, number); }

void TIdeSettings::ReadComPortSettings(TComPortSettings& port) const {
  const TIniFile& ini = *FIniFile;
  port.BaudRate = 9600;
  kBaudRateWords.Find(Read(ini, kBaudRate), port.BaudRate);
  if (const int bits = Read(ini, kDatabits); bits >= 4 && bits <= 8) port.DataBits = bits;
  kStopBitWords.Find(Read(ini, kStopbits), port.StopBits);
  kParityWords.Find(Read(ini, kParity), port.Parity);
  kFlowControlWords.Find(Read(ini, kFlowControl), port.FlowControl);
}

void TIdeSettings::SaveComPort(int number, const TComPortSettings& port) {
  WriteTogether([&] {
    TIniFile& ini = *FIniFile;
    Write(ini, kBaudRate, kBaudRateWords.Text(port.BaudRate));
    Write(ini, kComNumber, number);
    Write(ini, kDatabits, port.DataBits);
    Write(ini, kStopbits, kStopBitWords.Text(port.StopBits));
    Write(ini, kParity, kParityWords.Text(port.Parity));
    Write(ini, kFlowControl, kFlowControlWords.Text(port.FlowControl));
  });
}

void TIdeSettings::ResetComPort() {
  WriteTogether([&] {
    TIniFile& ini = *FIniFile;
    Write(ini, kComNumber, kComNumber.Default);
    Write(ini, kBaudRate, kBaudRate.Default);
    Write(ini, kDatabits, kDatabits.Default);
    Write(ini, kStopbits, kStopbits.Default);
    Write(ini, kParity, kParity.Default);
    Write(ini, kFlowControl, kFlowControl.Default);
  });
}

QString TIdeSettings::PortPath(int number) const { return Read(*FIniFile, PortPathKey(number)); }

QString TIdeSettings::LogFolder() const { return Read(*FIniFile, LogDirKey()); }

void TIdeSettings::SetLogFolder(const QString& folder) {
  Write(*FIniFile, LogDirKey(), folder.endsWith('/') ? folder : folder + '/');
}

QString TIdeSettings::Extension() const { return Read(*FIniFile, kExtension); }

void TIdeSettings::SetExtension(const QString& extension) {
  Write(*FIniFile, kExtension, extension);
}

}  // namespace Norbex
