#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "TextLines.h"

// The ini file could not be written.
class EIniFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The profile format of the class library's ini files: "[Section]" lines followed by
// "Key=Value" lines. Section and key names are kept as first written and looked up
// ignoring case; integers are decimal (a "0x" or "$" prefix reads as hexadecimal) and
// booleans "1"/"0". Every write goes straight to the file, replacing it atomically (the
// writes of one Update together); lines
// the write does not change stay byte for byte, in the file's code page and line ends
// (TTextLines). With an empty file name the profile lives in memory only.
class TIniFile {
 public:
  explicit TIniFile(QString fileName);

  const QString& FileName() const { return FFileName; }
  // False when the file exists but cannot be read (no rights, no regular file): it then
  // reads as empty and every write throws rather than replace it.
  bool IsReadable() const {
    Refresh();
    return !FUnreadable;
  }

  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

  // With a handler, a write the file cannot take goes on in memory instead of throwing: the
  // handler gets the error once, and from then on the profile lives in memory only, so that a
  // program on a full disk keeps working with its settings.
  void SetWriteFailureHandler(std::function<void(const QString& message)> handler);
  // Without a handler these throw EIniFileException when the file cannot be written
  // ("Unable to write to "file": reason"); the file is then unchanged.
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);
  void DeleteKey(const QString& section, const QString& key);
  // The writes `writes` makes replace the file once, as one: a program killed meanwhile leaves
  // none of them, and a failure is told (or thrown) once. Until then reads see them and the
  // file is not read again. When `writes` throws, none of them is kept. An Update inside
  // another joins it.
  void Update(const std::function<void()>& writes);

 private:
  void Refresh() const;
  void Store(const TTextLines& lines);
  void Commit(const TTextLines& lines);
  int FindSection(const QString& section) const;
  int FindKey(int sectionLine, const QString& key) const;
  int SectionEnd(int sectionLine) const;

  QString FFileName;
  mutable TTextLines FLines;
  mutable QDateTime FStamp;
  mutable qint64 FSize = -1;
  mutable bool FUnreadable = false;
  bool FInMemory = false;
  bool FUpdating = false;
  bool FUpdated = false;
  std::function<void(const QString& message)> FWriteFailed;
};

// Where a program keeps its ini file: beside the executable, named like it with ".ini", when
// that folder is writable; otherwise in the user's XDG config folder ($XDG_CONFIG_HOME or
// ~/.config). A non-empty environment variable `overrideVariable` names the file instead.
QString ExecutableIniPath(const char* overrideVariable);
