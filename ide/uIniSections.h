#pragma once
#include <QString>

namespace Norbex {

// The sections of Norbex's ini file.
namespace IniSection {
inline const QString Main = QStringLiteral("Main");
inline const QString MRUFiles = QStringLiteral("MRUFiles");
inline const QString Assembler = QStringLiteral("Assembler");
inline const QString CommandLine = QStringLiteral("CommandLine");
inline const QString Wytec = QStringLiteral("Wytec");
inline const QString ComPort = QStringLiteral("COM PORT");
inline const QString CurrentFile = QStringLiteral("Current File");
}  // namespace IniSection

}  // namespace Norbex
