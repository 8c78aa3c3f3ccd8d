#pragma once
#include <QString>
#include <QTranslator>
#include <memory>

// Qt's own texts (file dialogs, message-box buttons) in the given language, from the
// translations Qt was installed with; nullptr when they are not there.
std::unique_ptr<QTranslator> LoadQtTranslation(const QString& language);
