#include "uHighlighterProcs.h"

#include <Qsci/qscilexer.h>

#include <algorithm>

namespace Norbex {

TEditorHighlighter::TEditorHighlighter(QObject* owner, QString languageName, QString defaultFilter,
                                       QsciLexer* lexer)
    : QObject(owner),
      FLanguageName(std::move(languageName)),
      FDefaultFilter(std::move(defaultFilter)),
      FLexer(lexer) {
  if (FLexer && !FLexer->parent()) FLexer->setParent(this);
}

void CollectHighlighters(const QObject* owner, THighlighterList* list, bool append) {
  if (!owner || !list) return;
  if (!append) list->clear();
  const QObjectList& children = owner->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* highlighter = qobject_cast<TEditorHighlighter*>(*it);
    if (!highlighter) continue;
    const QString name = highlighter->LanguageName();
    const bool listed = std::any_of(list->begin(), list->end(), [&](const auto& entry) {
      return entry.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (!listed) list->append({name, highlighter});
  }
  std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) {
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
  });
}

QString BuildHighlighterFilter(const THighlighterList& list) {
  QString filter;
  for (const auto& entry : list) {
    if (!entry.second || entry.second->DefaultFilter().isEmpty()) continue;
    filter += entry.second->DefaultFilter();
    if (!filter.endsWith('|')) filter += '|';
  }
  return filter;
}

TEditorHighlighter* FindHighlighterByExtension(const THighlighterList* list,
                                               const QString& extension) {
  const QString ext = extension.toLower();
  if (ext.isEmpty() || !list) return nullptr;
  for (const auto& entry : *list) {
    if (!entry.second) continue;
    QString filter = entry.second->DefaultFilter().toLower();
    const int bar = filter.indexOf('|');
    if (bar >= 0) filter = filter.mid(bar + 1);
    // Only the first occurrence counts: ".as" meets ".asm" first and does not match.
    const int at = filter.indexOf(ext);
    if (at < 0) continue;
    const int after = at + ext.size();
    if (after == filter.size() || filter[after] == ';') return entry.second;
  }
  return nullptr;
}

}  // namespace Norbex
