// The ini class on any file: what it writes reads back, and the lines it did not touch stay.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  const QString path = dir.filePath("fuzz.ini");
  const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(text);
  }
  // The first line names a section and a key to change; the rest is the file as it stands.
  const QString first = QString::fromUtf8(text.left(text.indexOf('\n')));
  const QString section = first.section('|', 0, 0), key = first.section('|', 1, 1);
  TIniFile ini(path);
  ini.SectionExists(section);
  ini.ReadInteger(section, key, 0);
  const int before = ini.ReadInteger("Other", "Value", -12345);
  try {
    ini.WriteString(section, key, "fuzzed");
  } catch (const EIniFileException&) {
    std::abort();  // the folder is writable: a write must not fail
  }
  TIniFile again(path);
  // Names with '=', ']' or line breaks cannot round-trip; plain names must.
  auto isPlain = [](const QString& name) {
    if (name.trimmed().isEmpty() || name.trimmed() != name) return false;
    for (QChar c : name)
      if (!c.isLetterOrNumber() && c != ' ' && c != '_' && c != '.' && c != '-') return false;
    return true;
  };
  const bool plain = isPlain(section) && isPlain(key);
  if (plain && again.ReadString(section, key, "<missing>") != "fuzzed") std::abort();
  if (section.compare("Other", Qt::CaseInsensitive) != 0 &&
      again.ReadInteger("Other", "Value", -12345) != before)
    std::abort();
  return 0;
}
