#pragma once
// Puts the 68HC11/68HC12 highlighter into a QScintilla editor: one style per attribute
// (style number = attribute index), restyled whenever an attribute changes.
#include <Qsci/qscilexercustom.h>

#include "SynHighlighterHC11.h"

class TSynHC11Lexer : public QsciLexerCustom, private TSynHighlighterListener {
  Q_OBJECT

 public:
  // The highlighter is shared, not owned; it may go away before the lexer.
  explicit TSynHC11Lexer(TSynHC11Syn* highlighter, QObject* parent = nullptr);
  ~TSynHC11Lexer() override;

  TSynHC11Syn* GetHighlighter() const { return FHighlighter; }
  // The style of a token kind; tkNull has none and answers the Space style.
  int StyleOf(HC11TokenKind kind) const;
  // The font the attributes' styles are drawn on.
  void SetBaseFont(const QFont& font);

  const char* language() const override;
  QString description(int style) const override;
  const char* wordCharacters() const override;
  QColor defaultColor(int style) const override;
  QColor defaultPaper(int style) const override;
  QFont defaultFont(int style) const override;
  void styleText(int start, int end) override;

 private:
  void HighlighterChanged(TSynHC11Syn* highlighter) override;
  void HighlighterDestroyed(TSynHC11Syn* highlighter) override;
  TSynHighlighterAttributes* AttributeOf(int style) const;
  // Hands the attributes' current look to the editor's styles.
  void ApplyAttributes();

  TSynHC11Syn* FHighlighter;
  QByteArray FWordChars;
};
