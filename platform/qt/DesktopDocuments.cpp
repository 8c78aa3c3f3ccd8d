#include "DesktopDocuments.h"

#include <QFileInfo>
#include <QProcess>

namespace DesktopDocuments {
namespace {
TOpener& Opener() {
  static TOpener opener;
  return opener;
}
}  // namespace

bool Open(const QString& path) {
  // An absolute path never starts with "-", so xdg-open cannot take it for an option.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  if (Opener()) return Opener()(absolute);
  return QProcess::startDetached(QStringLiteral("xdg-open"), {absolute});
}

void SetOpener(TOpener opener) { Opener() = std::move(opener); }

}  // namespace DesktopDocuments
