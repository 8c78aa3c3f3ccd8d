#include "uMessages.h"

#include <QCoreApplication>

namespace Norbex {

SystemDialogs::TResult Ask(QWidget* parent, const QString& text, SystemDialogs::TIcon icon,
                           SystemDialogs::TButtons buttons, QString caption) {
  using SystemDialogs::TIcon;
  if (caption.isEmpty()) {
    switch (icon) {
      case TIcon::Question: caption = QStringLiteral("Confirm"); break;
      case TIcon::Information: caption = QStringLiteral("Information"); break;
      case TIcon::Warning: caption = QStringLiteral("Warning"); break;
      case TIcon::Error: caption = QStringLiteral("Error"); break;
      case TIcon::None: caption = QCoreApplication::applicationName(); break;
    }
  }
  return SystemDialogs::Message(parent, {caption, text, buttons, icon});
}

}  // namespace Norbex
