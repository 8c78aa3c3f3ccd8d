#include "QtTranslation.h"

#include <QLibraryInfo>

std::unique_ptr<QTranslator> LoadQtTranslation(const QString& language) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load("qtbase_" + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return nullptr;
  return translator;
}
