#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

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
    if (c == '\\' || c == '"') out += '\\', out += c;
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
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

bool TRegistry::Load(const QString& file, bool& exists) {
  FValues.clear();
  FOrder.clear();
  QFile f(file);
  exists = f.exists();
  if (!exists) return false;
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    int pos = 0;
    const std::optional<QString> name = Unquote(line, pos);
    if (!name || pos >= line.size() || line[pos] != '=') continue;
    const int colon = line.indexOf(':', pos + 1);
    if (colon < 0) continue;
    const QString type = line.mid(pos + 1, colon - pos - 1);
    TValue value;
    if (type == "string") {
      int p = colon + 1;
      const std::optional<QString> text = Unquote(line, p);
      if (!text) continue;
      value.Type = TDataType::String;
      value.Text = *text;
    } else if (type == "integer") {
      bool ok = false;
      value.Number = line.mid(colon + 1).toInt(&ok);
      if (!ok) continue;
      value.Type = TDataType::Integer;
    } else {
      continue;
    }
    if (!FValues.contains(*name)) FOrder.append(*name);
    FValues.insert(*name, value);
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

QString TRegistry::Serialise() const {
  QString out;
  for (const QString& name : FOrder) {
    const TValue& v = FValues[name];
    out += Quote(name) + '=';
    out += v.Type == TDataType::String ? "string:" + Quote(v.Text)
                                       : "integer:" + QString::number(v.Number);
    out += '\n';
  }
  return out;
}

bool TRegistry::CloseKey() {
  bool ok = true;
  if (FOpen && FWritable && FChanged) {
    ok = QDir().mkpath(QFileInfo(FFile).absolutePath());
    if (ok) {
      // QSaveFile replaces the file only once everything is written.
      QSaveFile f(FFile);
      ok = f.open(QIODevice::WriteOnly | QIODevice::Text) && f.write(Serialise().toUtf8()) >= 0 &&
           f.commit();
    }
  }
  FOpen = FWritable = FChanged = false;
  FFile.clear();
  FValues.clear();
  FOrder.clear();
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

void TRegistry::Store(const QString& name, const TValue& value) {
  if (!FOpen || !FWritable) return;
  if (!FValues.contains(name)) FOrder.append(name);
  FValues.insert(name, value);
  FChanged = true;
}

void TRegistry::WriteString(const QString& name, const QString& value) {
  Store(name, TValue{TDataType::String, value, 0});
}

void TRegistry::WriteInteger(const QString& name, qint32 value) {
  Store(name, TValue{TDataType::Integer, {}, value});
}
