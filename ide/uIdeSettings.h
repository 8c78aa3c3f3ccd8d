#pragma once
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "AfComPort.h"
#include "uAssemblerRun.h"

class QWidget;
class TIniFile;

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

// One processor family's four settings.
struct TFamilySettings {
  QString AssemblerPath;
  QString HelpPath;
  QString CommandLine;  // the template of the assembler's arguments
  QString BatchFile;
  bool operator==(const TFamilySettings&) const = default;
};

// The main window's place as [Main] keeps it, as stored: the rules for using it are the
// window's.
struct TWindowSettings {
  QRect Restored;  // the normal (not maximized) rectangle; a width or height of 0: none kept
  int PageControlHeight = 120;
  bool Maximized = false;
  bool operator==(const TWindowSettings&) const = default;
};

// Norbex's settings and the only home of norbex.ini, open for the whole run: every key is read
// and written here, by name and type, with its default. The main window owns the one object;
// the options dialog, the assembler run, the board tools and the terminal page use it. What
// the start read (family, board tools, the terminal's flag) is kept; everything else is read
// from the file where it is used, so that the file stays the truth. A write the disk cannot
// take is told once, with the system's reason: while Norbex runs, the settings live on in
// memory; as it ends, that they were not saved.
class TIdeSettings {
 public:
  // `messageParent` shows the messages of the settings themselves.
  TIdeSettings(const QString& iniPath, QWidget* messageParent);
  ~TIdeSettings();

  // False when the file existed but could not be read: the settings then live in memory and
  // the file is left as it is.
  bool WasReadable() const { return FReadable; }

  // The start's reading: the family, the board tools, the first-run defaults, the port
  // conflict (the terminal gives way to the board tools) and the terminal's flag.
  void Load();
  bool FirstRun() const { return FFirstRun; }
  void EndFirstRun() { FFirstRun = false; }
  const QString& ExeFolder() const { return FExeFolder; }

  // The main window's place, the folder of the open dialogs and the recent files (newest
  // first, at most five, none empty).
  TWindowSettings Window() const;
  QString LastFolder() const;
  QStringList RecentFiles() const;
  // The writes `writes` makes through these calls reach the file as one replacement of it, as
  // every call here that writes several keys does.
  void WriteTogether(const std::function<void()>& writes);

  // What the main window keeps from one run to the next, written as Norbex ends.
  void SaveAtExit(const TWindowSettings& window, const QString& lastFolder,
                  const QStringList& recentFiles);

  const QString& SelectedFamily() const { return FSelectedFamily; }
  void SetSelectedFamily(const QString& family);
  // A family's settings as the assembler run reads them: a missing path is empty.
  TFamilySettings Family(const TFamilyKeys& keys) const;
  // As the options dialog shows them: a missing path is the usual file in the program's
  // folder.
  TFamilySettings FamilyWithUsualPaths(const TFamilyKeys& keys) const;
  void SetFamily(const TFamilyKeys& keys, const TFamilySettings& settings);
  // The source about to be assembled, for the user's batch files and tools.
  void SetCurrentFile(const QString& folder, const QString& name, const QString& nameNoExt);

  const TWytecSettings& Wytec() const { return FWytec; }
  void SetWytec(const TWytecSettings& settings);
  void SetWytecEnabled(bool on);
  void SetWytecComPort(const QString& port);

  // The terminal and its port are in use in this run.
  bool TerminalEnabled() const { return FTerminalEnabled; }
  // The user's choice: in use now and at the next start.
  void SetTerminalEnabled(bool on);
  // A port that failed to open at the start: the terminal is off for this run, the choice is
  // kept for the next start.
  void TerminalOffForThisRun() { FTerminalEnabled = false; }
  // The terminal in use and the board tools would use the same port.
  bool WytecPortConflict() const;

  // [COM PORT]: the port's number and line settings.
  int ComNumber() const;
  void SetComNumber(int number);
  // The stored line settings over `port`: a text that names no setting leaves it as it was.
  void ReadComPortSettings(TComPortSettings& port) const;
  // The port's number and line settings; a rate the file has no word for is stored as an
  // empty text, which reads back as 9600.
  void SaveComPort(int number, const TComPortSettings& port);
  // Port 1 and every line setting's default.
  void ResetComPort();
  // [Ports]: the device a COM number stands for; empty for the usual one.
  QString PortPath(int number) const;

  // The terminal log's folder, with a trailing "/".
  QString LogFolder() const;
  void SetLogFolder(const QString& folder);
  // The assembler files' extension for the file association, as typed.
  QString Extension() const;
  void SetExtension(const QString& extension);

 private:
  void WriteFirstRunDefaults();
  void WriteWytec();

  std::unique_ptr<TIniFile> FIniFile;
  QWidget* FMessageParent;
  bool FReadable = true;
  bool FFirstRun = false;
  bool FEnding = false;
  QString FExeFolder;
  QString FSelectedFamily;
  TWytecSettings FWytec;
  bool FTerminalEnabled = false;
};

}  // namespace Norbex
