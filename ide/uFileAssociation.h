#pragma once
#include <QString>

// Norbex as the program that opens one source type from the desktop, the XDG way: a MIME
// package with the extension's glob and a desktop entry under $XDG_DATA_HOME, the default
// application in $XDG_CONFIG_HOME/mimeapps.list. Everything made is named after the
// extension, so removing takes exactly that and nothing else.
namespace FileAssociation {

enum class TExtensionError { None, Empty, TooLong, BadCharacter };

// A leading "." is optional, then 1 to 3 letters, digits or "_". `extension` gets the
// accepted text with its leading ".".
TExtensionError CheckExtension(const QString& typed, QString& extension);
QString ExtensionErrorText(TExtensionError error);

// Where the association of `extension` (".asm") lives.
struct TPlaces {
  QString MimeType;      // text/x-norbex-asm
  QString DesktopId;     // norbex-asm.desktop
  QString MimePackage;   // <data>/mime/packages/norbex-asm.xml
  QString DesktopEntry;  // <data>/applications/norbex-asm.desktop
  QString MimeApps;      // <config>/mimeapps.list
};
TPlaces PlacesFor(const QString& extension);

// Makes `program` open the extension's files (the extension as CheckExtension takes it). False
// with `error` set for a refused extension or a file that could not be written; what was
// written before stays.
bool Make(const QString& extension, const QString& program, QString& error);
// Takes away what Make wrote for the extension; what is missing is no error.
bool Remove(const QString& extension, QString& error);

// The desktop entry's Exec value that starts `program` with one file.
QString ExecLine(const QString& program);

}  // namespace FileAssociation
