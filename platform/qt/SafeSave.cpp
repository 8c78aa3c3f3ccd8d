#include "SafeSave.h"

#include <QFile>
#include <string>
#include <string_view>

#include "AtomicFile.h"

// Not QSaveFile: its commit() renames even when its own flush failed, so a full disk left an
// empty file behind, and it takes root's right to write any file as leave to replace it.
bool SaveFileSafely(const QString& fileName, const QByteArray& data, TFileResult* result) {
  return WriteFileAtomically(QFile::encodeName(fileName).toStdString(),
                             std::string_view(data.constData(), std::size_t(data.size())), result);
}

QString EnglishReason(const TFileResult& result) {
  return QString::fromLocal8Bit(EnglishFileReason(result));
}
