#pragma once
#include <QByteArray>
#include <QString>

// Replaces `fileName` with `data` only once every byte has reached the disk: on any error
// (a full disk, a write or flush that fails) the old file stays as it was and `reason`, when
// given, says why. The rules of WriteFileAtomically hold: a read-only file is refused, a
// replaced file keeps its mode and owner.
bool SaveFileSafely(const QString& fileName, const QByteArray& data, QString* reason = nullptr);
