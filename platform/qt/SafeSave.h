#pragma once
#include <QByteArray>
#include <QString>

// Replaces `fileName` with `data` only once every byte has reached the disk: on any error
// (a full disk, a write or flush that fails) the old file stays as it was and `reason`, when
// given, says why.
bool SaveFileSafely(const QString& fileName, const QByteArray& data, QString* reason = nullptr);
