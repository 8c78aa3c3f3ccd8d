#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SynHighlighterHC11.h"

namespace {

using K = HC11TokenKind;
using A = TSynHighlighterAttributes;
using TTokens = std::vector<std::pair<K, std::string>>;

TTokens Scan(TSynHC11Syn& hl, std::string_view line) {
  TTokens tokens;
  for (hl.SetLine(line, 0); !hl.GetEol(); hl.Next())
    tokens.emplace_back(hl.GetTokenID(), hl.GetToken());
  return tokens;
}

std::string Mixed(std::string_view word, unsigned pattern) {
  std::string s(word);
  for (size_t i = 0; i < s.size(); ++i)
    if ((pattern >> (i % 8)) & 1)
      s[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  return s;
}

bool Scannable(std::string_view keyword) {
  return keyword.find_first_of(".#") == std::string_view::npos;
}

struct TGolden {
  std::string Line;
  TTokens Tokens;
};

}  // namespace

TEST(SynHC11Syn, GoldenTokenLists) {
  const K C = K::tkComment, I = K::tkIdentifier, Y = K::tkKey, N = K::tkNumber, S = K::tkSpace,
          Q = K::tkString, P = K::tkSymbol, U = K::tkUnknown;
  const std::vector<TGolden> cases = {
      {"", {}},
      {"* TX.ASM Sample Source Code", {{C, "* TX.ASM Sample Source Code"}}},
      {"MAINORG EQU     $F800", {{I, "MAINORG"}, {S, " "}, {Y, "EQU"}, {S, "     "}, {N, "$F800"}}},
      {"MAIN    EQU     *        ;Start assembling here",
       {{I, "MAIN"},
        {S, "    "},
        {Y, "EQU"},
        {S, "     "},
        {C, "*        ;Start assembling here"}}},
      {"loop:", {{I, "loop"}, {P, ":"}}},
      {"        LDAA    #$05", {{S, "        "}, {Y, "LDAA"}, {S, "    "}, {P, "#"}, {N, "$05"}}},
      {"\tBRA\tloop\t\t;Do it again",
       {{S, "\t"}, {Y, "BRA"}, {S, "\t"}, {I, "loop"}, {S, "\t\t"}, {C, ";Do it again"}}},
      {"  ldx 5,x ; c*",
       {{S, "  "}, {Y, "ldx"}, {S, " "}, {N, "5"}, {P, ","}, {I, "x"}, {S, " "}, {C, "; c*"}}},
      {"(A),B:", {{P, "("}, {I, "A"}, {P, ")"}, {P, ","}, {I, "B"}, {P, ":"}}},
      {"LDAA #5*2", {{Y, "LDAA"}, {S, " "}, {P, "#"}, {N, "5"}, {C, "*2"}}},
      // A digit ends a word; the underscore belongs to it.
      {"LDAA1", {{Y, "LDAA"}, {N, "1"}}},
      {"LOOP_1", {{I, "LOOP_"}, {N, "1"}}},
      {"_x_", {{I, "_x_"}}},
      {"DC.B", {{I, "DC"}, {U, "."}, {I, "B"}}},
      {"#IFDEF", {{P, "#"}, {I, "IFDEF"}}},
      {"#include", {{P, "#"}, {I, "include"}}},
      {"$", {{N, "$"}}},
      {"$fFa9g", {{N, "$fFa9"}, {I, "g"}}},
      {"%102", {{N, "%10"}, {N, "2"}}},
      {"%", {{N, "%"}}},
      {"0x1F", {{N, "0"}, {I, "x"}, {N, "1"}, {I, "F"}}},
      {"0123456789A", {{N, "0123456789"}, {I, "A"}}},
      // A doubled quote closes the string and opens the next one.
      {"'it''s'", {{Q, "'it'"}, {Q, "'s'"}}},
      {"''", {{Q, "''"}}},
      {"'", {{Q, "'"}}},
      {"'''", {{Q, "'''"}}},
      {"'''a' b", {{Q, "'''a'"}, {S, " "}, {I, "b"}}},
      {"\"a;'*\" ;x", {{Q, "\"a;'*\""}, {S, " "}, {C, ";x"}}},
      {"'open ;not a comment", {{Q, "'open ;not a comment"}}},
      // An open string takes the line end at which it stops.
      {"'ab\r\n", {{Q, "'ab\r"}, {S, "\n"}}},
      {"\"ab\ncd", {{Q, "\"ab\n"}, {I, "cd"}}},
      {"+-.!", {{U, "+"}, {U, "-"}, {U, "."}, {U, "!"}}},
      {"a&b", {{I, "a"}, {U, "&"}, {I, "b"}}},
      {"\r\n\n\r", {{S, "\r\n"}, {S, "\n"}, {S, "\r"}}},
      {"ab\rcd", {{I, "ab"}, {S, "\r"}, {I, "cd"}}},
      {";c\r\n", {{C, ";c"}, {S, "\r\n"}}},
      {"\x01\x1f \t\x7fx", {{S, "\x01\x1f \t"}, {U, "\x7f"}, {I, "x"}}},
      // A UTF-8 character is one unknown token, also when cut short by the line's end.
      {"\xC3\xA4;x", {{U, "\xC3\xA4"}, {C, ";x"}}},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", {{U, "\xE2\x82\xAC"}, {U, "\xF0\x9F\x98\x80"}}},
      {"\xE2\x82", {{U, "\xE2\x82"}}},
      {"\xC3\r", {{U, "\xC3"}, {S, "\r"}}},
      {"\x80\xFF", {{U, "\x80"}, {U, "\xFF"}}},
  };
  TSynHC11Syn hl;
  for (const TGolden& g : cases) EXPECT_EQ(Scan(hl, g.Line), g.Tokens) << "line: " << g.Line;
}

TEST(SynHC11Syn, EndOfLineRepeatsNullAndRangeStaysZero) {
  TSynHC11Syn hl;
  hl.SetLine("", 7);
  EXPECT_TRUE(hl.GetEol());
  EXPECT_EQ(hl.GetTokenPos(), 0);
  EXPECT_EQ(hl.GetTokenKind(), 4);
  EXPECT_EQ(hl.GetTokenAttribute(), nullptr);
  EXPECT_EQ(hl.GetLineNumber(), 7);

  // A NUL byte ends the line like the terminator does.
  const std::string withNul("AB\0CD", 5);
  hl.SetLine(withNul, 0);
  hl.Next();
  for (int i = 0; i < 3; ++i, hl.Next()) {
    EXPECT_TRUE(hl.GetEol());
    EXPECT_EQ(hl.GetTokenPos(), 2);
  }
  hl.SetRange(5);
  EXPECT_EQ(hl.GetRange(), 5);
  hl.ResetRange();
  EXPECT_EQ(hl.GetRange(), 0);
}

TEST(SynHC11Syn, TokenKindValuesAndAttributes) {
  TSynHC11Syn hl;
  struct TRow {
    std::string Line;
    int Kind;
    A* Attribute;
  };
  const std::vector<TRow> rows = {
      {";x", 0, hl.CommentAttri()}, {"LOOP", 2, hl.IdentifierAttri()}, {"lDaA", 3, hl.KeyAttri()},
      {"$1", 5, hl.NumberAttri()},  {" ", 6, hl.SpaceAttri()},         {"'s'", 7, hl.StringAttri()},
      {"#", 8, hl.SymbolAttri()},   {"+", 9, hl.IdentifierAttri()},
  };
  for (const TRow& r : rows) {
    hl.SetLine(r.Line, 0);
    EXPECT_EQ(hl.GetTokenKind(), r.Kind) << r.Line;
    EXPECT_EQ(hl.GetTokenAttribute(), r.Attribute) << r.Line;
  }
  EXPECT_EQ(hl.GetKindAttribute(K::tkDirective), hl.DirectiveAttri());
}

TEST(SynHC11Syn, AttributesDefaultsAndOrder) {
  TSynHC11Syn hl;
  std::vector<std::string> names;
  for (int i = 0; i < hl.GetAttrCount(); ++i) names.push_back(hl.GetAttribute(i)->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Comment", "Directive", "Identifier", "Number",
                                             "Reserved Word", "Space", "String", "Symbol"}));
  EXPECT_EQ(hl.GetAttribute(8), nullptr);
  EXPECT_EQ(hl.GetAttribute(-1), nullptr);
  EXPECT_EQ(hl.GetAttributeIndex(hl.KeyAttri()), 4);

  EXPECT_EQ(hl.CommentAttri()->GetStyle(), A::fsItalic);
  EXPECT_EQ(hl.CommentAttri()->GetForeground(), 0x800000);
  EXPECT_EQ(hl.KeyAttri()->GetStyle(), A::fsBold);
  EXPECT_EQ(hl.KeyAttri()->GetForeground(), A::clNone);
  for (A* a : {hl.DirectiveAttri(), hl.IdentifierAttri(), hl.NumberAttri(), hl.SpaceAttri(),
               hl.StringAttri(), hl.SymbolAttri()}) {
    EXPECT_EQ(a->GetStyle(), 0) << a->GetName();
    EXPECT_EQ(a->GetForeground(), A::clNone) << a->GetName();
  }
  for (A* a : {hl.CommentAttri(), hl.KeyAttri()}) EXPECT_EQ(a->GetBackground(), A::clNone);

  const std::vector<A*> defaults = {hl.CommentAttri(), hl.IdentifierAttri(), hl.KeyAttri(),
                                    hl.StringAttri(),  hl.SpaceAttri(),      hl.SymbolAttri()};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(hl.GetDefaultAttribute(i), defaults[i]) << i;
  EXPECT_EQ(hl.GetDefaultAttribute(6), nullptr);
  EXPECT_EQ(hl.GetDefaultAttribute(-1), nullptr);

  EXPECT_EQ(A::ColorToRgb(A::clNavy), 0x000080u);
  EXPECT_EQ(A::ColorToRgb(A::clTeal), 0x008080u);
  EXPECT_EQ(A::ColorToRgb(0x123456), 0x563412u);
  EXPECT_EQ(A::ColorToRgb(A::clNone), std::nullopt);
  EXPECT_EQ(A::ColorToRgb(-16), std::nullopt);
}

TEST(SynHC11Syn, LanguageFilterIdentCharsAndSample) {
  TSynHC11Syn hl;
  EXPECT_STREQ(TSynHC11Syn::GetLanguageName(), "6811/6812 Assembler");
  EXPECT_EQ(hl.GetDefaultFilter(), "6811/6812 Assembler Files (*.asm,*.s,*.h)|*.ASM;*.S;*.H");
  EXPECT_FALSE(hl.IsFilterStored());
  hl.SetDefaultFilter("Asm|*.asm");
  EXPECT_TRUE(hl.IsFilterStored());

  EXPECT_EQ(TSynHC11Syn::GetIdentChars(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(TSynHC11Syn::GetSampleSource(),
            "* TX.ASM Sample Source Code\r\nMAINORG EQU     $F800\r\n        ORG     $F800\r\n"
            "MAIN    EQU     *        ;Start assembling here\r\n        STAA    SCCR2\r\nloop:\r\n"
            "        LDAA    #$05\r\n\tBRA\tloop\t\t;Do it again\r\n"
            "\tORG\t$FFFE\t\t;Reset vector interrupt setup\r\n\tEND");
}

TEST(SynHC11Syn, KeywordTableHoldsItsWordsInTheirSlots) {
  const auto& kw = TSynHC11Syn::GetKeywords();
  EXPECT_EQ(kw.size(), 242u);
  EXPECT_EQ(std::set<std::string_view>(kw.begin(), kw.end()).size(), 242u);
  EXPECT_EQ(std::count_if(kw.begin(), kw.end(), Scannable), 230);

  auto slot = [](int n) {
    const auto s = TSynHC11Syn::GetKeywordSlot(n);
    return std::set<std::string_view>(s.begin(), s.end());
  };
  EXPECT_EQ(slot(33),
            (std::set<std::string_view>{"SEI", "LBNE", "LBRA", "IBEQ", "COMB", "DEX", "CMPA", "BLS",
                                        "BITB", "CLR", "ASLA", "NAME", "WAI", "RMB"}));
  EXPECT_EQ(slot(9), (std::set<std::string_view>{"DC.B", "ADCA"}));
  EXPECT_EQ(slot(68), (std::set<std::string_view>{"PSHY", "#INCLUDE", "REVW"}));
  EXPECT_EQ(slot(4), (std::set<std::string_view>{"ABA"}));
  EXPECT_TRUE(slot(74).count("PULY"));

  std::vector<int> empty;
  size_t placed = 0;
  for (int n = 0; n <= TSynHC11Syn::MaxKeywordSlot; ++n) {
    placed += TSynHC11Syn::GetKeywordSlot(n).size();
    if (TSynHC11Syn::GetKeywordSlot(n).empty()) empty.push_back(n);
  }
  EXPECT_EQ(placed, 242u);
  EXPECT_EQ(empty, (std::vector<int>{0, 1, 2, 3, 5, 7, 15, 16, 17, 62, 65, 66, 69, 71, 72}));
  EXPECT_TRUE(TSynHC11Syn::GetKeywordSlot(75).empty());
  EXPECT_TRUE(TSynHC11Syn::GetKeywordSlot(-1).empty());
}

TEST(SynHC11Syn, EveryKeywordInAnyLetterCase) {
  TSynHC11Syn hl;
  for (std::string_view k : TSynHC11Syn::GetKeywords()) {
    if (!Scannable(k)) {
      EXPECT_GT(Scan(hl, k).size(), 1u) << k;
      continue;
    }
    for (unsigned pattern : {0x00u, 0xFFu, 0x55u, 0xAAu, 0x0Fu}) {
      const std::string word = Mixed(k, pattern);
      EXPECT_EQ(Scan(hl, word), (TTokens{{K::tkKey, word}})) << word;
      EXPECT_EQ(Scan(hl, " " + word + ";"),
                (TTokens{{K::tkSpace, " "}, {K::tkKey, word}, {K::tkComment, ";"}}));
    }
  }
}

TEST(SynHC11Syn, WordsAreKeywordsExactlyWhenListed) {
  std::set<std::string> listed;
  for (std::string_view k : TSynHC11Syn::GetKeywords())
    if (Scannable(k)) listed.emplace(k);

  // Near misses share a slot or a prefix with a keyword; random words cover the rest.
  std::vector<std::string> words = {"MAINORG", "LDA",     "LDAAA", "BRCLRX", "EQUU", "ORGA", "DC",
                                    "IFDEF",   "INCLUDE", "X",     "_",      "ABA_", "A_BA"};
  std::mt19937 rng(8);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
  for (const std::string& k : listed) {
    std::string w = k;
    w[rng() % w.size()] = alphabet[rng() % alphabet.size()];
    words.push_back(w);
    words.push_back(k.substr(1));
  }
  for (int i = 0; i < 20000; ++i) {
    std::string w(1 + rng() % 6, ' ');
    for (char& c : w) c = alphabet[rng() % alphabet.size()];
    words.push_back(w);
  }

  TSynHC11Syn hl;
  for (const std::string& w : words) {
    std::string upper = w;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const K expected = listed.count(upper) ? K::tkKey : K::tkIdentifier;
    EXPECT_EQ(Scan(hl, w), (TTokens{{expected, w}})) << w;
  }
}

TEST(SynHC11Syn, TokensCoverEveryLineInOrder) {
  std::vector<std::string> lines;
  const std::string sample = TSynHC11Syn::GetSampleSource();
  for (size_t at = 0, next; at <= sample.size(); at = next + 2) {
    next = std::min(sample.find("\r\n", at), sample.size());
    lines.push_back(sample.substr(at, next - at));
  }
  std::mt19937 rng(811);
  const std::string special = "'\"$%;*#,:()0189AFaf_xX \t\r\n.+\x01\xC3\xA4\xE2\x80";
  for (int i = 0; i < 3000; ++i) {
    std::string line(rng() % 60, ' ');
    for (char& c : line)
      c = i % 2 ? static_cast<char>(1 + rng() % 255) : special[rng() % special.size()];
    lines.push_back(line);
  }

  TSynHC11Syn hl;
  for (const std::string& line : lines) {
    std::string joined;
    int steps = 0;
    for (hl.SetLine(line, 0); !hl.GetEol() && steps <= static_cast<int>(line.size());
         hl.Next(), ++steps) {
      ASSERT_EQ(hl.GetTokenPos(), static_cast<int>(joined.size())) << line;
      ASSERT_FALSE(hl.GetToken().empty()) << line;
      ASSERT_NE(hl.GetTokenID(), K::tkDirective);
      joined += hl.GetToken();
    }
    ASSERT_TRUE(hl.GetEol()) << "no end: " << line;
    EXPECT_EQ(joined, line);
    EXPECT_EQ(hl.GetTokenPos(), static_cast<int>(line.size()));
    EXPECT_EQ(hl.GetRange(), 0);
  }
}

TEST(SynHC11Syn, SettingsRoundTripAndChangesReachListeners) {
  struct TListener : TSynHighlighterListener {
    int Changes = 0;
    TSynHC11Syn* Gone = nullptr;
    void HighlighterChanged(TSynHC11Syn*) override { ++Changes; }
    void HighlighterDestroyed(TSynHC11Syn* h) override { Gone = h; }
  } listener;

  auto* hl = new TSynHC11Syn;
  hl->AddListener(&listener);
  hl->AddListener(&listener);
  hl->StringAttri()->SetForeground(A::clPurple);
  hl->StringAttri()->SetForeground(A::clPurple);
  hl->SymbolAttri()->SetStyle(A::fsUnderline | 0x30);
  EXPECT_EQ(hl->SymbolAttri()->GetStyle(), A::fsUnderline);
  hl->SpaceAttri()->SetBackground(A::clTeal);
  EXPECT_EQ(listener.Changes, 3);

  std::map<std::pair<std::string, std::string>, int> store;
  hl->SaveSettings([&](const std::string& a, const std::string& key, int v) {
    store[{a, key}] = v;
  });
  EXPECT_EQ(store.size(), 24u);
  EXPECT_EQ((store[{"String", "Foreground"}]), A::clPurple);
  EXPECT_EQ((store[{"Reserved Word", "Style"}]), A::fsBold);

  TSynHC11Syn other;
  other.KeyAttri()->SetForeground(A::clBlue);
  store.erase({"Reserved Word", "Foreground"});
  other.LoadSettings([&](const std::string& a, const std::string& key) -> std::optional<int> {
    const auto it = store.find({a, key});
    return it == store.end() ? std::nullopt : std::optional<int>(it->second);
  });
  EXPECT_EQ(other.StringAttri()->GetForeground(), A::clPurple);
  EXPECT_EQ(other.SymbolAttri()->GetStyle(), A::fsUnderline);
  EXPECT_EQ(other.SpaceAttri()->GetBackground(), A::clTeal);
  EXPECT_EQ(other.KeyAttri()->GetForeground(), A::clBlue);
  EXPECT_EQ(other.CommentAttri()->GetStyle(), A::fsItalic);

  delete hl;
  EXPECT_EQ(listener.Gone, hl);
}

TEST(SynHC11Syn, IsAComponentOfItsOwner) {
  TComponent module(nullptr);
  auto* hl = new TSynHC11Syn(&module);
  ASSERT_EQ(module.GetComponentCount(), 1);
  EXPECT_EQ(dynamic_cast<TSynHC11Syn*>(module.GetComponent(0)), hl);
}
