#pragma once
#include <QLatin1String>
#include <QObject>
#include <initializer_list>
#include <utility>

namespace Norbex {

// Gives a form's parts the names of their members, as the form description names them, so
// that tests find a control by its name as the user finds it by its caption.
inline void NameParts(std::initializer_list<std::pair<QObject*, const char*>> parts) {
  for (const auto& [part, name] : parts) part->setObjectName(QLatin1String(name));
}

}  // namespace Norbex
