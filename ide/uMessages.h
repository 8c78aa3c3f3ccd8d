#pragma once
#include <QString>

#include "SystemDialogs.h"

class QWidget;

namespace Norbex {

// A message box whose caption names its kind, as the class library's message dialogs do;
// an empty `caption` takes that name.
SystemDialogs::TResult Ask(QWidget* parent, const QString& text, SystemDialogs::TIcon icon,
                           SystemDialogs::TButtons buttons, QString caption = {});

// Texts that end up on one line of a file (the ini file, the board tools' hand-off file)
// must not hold a line break.
inline bool HasLineBreak(const QString& text) { return text.contains('\n') || text.contains('\r'); }

}  // namespace Norbex
