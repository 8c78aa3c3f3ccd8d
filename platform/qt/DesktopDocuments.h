#pragma once
#include <QString>
#include <functional>

// Documents opened with the desktop's program for them (xdg-open), started from an argument
// list; tests watch what would be opened.
namespace DesktopDocuments {

// False when the desktop's opener could not be started.
bool Open(const QString& path);

// While set, the opener gets the absolute path instead of xdg-open.
using TOpener = std::function<bool(const QString&)>;
void SetOpener(TOpener opener);

}  // namespace DesktopDocuments
