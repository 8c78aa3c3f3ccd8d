#pragma once
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QsciLexer;

namespace Norbex {

// A highlighter placed on a module: its language name, its default dialog filter
// ("Text|*.a;*.b") and the lexer it gives the editor control (none until one is wired in).
class TEditorHighlighter : public QObject {
  Q_OBJECT
 public:
  TEditorHighlighter(QObject* owner, QString languageName, QString defaultFilter, QsciLexer* lexer);

  const QString& LanguageName() const { return FLanguageName; }
  const QString& DefaultFilter() const { return FDefaultFilter; }
  void SetDefaultFilter(const QString& filter) { FDefaultFilter = filter; }
  QsciLexer* Lexer() const { return FLexer; }

 private:
  QString FLanguageName;
  QString FDefaultFilter;
  QsciLexer* FLexer;
};

// Language names with their highlighters, sorted by name ignoring case.
using THighlighterList = QList<QPair<QString, TEditorHighlighter*>>;

// The highlighters `owner` holds, one per language name (ignoring case).
void CollectHighlighters(const QObject* owner, THighlighterList* list, bool append);
// The open dialog's filter of the listed highlighters.
QString BuildHighlighterFilter(const THighlighterList& list);
// The first highlighter whose default filter names `extension` (with its ".").
TEditorHighlighter* FindHighlighterByExtension(const THighlighterList* list,
                                               const QString& extension);

}  // namespace Norbex
