// The settings file on any contents: a written value reads back, and no line but its own
// changes (a new value adds one line at the end).
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "Registry.h"

namespace {
QStringList Lines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // A line's trailing CRs are its line end, however many there are.
  for (QString& line : lines)
    while (line.endsWith('\r')) line.chop(1);
  return lines;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  TRegistry::SetRootFolder(dir.path());
  const QString key = "\\Software\\Fuzz";
  const QString path = TRegistry::FileForKey(key);
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  const QStringList before = Lines(path);
  {
    TRegistry reg;
    if (!reg.OpenKey(key, true)) std::abort();
    reg.ReadString("COM1");
    reg.ReadInteger("Left");
    reg.WriteInteger("FuzzValue", 7);
    if (!reg.CloseKey()) std::abort();
  }
  TRegistry reg;
  if (!reg.OpenKeyReadOnly(key) || reg.ReadInteger("FuzzValue") != 7) std::abort();
  const QStringList after = Lines(path);
  if (after.size() != before.size() && after.size() != before.size() + 1) std::abort();
  int changed = int(after.size() - before.size());
  for (qsizetype i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) ++changed;
  if (changed > 1) std::abort();
  return 0;
}
