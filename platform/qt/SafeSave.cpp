#include "SafeSave.h"

#include <unistd.h>

#include <QSaveFile>
#include <cerrno>
#include <cstring>

bool SaveFileSafely(const QString& fileName, const QByteArray& data, QString* reason) {
  QSaveFile file(fileName);
  auto fail = [&](const QString& why) {
    if (reason) *reason = why;
    // Without a commit the temporary file goes and the old one stays.
    file.cancelWriting();
    return false;
  };
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  // QSaveFile::write only fills a buffer, and commit() renames even when its own flush
  // fails: a full disk would leave an empty file behind. Flush and sync first.
  if (file.write(data) != data.size() || !file.flush()) return fail(file.errorString());
  if (::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
    return fail(QString::fromLocal8Bit(std::strerror(errno)));
  if (!file.commit()) return fail(file.errorString());
  return true;
}
