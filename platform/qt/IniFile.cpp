#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "NumberText.h"
#include "RegularFile.h"
#include "SafeSave.h"

namespace {
// Far more than any profile holds; a larger file is not taken as one.
constexpr std::size_t MaxFileSize = 4 << 20;

// A value that held a line break would split into two lines and break the file.
QString Clean(QString text) {
  text.remove(QChar('\r'));
  text.remove(QChar('\n'));
  text.remove(QChar(0));
  return text;
}

bool IsSectionLine(const QString& line, QString* name = nullptr) {
  const QString t = line.trimmed();
  if (!t.startsWith('[')) return false;
  const int close = t.indexOf(']');
  if (close < 0) return false;
  if (name) *name = t.mid(1, close - 1).trimmed();
  return true;
}

bool SplitKey(const QString& line, QString& key, QString& value) {
  const int eq = line.indexOf('=');
  if (eq < 0) return false;
  key = line.left(eq).trimmed();
  value = line.mid(eq + 1).trimmed();
  // The profile functions drop one pair of quotes around a value.
  if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
    value = value.mid(1, value.size() - 2);
  return true;
}
}  // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) { Refresh(); }

void TIniFile::SetWriteFailureHandler(std::function<void(const QString& message)> handler) {
  FWriteFailed = std::move(handler);
}

void TIniFile::Refresh() const {
  if (FFileName.isEmpty() || FInMemory || FUpdating) return;
  const QFileInfo info(FFileName);
  if (!info.exists()) {
    FLines = {};
    FStamp = {};
    FSize = -1;
    FUnreadable = false;
    return;
  }
  if (info.lastModified() == FStamp && info.size() == FSize) return;
  FLines = {};
  std::string data;
  const TFileResult read =
      ReadRegularFile(QFile::encodeName(FFileName).toStdString(), data, MaxFileSize);
  FUnreadable = !read.IsOk() && !read.IsMissing();
  if (!FUnreadable) FLines = TTextLines(QByteArray(data.data(), qsizetype(data.size())));
  FStamp = info.lastModified();
  FSize = info.size();
}

int TIniFile::FindSection(const QString& section) const {
  QString name;
  for (int i = 0; i < FLines.size(); ++i)
    if (IsSectionLine(FLines[i], &name) && name.compare(section, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

int TIniFile::SectionEnd(int sectionLine) const {
  int i = sectionLine + 1;
  while (i < FLines.size() && !IsSectionLine(FLines[i])) ++i;
  return i;
}

int TIniFile::FindKey(int sectionLine, const QString& key) const {
  if (sectionLine < 0) return -1;
  const int end = SectionEnd(sectionLine);
  QString k, v;
  for (int i = sectionLine + 1; i < end; ++i)
    if (SplitKey(FLines[i], k, v) && k.compare(key, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString TIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
  Refresh();
  const int line = FindKey(FindSection(section), key);
  if (line < 0) return defaultValue;
  QString k, v;
  SplitKey(FLines[line], k, v);
  return v;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  // Blanks may stand around the number, never inside it.
  int value = 0;
  return TryStrToInt(ReadString(section, key, QString()).trimmed().toStdString(), value)
             ? value
             : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString& section) const {
  Refresh();
  return FindSection(section) >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  Refresh();
  return FindKey(FindSection(section), key) >= 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  Refresh();
  const QString cleanSection = Clean(section).trimmed();
  const QString cleanKey = Clean(key).trimmed();
  const QString cleanValue = Clean(value);
  TTextLines lines = FLines;
  const int sectionLine = FindSection(cleanSection);
  const int keyLine = FindKey(sectionLine, cleanKey);
  if (keyLine >= 0) {
    // The key keeps the spelling it was first written with.
    const QString existing = lines[keyLine].left(lines[keyLine].indexOf('=')).trimmed();
    lines.Set(keyLine, existing + '=' + cleanValue);
  } else if (sectionLine >= 0) {
    int insertAt = SectionEnd(sectionLine);
    while (insertAt > sectionLine + 1 && lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
    lines.Insert(insertAt, cleanKey + '=' + cleanValue);
  } else {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines.Append(QString());
    lines.Append('[' + cleanSection + ']');
    lines.Append(cleanKey + '=' + cleanValue);
  }
  Store(lines);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  Refresh();
  const int keyLine = FindKey(FindSection(section), key);
  if (keyLine < 0) return;
  TTextLines lines = FLines;
  lines.RemoveAt(keyLine);
  Store(lines);
}

void TIniFile::Update(const std::function<void()>& writes) {
  if (FUpdating) {
    writes();
    return;
  }
  Refresh();
  const TTextLines before = FLines;
  FUpdating = true;
  FUpdated = false;
  try {
    writes();
  } catch (...) {
    FUpdating = false;
    FLines = before;
    throw;
  }
  FUpdating = false;
  if (!FUpdated) return;
  const TTextLines lines = FLines;
  // A commit that throws leaves the reads at what the file still holds.
  FLines = before;
  Commit(lines);
}

void TIniFile::Store(const TTextLines& lines) {
  if (FUpdating) {
    FLines = lines;
    FUpdated = true;
    return;
  }
  Commit(lines);
}

void TIniFile::Commit(const TTextLines& lines) {
  if (FFileName.isEmpty() || FInMemory) {
    FLines = lines;
    return;
  }
  // What could not be read would be lost by writing over it.
  if (FUnreadable)
    throw EIniFileException(
        ("Unable to read " + FFileName + "; it is left as it is").toStdString());
  const QFileInfo info(FFileName);
  QDir().mkpath(info.absolutePath());
  TFileResult failure;
  if (!SaveFileSafely(FFileName, lines.ToBytes(), &failure)) {
    const QString message = "Unable to write to \"" + FFileName + "\": " + EnglishReason(failure);
    if (!FWriteFailed) throw EIniFileException(message.toStdString());
    FInMemory = true;
    FLines = lines;
    FWriteFailed(message);
    return;
  }
  FLines = lines;
  const QFileInfo written(FFileName);
  FStamp = written.lastModified();
  FSize = written.size();
}

QString ExecutableIniPath(const char* overrideVariable) {
  const QString forced = qEnvironmentVariable(overrideVariable);
  if (!forced.isEmpty()) return forced;
  const QFileInfo exe(QCoreApplication::applicationFilePath());
  const QString name = exe.completeBaseName() + ".ini";
  const QFileInfo folder(exe.absolutePath());
  if (folder.isDir() && folder.isWritable()) return exe.absoluteDir().filePath(name);
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (config.isEmpty() || !QDir::isAbsolutePath(config)) config = QDir::homePath() + "/.config";
  return QDir(config).filePath(name);
}
