// Every save of the platform layer: against a disk that fills up while the file is written, and
// against the file it replaces.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// Far less than the text: the disk fills up part-way through the write.
constexpr int FullAfter = 64;
const QByteArray OldText = "old=1\n";
const QString Long = QString(1000, 'x');
// Every road to a saved file: the helper and the settings files built on it.
struct TSaver {
  const char* name;
  std::function<bool(const QString& path)> save;  // false: the failure was reported
};
const TSaver Savers[] = {
    {"helper",
     [](const QString& path) {
       TFileResult failure;
       const bool ok = SaveFileSafely(path, Long.toUtf8(), &failure);
       EXPECT_TRUE(ok || !EnglishReason(failure).isEmpty());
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

void WriteOld(const QString& path) {
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write(OldText);
}

// The mode bits themselves: Qt's permissions tell what root may do.
unsigned ModeOf(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info.st_mode & 07777;
}
void SetMode(const QString& path, mode_t mode) {
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}
}  // namespace

TEST(SafeSave, WritesTheWholeFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("a.txt");
  ASSERT_TRUE(SaveFileSafely(path, "first"));
  ASSERT_TRUE(SaveFileSafely(path, "second"));
  EXPECT_EQ(Read(path), "second");
}

// A disk that fills up, a file without a write bit (refused to root too, as to any user): the
// old file stays as it was and the failure is told; a file that is replaced keeps its mode.
TEST(SafeSave, AFailedSaveKeepsTheOldFileAndSaysSo) {
  for (const TSaver& saver : Savers) {
    for (const bool full : {true, false}) {
      SCOPED_TRACE(std::string(saver.name) + (full ? ", full disk" : ", read-only file"));
      QTemporaryDir dir;
      const QString path = dir.filePath("Key.conf");
      WriteOld(path);
      const mode_t mode = full ? 0644 : 0444;
      SetMode(path, mode);
      bool saved = true;
      {
        TFileSizeLimit limit(full ? FullAfter : RLIM_INFINITY);
        saved = saver.save(path);
      }
      EXPECT_FALSE(saved) << "a failed save reported as success";
      EXPECT_EQ(Read(path), OldText);
      EXPECT_EQ(ModeOf(path), mode);
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Key.conf"});

      SetMode(path, 0640);
      EXPECT_TRUE(saver.save(path));
      EXPECT_NE(Read(path), OldText);
      EXPECT_EQ(ModeOf(path), 0640u);
    }
  }
  TFileResult failure;
  QTemporaryDir dir;
  const QString path = dir.filePath("a.txt");
  WriteOld(path);
  SetMode(path, 0400);
  EXPECT_FALSE(SaveFileSafely(path, "new", &failure));
  EXPECT_EQ(EnglishReason(failure), QString::fromLocal8Bit(std::strerror(EACCES)));
}

TEST(SafeSave, AFileOfAnotherUserKeepsItsOwnerAndALinkStays) {
  const passwd* nobody = ::getpwnam("nobody");
  QTemporaryDir dir;
  const QString path = dir.filePath("theirs.txt");
  WriteOld(path);
  const QByteArray native = QFile::encodeName(path);
  if (::geteuid() == 0 && nobody) {
    ASSERT_EQ(::chown(native.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_TRUE(SaveFileSafely(path, "new"));
    struct stat info {};
    ::stat(native.constData(), &info);
    EXPECT_EQ(info.st_uid, nobody->pw_uid);
    EXPECT_EQ(info.st_gid, nobody->pw_gid);
  }
  // Through a link the file it names changes; the link stays a link.
  const QString link = dir.filePath("link.txt");
  ASSERT_TRUE(QFile::link(path, link));
  ASSERT_TRUE(SaveFileSafely(link, "linked"));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(Read(path), "linked");
}
