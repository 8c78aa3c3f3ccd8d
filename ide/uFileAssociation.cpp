#include "uFileAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "RegularFile.h"
#include "SafeSave.h"
#include "uMessages.h"

namespace FileAssociation {

namespace {
const QString kDefaultApplications = QStringLiteral("[Default Applications]");
constexpr std::size_t MaxMimeAppsSize = 1 << 20;

// An XDG base folder: the variable when it holds an absolute path, else the fallback below home.
QString BaseFolder(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QDir::homePath() + '/' + fallback;
}
QString DataHome() { return BaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")); }
QString ConfigHome() { return BaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config")); }

bool WriteWhole(const QString& path, const QByteArray& data, QString& error) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  TFileResult failure;
  if (SaveFileSafely(path, data, &failure)) return true;
  error = QStringLiteral("Can not write %1: %2").arg(path, EnglishReason(failure));
  return false;
}

bool RemoveFile(const QString& path, QString& error) {
  if (!QFileInfo::exists(path) || QFile::remove(path)) return true;
  error = QStringLiteral("Can not remove %1").arg(path);
  return false;
}

// The caches are the desktop's business; without the tools the files alone still count.
void UpdateCaches() {
  const std::pair<const char*, QString> tools[] = {
      {"update-mime-database", DataHome() + "/mime"},
      {"update-desktop-database", DataHome() + "/applications"},
  };
  for (const auto& [tool, folder] : tools) {
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty() || !QFileInfo(folder).isDir()) continue;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    if (process.waitForStarted() && !process.waitForFinished(30000)) process.kill();
  }
}

// A missing file has no lines; one that is there but cannot be read is an error, so that
// rewriting it cannot lose the lines it holds.
bool ReadLines(const QString& path, QStringList& lines, QString& error) {
  lines.clear();
  // The desktop's own file, which other programs write too.
  std::string text;
  const TFileResult read =
      ReadRegularFile(QFile::encodeName(path).toStdString(), text, MaxMimeAppsSize);
  if (read.IsMissing()) return true;
  if (!read.IsOk()) {
    error = QStringLiteral("Can not read %1: %2")
                .arg(path, QString::fromStdString(EnglishFileReason(read)));
    return false;
  }
  lines = QString::fromUtf8(text.data(), qsizetype(text.size())).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return true;
}

bool IsSection(const QString& line) { return line.trimmed().startsWith('['); }

// The line of `key` in the default-applications section, or -1; `section` gets the header's line or
// -1.
int FindDefault(const QStringList& lines, const QString& key, int& section) {
  section = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (IsSection(lines[i])) {
      if (section >= 0) break;
      if (lines[i].trimmed() == kDefaultApplications) section = i;
    } else if (section >= 0 && lines[i].section('=', 0, 0).trimmed() == key) {
      return i;
    }
  }
  return -1;
}

QByteArray Joined(const QStringList& lines) {
  return lines.isEmpty() ? QByteArray() : (lines.join('\n') + '\n').toUtf8();
}

bool SetDefaultApplication(const TPlaces& places, QString& error) {
  QStringList lines;
  if (!ReadLines(places.MimeApps, lines, error)) return false;
  int section = -1;
  const QString entry = places.MimeType + '=' + places.DesktopId + ';';
  const int line = FindDefault(lines, places.MimeType, section);
  if (line >= 0) {
    lines[line] = entry;
  } else if (section >= 0) {
    lines.insert(section + 1, entry);
  } else {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
    lines << kDefaultApplications << entry;
  }
  return WriteWhole(places.MimeApps, Joined(lines), error);
}

bool ClearDefaultApplication(const TPlaces& places, QString& error) {
  QStringList lines;
  if (!ReadLines(places.MimeApps, lines, error)) return false;
  int section = -1;
  const int line = FindDefault(lines, places.MimeType, section);
  // Another program the user chose for the type is the user's.
  if (line < 0 || lines[line].section('=', 1).trimmed() != places.DesktopId + ';') return true;
  lines.removeAt(line);
  // A section left without entries goes too, and so does a file left empty.
  int end = section + 1;
  while (end < lines.size() && !IsSection(lines[end])) ++end;
  bool empty = true;
  for (int i = section + 1; i < end; ++i) empty = empty && lines[i].trimmed().isEmpty();
  if (empty) {
    lines.erase(lines.begin() + section, lines.begin() + end);
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  }
  bool blank = true;
  for (const QString& l : lines) blank = blank && l.trimmed().isEmpty();
  if (blank) return RemoveFile(places.MimeApps, error);
  return WriteWhole(places.MimeApps, Joined(lines), error);
}
}  // namespace

TExtensionError CheckExtension(const QString& typed, QString& extension) {
  const QString name = typed.startsWith('.') ? typed.mid(1) : typed;
  if (name.isEmpty()) return TExtensionError::Empty;
  // A typed "." counts: "abcd" fits, ".abcd" does not.
  if (typed.size() >= 5) return TExtensionError::TooLong;
  for (const QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != '_')
      return TExtensionError::BadCharacter;
  extension = '.' + name;
  return TExtensionError::None;
}

QString ExtensionErrorText(TExtensionError error) {
  switch (error) {
    case TExtensionError::Empty: return QStringLiteral("You must specify an Extension");
    case TExtensionError::TooLong: return QStringLiteral("Extension is too long");
    case TExtensionError::BadCharacter:
      return QStringLiteral("An Extension may only hold letters, digits and \"_\"");
    case TExtensionError::None: break;
  }
  return {};
}

TPlaces PlacesFor(const QString& extension) {
  const QString name = extension.mid(1).toLower();
  TPlaces places;
  places.MimeType = "text/x-norbex-" + name;
  places.DesktopId = "norbex-" + name + ".desktop";
  places.MimePackage = DataHome() + "/mime/packages/norbex-" + name + ".xml";
  places.DesktopEntry = DataHome() + "/applications/" + places.DesktopId;
  places.MimeApps = ConfigHome() + "/mimeapps.list";
  return places;
}

QString ExecLine(const QString& program) {
  QString quoted = program;
  for (const char c : {'\\', '"', '`', '$'})
    quoted.replace(QChar(c), QStringLiteral("\\") + QChar(c));
  quoted = '"' + quoted + '"';
  // The desktop file's own string escapes come on top of the command line's.
  quoted.replace('\\', QStringLiteral("\\\\"));
  quoted.replace('%', QStringLiteral("%%"));
  return quoted + " %f";
}

namespace {
// The extension in its checked form, or false with the reason.
bool Checked(const QString& typed, QString& extension, QString& error) {
  const TExtensionError problem = CheckExtension(typed, extension);
  error = ExtensionErrorText(problem);
  return problem == TExtensionError::None;
}
}  // namespace

bool Make(const QString& typed, const QString& program, QString& error) {
  QString extension;
  if (!Checked(typed, extension, error)) return false;
  if (Norbex::HasLineBreak(program)) {
    error = QStringLiteral("The program's path holds a line break: ") + program;
    return false;
  }
  const TPlaces places = PlacesFor(extension);
  const QByteArray package =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" +
      places.MimeType.toUtf8() +
      "\">\n"
      "    <comment>Norbex Assembler File</comment>\n"
      "    <sub-class-of type=\"text/plain\"/>\n"
      // Above the desktop's own type for the extension, as an association replaces it.
      "    <glob pattern=\"*" +
      extension.toUtf8() +
      "\" weight=\"60\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  const QByteArray entry =
      "[Desktop Entry]\nType=Application\nName=Norbex\nComment=Norbex Assembler File\n"
      "Exec=" +
      ExecLine(program).toUtf8() + "\nMimeType=" + places.MimeType.toUtf8() +
      ";\nNoDisplay=true\nTerminal=false\n";
  if (!WriteWhole(places.MimePackage, package, error) ||
      !WriteWhole(places.DesktopEntry, entry, error) || !SetDefaultApplication(places, error))
    return false;
  UpdateCaches();
  return true;
}

bool Remove(const QString& typed, QString& error) {
  QString extension;
  if (!Checked(typed, extension, error)) return false;
  const TPlaces places = PlacesFor(extension);
  if (!ClearDefaultApplication(places, error) || !RemoveFile(places.DesktopEntry, error) ||
      !RemoveFile(places.MimePackage, error))
    return false;
  UpdateCaches();
  return true;
}

}  // namespace FileAssociation
