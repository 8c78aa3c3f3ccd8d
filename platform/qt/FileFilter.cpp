#include "FileFilter.h"

#include <QStringList>

QString QtFilterFromPipes(const QString& pipes) {
  const QStringList parts = pipes.split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) continue;
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
      const QString pattern = p.trimmed();
      for (const QString& spelling : {pattern, pattern.toLower(), pattern.toUpper()})
        if (!patterns.contains(spelling)) patterns << spelling;
    }
    filters << parts[i] + " (" + patterns.join(' ') + ')';
  }
  return filters.join(";;");
}
