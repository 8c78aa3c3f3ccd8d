#pragma once
#include <QByteArray>
#include <QString>

#include "FileResult.h"

// Replaces `fileName` with `data` only once every byte has reached the disk: on any error
// (a full disk, a write or flush that fails) the old file stays as it was and `result`, when
// given, says how it failed. The rules of WriteFileAtomically hold: a read-only file is
// refused, a replaced file keeps its mode and owner.
bool SaveFileSafely(const QString& fileName, const QByteArray& data, TFileResult* result = nullptr);

// EnglishFileReason for Qt's texts.
QString EnglishReason(const TFileResult& result);
