#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>

#include "RegularFile.h"
#include "SafeSave.h"

namespace {
QString& RootOverride() {
  static QString folder;
  return folder;
}

// Names and strings are written in double quotes; backslash escapes keep every value on
// one line.
QString Quote(const QString& text) {
  QString out = "\"";
  for (QChar c : text) {
    if (c == '\\' || c == '"')
      out += '\\', out += c;
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out + '"';
}

// Reads a quoted text starting at `pos`; moves `pos` past the closing quote.
std::optional<QString> Unquote(const QString& line, int& pos) {
  if (pos >= line.size() || line[pos] != '"') return std::nullopt;
  QString out;
  for (++pos; pos < line.size(); ++pos) {
    QChar c = line[pos];
    if (c == '"') {
      ++pos;
      return out;
    }
    if (c == '\\') {
      if (++pos >= line.size()) return std::nullopt;
      c = line[pos];
      out += c == 'n' ? QChar('\n') : c == 'r' ? QChar('\r') : c;
    } else {
      out += c;
    }
  }
  return std::nullopt;
}
}  // namespace

TRegistry::~TRegistry() { CloseKey(); }

QString TRegistry::GetRootFolder() {
  if (!RootOverride().isEmpty()) return RootOverride();
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
  return QDir::homePath() + "/.config";
}

void TRegistry::SetRootFolder(const QString& folder) { RootOverride() = folder; }

QString TRegistry::FileForKey(const QString& key) {
  QStringList parts = key.split('\\', Qt::SkipEmptyParts);
  if (!parts.isEmpty() && parts.first().compare("Software", Qt::CaseInsensitive) == 0)
    parts.removeFirst();
  if (parts.isEmpty()) return {};
  for (const QString& p : parts)
    if (p == "." || p == ".." || p.contains('/')) return {};
  return GetRootFolder() + '/' + parts.join('/') + ".conf";
}

namespace {
void SkipBlanks(const QString& line, int& pos) {
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
}

// One `"name" = type:value  # comment` line, blanks allowed around '=' and ':'; the
// comment is kept so that a rewritten value keeps it.
bool ParseLine(const QString& line, QString& name, TRegistry::TDataType& type, QString& text,
               qint32& number, QString& comment) {
  int pos = 0;
  SkipBlanks(line, pos);
  const std::optional<QString> quoted = Unquote(line, pos);
  if (!quoted) return false;
  SkipBlanks(line, pos);
  if (pos >= line.size() || line[pos] != '=') return false;
  ++pos;
  const int colon = line.indexOf(':', pos);
  if (colon < 0) return false;
  const QString typeName = line.mid(pos, colon - pos).trimmed();
  pos = colon + 1;
  SkipBlanks(line, pos);
  if (typeName == "string") {
    const std::optional<QString> value = Unquote(line, pos);
    if (!value) return false;
    type = TRegistry::TDataType::String;
    text = *value;
  } else if (typeName == "integer") {
    const int start = pos;
    if (pos < line.size() && (line[pos] == '-' || line[pos] == '+')) ++pos;
    while (pos < line.size() && line[pos].isDigit()) ++pos;
    bool ok = false;
    number = line.mid(start, pos - start).toInt(&ok);
    if (!ok) return false;
    type = TRegistry::TDataType::Integer;
  } else {
    return false;
  }
  SkipBlanks(line, pos);
  if (pos < line.size() && line[pos] != '#') return false;
  comment = line.mid(pos);
  name = *quoted;
  return true;
}

// Far more than any key holds; a larger file is not taken as settings.
constexpr std::size_t MaxKeyFileSize = 4 << 20;
}  // namespace

bool TRegistry::Load(const QString& file, bool& exists) {
  FValues.clear();
  FLines = {};
  std::string data;
  const TFileResult read =
      ReadRegularFile(QFile::encodeName(file).toStdString(), data, MaxKeyFileSize);
  exists = !read.IsMissing();
  if (!read.IsOk()) return false;
  FLines = TTextLines(QByteArray(data.data(), qsizetype(data.size())));
  for (int i = 0; i < FLines.size(); ++i) {
    const QString& line = FLines[i];
    TValue value;
    QString name;
    if (!ParseLine(line, name, value.Type, value.Text, value.Number, value.Comment)) continue;
    value.Line = i;
    FValues.insert(name, value);
  }
  return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
  CloseKey();
  const QString file = FileForKey(key);
  bool exists = false;
  if (file.isEmpty() || !Load(file, exists)) return false;
  FFile = file;
  FOpen = true;
  FWritable = false;
  return true;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate) {
  CloseKey();
  const QString file = FileForKey(key);
  if (file.isEmpty()) return false;
  bool exists = false;
  if (!Load(file, exists)) {
    if (exists || !canCreate) return false;
    FChanged = true;  // a created key exists afterwards even when it stays empty
  }
  FFile = file;
  FOpen = true;
  FWritable = true;
  return true;
}

QString TRegistry::Format(const QString& name, const TValue& value) {
  QString line = Quote(name) + '=';
  line += value.Type == TDataType::String ? "string:" + Quote(value.Text)
                                          : "integer:" + QString::number(value.Number);
  if (!value.Comment.isEmpty()) line += ' ' + value.Comment;
  return line;
}

bool TRegistry::CloseKey(TFileResult* result) {
  bool ok = true;
  if (FOpen && FWritable && FChanged) {
    const QString folder = QFileInfo(FFile).absolutePath();
    errno = 0;
    ok = QDir().mkpath(folder);
    if (!ok && result)
      *result = TFileResult::SystemError(errno ? errno : EIO, TFileResult::TPart::Folder,
                                         QFile::encodeName(folder).toStdString());
    if (ok) ok = SaveFileSafely(FFile, FLines.ToBytes(), result);
  }
  FOpen = FWritable = FChanged = false;
  FFile.clear();
  FValues.clear();
  FLines = {};
  return ok;
}

TRegistry::TDataType TRegistry::GetDataType(const QString& name) const {
  auto it = FValues.find(name);
  return it == FValues.end() ? TDataType::None : it->Type;
}

std::optional<QString> TRegistry::ReadString(const QString& name) const {
  auto it = FValues.find(name);
  if (it == FValues.end()) return QString();
  if (it->Type != TDataType::String) return std::nullopt;
  return it->Text;
}

std::optional<qint32> TRegistry::ReadInteger(const QString& name) const {
  auto it = FValues.find(name);
  if (it == FValues.end() || it->Type != TDataType::Integer) return std::nullopt;
  return it->Number;
}

std::optional<bool> TRegistry::ReadBool(const QString& name) const {
  const std::optional<qint32> n = ReadInteger(name);
  if (!n) return std::nullopt;
  return *n != 0;
}

void TRegistry::Store(const QString& name, TValue value) {
  if (!FOpen || !FWritable) return;
  // Only this value's own line changes; every other line stays as it was written.
  const auto old = FValues.constFind(name);
  // A value written as it stands keeps its line as the person wrote it, spacing and all.
  if (old != FValues.constEnd() && old->Type == value.Type &&
      (value.Type == TDataType::String ? old->Text == value.Text : old->Number == value.Number))
    return;
  if (old != FValues.constEnd()) {
    value.Line = old->Line;
    value.Comment = old->Comment;
    FLines.Set(value.Line, Format(name, value));
  } else {
    value.Line = int(FLines.size());
    FLines.Append(Format(name, value));
  }
  FValues.insert(name, value);
  FChanged = true;
}

void TRegistry::WriteString(const QString& name, const QString& value) {
  Store(name, TValue{TDataType::String, value, 0, -1, {}});
}

void TRegistry::WriteInteger(const QString& name, qint32 value) {
  Store(name, TValue{TDataType::Integer, {}, value, -1, {}});
}
