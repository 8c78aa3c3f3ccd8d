#pragma once
#include <QString>
#include <QStringList>

// How a captured run ended.
struct TProcessResult {
  enum class TEnd { Exited, Crashed, StartFailed };
  TEnd End = TEnd::StartFailed;
  int ExitCode = 0;  // Exited: the process's exit status
  int Signal = 0;    // Crashed: the signal that ended it
  int Error = 0;     // StartFailed: the system's error number

  bool Succeeded() const { return End == TEnd::Exited && ExitCode == 0; }
};

// Starts `program` (resolved against the caller's current folder) with `arguments` as its
// argument list, no shell in between, in `workingFolder`. Standard output and standard error
// both go to `outputFd`, so their order is kept; standard input is /dev/null. Waits for the
// end while the windows keep repainting (user input is held back).
TProcessResult RunToFile(const QString& program, const QStringList& arguments,
                         const QString& workingFolder, int outputFd);

// Starts a shell script with /bin/sh, its arguments passed as they are, and does not wait. A
// relative `script` is found in `workingFolder`.
bool StartShellScript(const QString& script, const QStringList& arguments,
                      const QString& workingFolder);

// The system's text for an error number.
QString SystemErrorText(int error);
