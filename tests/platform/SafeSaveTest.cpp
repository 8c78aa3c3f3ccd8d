// Every save of the platform layer against a disk that fills up while the file is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "FileSizeLimit.h"
#include "IniFile.h"
#include "Registry.h"
#include "SafeSave.h"

namespace {
QByteArray Read(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// Far below the few kilobytes QSaveFile keeps in its buffer: the failure comes in the flush.
constexpr int FullAfter = 64;
const QByteArray OldText = "old=1\n";
const QString Long = QString(1000, 'x');
}  // namespace

TEST(SafeSave, WritesTheWholeFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.txt");
  ASSERT_TRUE(SaveFileSafely(path, "first"));
  ASSERT_TRUE(SaveFileSafely(path, "second"));
  EXPECT_EQ(Read(path), "second");
}

TEST(SafeSave, AFullDiskKeepsTheOldFileAndSaysSo) {
  const struct {
    const char* name;
    std::function<bool(const QString& path)> save;  // false: the failure was reported
  } savers[] = {
      {"helper",
       [](const QString& path) {
         QString reason;
         const bool ok = SaveFileSafely(path, Long.toUtf8(), &reason);
         EXPECT_TRUE(ok || !reason.isEmpty());
         return ok;
       }},
      {"ini file",
       [](const QString& path) {
         try {
           TIniFile(path).WriteString("Main", "Text", Long);
           return true;
         } catch (const EIniFileException&) {
           return false;
         }
       }},
      {"registry key",
       [](const QString& path) {
         TRegistry::SetRootFolder(QFileInfo(path).absolutePath());
         TRegistry reg;
         const bool opened = reg.OpenKey("\\Software\\" + QFileInfo(path).completeBaseName(), true);
         reg.WriteString("Text", Long);
         const bool closed = reg.CloseKey();
         TRegistry::SetRootFolder(QString());
         return opened && closed;
       }},
  };
  for (const auto& saver : savers) {
    SCOPED_TRACE(saver.name);
    QTemporaryDir dir;
    const QString path = dir.filePath("Key.conf");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(OldText);
    old.close();
    bool saved = true;
    {
      TFileSizeLimit full(FullAfter);
      saved = saver.save(path);
    }
    EXPECT_FALSE(saved) << "a failed save reported as success";
    EXPECT_EQ(Read(path), OldText);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Key.conf"});
  }
}
