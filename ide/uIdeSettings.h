#pragma once
#include <QString>
#include <memory>

#include "AfComPort.h"
#include "IniFile.h"

class QWidget;

namespace Norbex {

// The board tools' settings, as [Wytec] holds them.
struct TWytecSettings {
  bool Enabled = false;
  QString ComPort;  // "COM 1" or "COM 2"
  QString DebuggerPath;
  QString ProgrammerPath;
  QString Board;
  QString MPU;
};

// Norbex's settings: the ini file, open for the whole run, and what the start read from it.
// The main window owns the one object; the options dialog, the board tools and the terminal
// page read and change the settings here. A write the disk cannot take is told once, with
// the system's reason, and the settings live on in memory for the rest of the run.
class TIdeSettings {
 public:
  // `messageParent` shows the messages of the settings themselves.
  TIdeSettings(const QString& iniPath, QWidget* messageParent);

  TIniFile& Ini() const { return *FIniFile; }
  // False when the file existed but could not be read: the settings then live in memory and
  // the file is left as it is.
  bool WasReadable() const { return FReadable; }

  // The start's reading: the family, the board tools, the first-run defaults, the port
  // conflict (the terminal gives way to the board tools) and the terminal's flag.
  void Load();
  bool FirstRun() const { return FFirstRun; }
  void EndFirstRun() { FFirstRun = false; }

  const QString& ExeFolder() const { return FExeFolder; }
  const QString& SelectedFamily() const { return FSelectedFamily; }
  void SetSelectedFamily(const QString& family) { FSelectedFamily = family; }
  bool TerminalEnabled() const { return FTerminalEnabled; }
  void SetTerminalEnabled(bool on) { FTerminalEnabled = on; }
  const TWytecSettings& Wytec() const { return FWytec; }
  void SetWytec(const TWytecSettings& settings) { FWytec = settings; }
  void SetWytecEnabled(bool on) { FWytec.Enabled = on; }
  void SetWytecComPort(const QString& port) { FWytec.ComPort = port; }

  // The terminal and the board tools would use the same port.
  bool WytecPortConflict() const;
  // [COM PORT] "COM Number".
  int ComNumber() const;
  // [COM PORT]'s line settings over `port`: a text that names no setting leaves it as it was.
  void ReadComPortSettings(TComPortSettings& port);

 private:
  void WriteFirstRunDefaults();

  std::unique_ptr<TIniFile> FIniFile;
  QWidget* FMessageParent;
  bool FReadable = true;
  bool FFirstRun = false;
  QString FExeFolder;
  QString FSelectedFamily;
  TWytecSettings FWytec;
  bool FTerminalEnabled = false;
  QString FBaudRate;
  int FDatabits = 8;
  QString FStopbits;
  QString FParity;
  QString FFlowControl;
};

}  // namespace Norbex
