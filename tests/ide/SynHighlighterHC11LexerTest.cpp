#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <cstdlib>
#include <string>

#include "SynHighlighterHC11Lexer.h"

namespace {

using A = TSynHighlighterAttributes;

long Send(QsciScintilla& ed, unsigned msg, unsigned long w = 0) {
  return ed.SendScintilla(msg, w, 0L);
}

int StyleAt(QsciScintilla& ed, int pos) {
  return static_cast<int>(Send(ed, QsciScintillaBase::SCI_GETSTYLEAT, pos));
}

// QScintilla hands Qt's font weight on negated.
bool IsBold(QsciScintilla& ed, int style) {
  return std::abs(Send(ed, QsciScintillaBase::SCI_STYLEGETWEIGHT, style)) >= QFont::DemiBold;
}

void SetBytes(QsciScintilla& ed, const std::string& text) {
  ed.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  ed.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, text.size(), text.data());
  ed.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
}

}  // namespace

TEST(SynHC11Lexer, StylesADocumentByAttribute) {
  TSynHC11Syn hl;
  QsciScintilla ed;
  auto* lexer = new TSynHC11Lexer(&hl, &ed);
  ed.setLexer(lexer);
  EXPECT_STREQ(lexer->language(), "6811/6812 Assembler");
  EXPECT_EQ(lexer->description(4), "Reserved Word");
  EXPECT_TRUE(lexer->description(8).isEmpty());

  const int comment = hl.GetAttributeIndex(hl.CommentAttri()),
            key = hl.GetAttributeIndex(hl.KeyAttri()),
            ident = hl.GetAttributeIndex(hl.IdentifierAttri()),
            space = hl.GetAttributeIndex(hl.SpaceAttri()),
            number = hl.GetAttributeIndex(hl.NumberAttri()),
            symbol = hl.GetAttributeIndex(hl.SymbolAttri()),
            string = hl.GetAttributeIndex(hl.StringAttri());
  // The open string takes its CR; "+" is unknown and shown as an identifier.
  const std::string doc = "loop: ldaa #$05 ;go\r\n FCC 'ab\r\nMAIN+1";
  SetBytes(ed, doc);
  const std::vector<std::pair<int, int>> expected = {
      {0, ident},   {4, symbol},  {5, space},   {6, key},      {9, key},
      {11, symbol}, {12, number}, {14, number}, {16, comment}, {18, comment},
      {19, space},  {20, space},  {22, key},    {26, string},  {29, string},
      {30, space},  {31, ident},  {35, ident},  {36, number}};
  for (const auto& [pos, style] : expected) EXPECT_EQ(StyleAt(ed, pos), style) << "at " << pos;

  // Bytes after a NUL still get a style of their own line.
  SetBytes(ed, std::string("AB\0;C\nNOP", 9));
  EXPECT_EQ(StyleAt(ed, 3), space);
  EXPECT_EQ(StyleAt(ed, 5), space);
  EXPECT_EQ(StyleAt(ed, 6), key);
}

TEST(SynHC11Lexer, EditorStylesFollowTheAttributes) {
  TSynHC11Syn hl;
  QsciScintilla ed;
  ed.setLexer(new TSynHC11Lexer(&hl, &ed));
  const unsigned long comment = hl.GetAttributeIndex(hl.CommentAttri());
  const unsigned long key = hl.GetAttributeIndex(hl.KeyAttri());
  // Scintilla keeps colours as $00BBGGRR, as the attributes do.
  EXPECT_EQ(Send(ed, QsciScintillaBase::SCI_STYLEGETFORE, comment), A::clNavy);
  EXPECT_EQ(Send(ed, QsciScintillaBase::SCI_STYLEGETITALIC, comment), 1);
  EXPECT_FALSE(IsBold(ed, comment));
  EXPECT_TRUE(IsBold(ed, key));

  hl.CommentAttri()->SetForeground(A::clBlue);
  hl.CommentAttri()->SetStyle(A::fsBold);
  hl.KeyAttri()->SetBackground(A::clTeal);
  EXPECT_EQ(Send(ed, QsciScintillaBase::SCI_STYLEGETFORE, comment), A::clBlue);
  EXPECT_EQ(Send(ed, QsciScintillaBase::SCI_STYLEGETITALIC, comment), 0);
  EXPECT_TRUE(IsBold(ed, comment));
  EXPECT_EQ(Send(ed, QsciScintillaBase::SCI_STYLEGETBACK, key), A::clTeal);
}

TEST(SynHC11Lexer, OutlivesItsHighlighter) {
  QsciScintilla ed;
  auto* hl = new TSynHC11Syn;
  auto* lexer = new TSynHC11Lexer(hl, &ed);
  ed.setLexer(lexer);
  delete hl;
  EXPECT_EQ(lexer->GetHighlighter(), nullptr);
  SetBytes(ed, "LDAA ;x");
  EXPECT_EQ(StyleAt(ed, 6), 0);
}
