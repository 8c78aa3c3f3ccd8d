#include "SynHighlighterHC11Lexer.h"

#include <Qsci/qsciscintilla.h>

#include <string_view>

TSynHC11Lexer::TSynHC11Lexer(TSynHC11Syn* highlighter, QObject* parent)
    : QsciLexerCustom(parent),
      FHighlighter(highlighter),
      FWordChars(QByteArray::fromStdString(TSynHC11Syn::GetIdentChars())) {
  if (FHighlighter) FHighlighter->AddListener(this);
}

TSynHC11Lexer::~TSynHC11Lexer() {
  if (FHighlighter) FHighlighter->RemoveListener(this);
}

int TSynHC11Lexer::StyleOf(HC11TokenKind kind) const {
  if (!FHighlighter) return 0;
  if (kind == HC11TokenKind::tkNull) kind = HC11TokenKind::tkSpace;
  return FHighlighter->GetAttributeIndex(FHighlighter->GetKindAttribute(kind));
}

void TSynHC11Lexer::SetBaseFont(const QFont& font) {
  setDefaultFont(font);
  ApplyAttributes();
}

const char* TSynHC11Lexer::language() const { return TSynHC11Syn::GetLanguageName(); }

QString TSynHC11Lexer::description(int style) const {
  const TSynHighlighterAttributes* a = AttributeOf(style);
  return a ? QString::fromStdString(a->GetName()) : QString();
}

const char* TSynHC11Lexer::wordCharacters() const { return FWordChars.constData(); }

QColor TSynHC11Lexer::defaultColor(int style) const {
  const TSynHighlighterAttributes* a = AttributeOf(style);
  const auto rgb = a ? TSynHighlighterAttributes::ColorToRgb(a->GetForeground()) : std::nullopt;
  return rgb ? QColor(QRgb(*rgb)) : QsciLexerCustom::defaultColor(style);
}

QColor TSynHC11Lexer::defaultPaper(int style) const {
  const TSynHighlighterAttributes* a = AttributeOf(style);
  const auto rgb = a ? TSynHighlighterAttributes::ColorToRgb(a->GetBackground()) : std::nullopt;
  return rgb ? QColor(QRgb(*rgb)) : QsciLexerCustom::defaultPaper(style);
}

QFont TSynHC11Lexer::defaultFont(int style) const {
  QFont f = QsciLexerCustom::defaultFont(style);
  if (const TSynHighlighterAttributes* a = AttributeOf(style)) {
    using A = TSynHighlighterAttributes;
    f.setBold(a->GetStyle() & A::fsBold);
    f.setItalic(a->GetStyle() & A::fsItalic);
    f.setUnderline(a->GetStyle() & A::fsUnderline);
    f.setStrikeOut(a->GetStyle() & A::fsStrikeOut);
  }
  return f;
}

void TSynHC11Lexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed) return;
  // Every line scans on its own, so whole lines are restyled and nothing runs on.
  const int first =
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
  const int last =
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end));
  const int from =
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, first));
  const int to =
      static_cast<int>(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, last)) +
      ed->lineLength(last);
  startStyling(from);
  if (!FHighlighter) {
    setStyling(to - from, 0);
    return;
  }
  const QByteArray text = ed->bytes(from, to);
  int lineStart = 0;
  for (int line = first; line <= last; ++line) {
    const int length = ed->lineLength(line);
    FHighlighter->SetLine(std::string_view(text.constData() + lineStart, length), line);
    int styled = 0;
    for (; !FHighlighter->GetEol(); FHighlighter->Next()) {
      const int n = static_cast<int>(FHighlighter->GetTokenView().size());
      setStyling(n, StyleOf(FHighlighter->GetTokenID()));
      styled += n;
    }
    // A NUL byte ends the scan early; the rest of the line still needs a style.
    if (styled < length) setStyling(length - styled, StyleOf(HC11TokenKind::tkNull));
    lineStart += length;
  }
}

void TSynHC11Lexer::HighlighterChanged(TSynHC11Syn*) { ApplyAttributes(); }

void TSynHC11Lexer::HighlighterDestroyed(TSynHC11Syn*) { FHighlighter = nullptr; }

TSynHighlighterAttributes* TSynHC11Lexer::AttributeOf(int style) const {
  return FHighlighter ? FHighlighter->GetAttribute(style) : nullptr;
}

void TSynHC11Lexer::ApplyAttributes() {
  if (!FHighlighter) return;
  for (int style = 0; style < FHighlighter->GetAttrCount(); ++style) {
    setColor(defaultColor(style), style);
    setPaper(defaultPaper(style), style);
    setFont(defaultFont(style), style);
  }
}
