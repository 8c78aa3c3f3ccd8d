#include "SynHighlighterHC11.h"

#include <algorithm>
#include <array>

namespace {

// Word characters and their case-free letter values (1..26, "_" 31, 0 for the rest).
struct TLetterTables {
  std::array<bool, 256> Ident{};
  std::array<int, 256> Value{};
  TLetterTables() {
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      Ident[c] = letter || c == '_';
      if (Ident[c]) Value[c] = (letter ? (c & ~0x20) : c) - 64;
    }
  }
};
const TLetterTables letters;

int LetterValue(char c) { return letters.Value[static_cast<unsigned char>(c)]; }
bool IsIdentChar(char c) { return letters.Ident[static_cast<unsigned char>(c)]; }

const std::vector<std::string_view> keywords = {
    // Instruction mnemonics of the 68HC11 and 68HC12.
    "ABA", "ABX", "ABY", "ADCA", "ADCB", "ADDA", "ADDB", "ADDD", "ANDA", "ANDB", "ANDCC", "ASL",
    "ASLA", "ASLB", "ASLD", "ASR", "ASRA", "ASRB", "BCC", "BCLR", "BCS", "BEQ", "BGE", "BGND",
    "BGT", "BHI", "BHS", "BITA", "BITB", "BLE", "BLO", "BLS", "BLT", "BMI", "BNE", "BPL", "BRA",
    "BRCLR", "BRN", "BRSET", "BSET", "BSR", "BVC", "BVS", "CALL", "CBA", "CLC", "CLI", "CLR",
    "CLRA", "CLRB", "CLV", "CMPA", "CMPB", "COM", "COMA", "COMB", "CPD", "CPS", "CPX", "CPY", "DAA",
    "DBEQ", "DBNE", "DEC", "DECA", "DECB", "DES", "DEX", "DEY", "EDIV", "EDIVS", "EMACS", "EMAXD",
    "EMAXM", "EMIND", "EMINM", "EMUL", "EMULS", "EORA", "EORB", "ETBL", "EXG", "FDIV", "IBEQ",
    "IBNE", "IDIV", "IDIVS", "INC", "INCA", "INCB", "INS", "INX", "INY", "JMP", "JSR", "LBCC",
    "LBCS", "LBEQ", "LBGE", "LBGT", "LBHI", "LBHS", "LBLE", "LBLO", "LBLS", "LBLT", "LBMI", "LBNE",
    "LBPL", "LBRA", "LBRN", "LBVC", "LBVS", "LDAA", "LDAB", "LDD", "LDS", "LDX", "LDY", "LEAS",
    "LEAX", "LEAY", "LSL", "LSLA", "LSLB", "LSLD", "LSR", "LSRA", "LSRB", "LSRD", "MAXA", "MAXM",
    "MEM", "MINA", "MINM", "MOVB", "MOVW", "MUL", "NEG", "NEGA", "NEGB", "NOP", "ORAA", "ORAB",
    "ORCC", "PSHA", "PSHB", "PSHC", "PSHD", "PSHX", "PSHY", "PULA", "PULB", "PULC", "PULD", "PULX",
    "PULY", "REV", "REVW", "ROL", "ROLA", "ROLB", "ROR", "RORA", "RORB", "RTC", "RTI", "RTS", "SBA",
    "SBCA", "SBCB", "SEC", "SEI", "SEV", "SEX", "STAA", "STAB", "STD", "STOP", "STS", "STX", "STY",
    "SUBA", "SUBB", "SUBD", "SWI", "TAB", "TAP", "TBA", "TBEQ", "TBL", "TBNE", "TFR", "TPA", "TRAP",
    "TST", "TSTA", "TSTB", "TSX", "TSY", "TXS", "TYS", "WAI", "WAV", "XGDX", "XGDY",
    // Assembler directives.
    "BSZ", "DB", "DS", "DW", "END", "EQU", "FCB", "FCC", "FDB", "FILL", "LOC", "NAM", "NAME", "OPT",
    "ORG", "PAG", "PAGE", "REDEF", "RMB", "RMW", "SPC", "TTL", "ZMB",
    // Never matched: a scanned word holds no "." or "#".
    "DC.B", "DC.W", "DS.B", "DS.W", "#DEFINE", "#ELSE", "#ENDIF", "#IFDEF", "#IFEQ", "#IFNEQ",
    "#IFPART", "#INCLUDE"};

int KeywordHash(std::string_view word) {
  int sum = 0;
  for (char c : word) sum += LetterValue(c);
  return sum;
}

// Each keyword sits in the slot of its letter-value sum, so a word is compared only with
// the keywords of its own sum.
struct TKeywordSlots {
  std::array<std::vector<std::string_view>, TSynHC11Syn::MaxKeywordSlot + 1> Slot;
  TKeywordSlots() {
    for (std::string_view k : keywords) Slot[KeywordHash(k)].push_back(k);
  }
};
const TKeywordSlots keywordSlots;

}  // namespace

// ---- TSynHighlighterAttributes

void TSynHighlighterAttributes::SetForeground(TColor value) {
  if (value == FForeground) return;
  FForeground = value;
  Changed();
}

void TSynHighlighterAttributes::SetBackground(TColor value) {
  if (value == FBackground) return;
  FBackground = value;
  Changed();
}

void TSynHighlighterAttributes::SetStyle(int value) {
  value &= AllFontStyles;
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}

void TSynHighlighterAttributes::Changed() {
  if (FOnChange) FOnChange();
}

std::optional<std::uint32_t> TSynHighlighterAttributes::ColorToRgb(TColor color) {
  // Negative values and clNone name system colours, not RGB values.
  if (color < 0 || color > 0xFFFFFF) return std::nullopt;
  const auto c = static_cast<std::uint32_t>(color);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// ---- TSynHC11Syn

struct TSynHC11Syn::TCharProcTable {
  std::array<TScanner, 256> Proc{};
  TCharProcTable() {
    for (int c = 0; c < 256; ++c) {
      TScanner p = &TSynHC11Syn::UnknownProc;
      if (c == 0)
        p = &TSynHC11Syn::NullProc;
      else if (c == 10)
        p = &TSynHC11Syn::LFProc;
      else if (c == 13)
        p = &TSynHC11Syn::CRProc;
      else if (c <= 32)
        p = &TSynHC11Syn::SpaceProc;
      else if (c == '"' || c == '\'')
        p = &TSynHC11Syn::StringProc;
      else if (c == '#' || c == '(' || c == ')' || c == ',' || c == ':')
        p = &TSynHC11Syn::SymbolProc;
      else if (c == '$')
        p = &TSynHC11Syn::HexProc;
      else if (c == '%')
        p = &TSynHC11Syn::BinaryProc;
      else if (c == '*' || c == ';')
        p = &TSynHC11Syn::CommentProc;
      else if (c >= '0' && c <= '9')
        p = &TSynHC11Syn::NumberProc;
      else if (letters.Ident[c])
        p = &TSynHC11Syn::IdentProc;
      Proc[c] = p;
    }
  }
};

TSynHC11Syn::TSynHC11Syn(TComponent* owner) : TComponent(owner) {
  using A = TSynHighlighterAttributes;
  FCommentAttri = AddAttribute("Comment", A::fsItalic, A::clNavy);
  FDirectiveAttri = AddAttribute("Directive", 0, A::clNone);
  FIdentifierAttri = AddAttribute("Identifier", 0, A::clNone);
  FKeyAttri = AddAttribute("Reserved Word", A::fsBold, A::clNone);
  FNumberAttri = AddAttribute("Number", 0, A::clNone);
  FSpaceAttri = AddAttribute("Space", 0, A::clNone);
  FStringAttri = AddAttribute("String", 0, A::clNone);
  FSymbolAttri = AddAttribute("Symbol", 0, A::clNone);
  for (TSynHighlighterAttributes* a : FAttributes) a->SetOnChange([this] { DefHighlightChange(); });
  FDefaultFilter = GetBuiltInFilter();
  FRange = 0;
}

TSynHC11Syn::~TSynHC11Syn() {
  // Copy: a listener may unregister itself while being told.
  const std::vector<TSynHighlighterListener*> listeners = FListeners;
  FListeners.clear();
  for (TSynHighlighterListener* l : listeners) l->HighlighterDestroyed(this);
  for (TSynHighlighterAttributes* a : FAttributes) delete a;
}

TSynHighlighterAttributes* TSynHC11Syn::AddAttribute(const char* name, int style,
                                                     TSynHighlighterAttributes::TColor color) {
  auto* a = new TSynHighlighterAttributes(name);
  a->SetStyle(style);
  a->SetForeground(color);
  const auto at = std::lower_bound(FAttributes.begin(), FAttributes.end(), a,
                                   [](auto* x, auto* y) { return x->GetName() < y->GetName(); });
  FAttributes.insert(at, a);
  return a;
}

void TSynHC11Syn::DefHighlightChange() {
  const std::vector<TSynHighlighterListener*> listeners = FListeners;
  for (TSynHighlighterListener* l : listeners) l->HighlighterChanged(this);
}

void TSynHC11Syn::AddListener(TSynHighlighterListener* listener) {
  if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
    FListeners.push_back(listener);
}

void TSynHC11Syn::RemoveListener(TSynHighlighterListener* listener) {
  std::erase(FListeners, listener);
}

TSynHighlighterAttributes* TSynHC11Syn::GetAttribute(int index) const {
  return index >= 0 && index < GetAttrCount() ? FAttributes[index] : nullptr;
}

int TSynHC11Syn::GetAttributeIndex(const TSynHighlighterAttributes* attribute) const {
  const auto it = std::find(FAttributes.begin(), FAttributes.end(), attribute);
  return it == FAttributes.end() ? -1 : static_cast<int>(it - FAttributes.begin());
}

TSynHighlighterAttributes* TSynHC11Syn::GetDefaultAttribute(int index) const {
  switch (index) {
    case SYN_ATTR_COMMENT: return FCommentAttri;
    case SYN_ATTR_IDENTIFIER: return FIdentifierAttri;
    case SYN_ATTR_KEYWORD: return FKeyAttri;
    case SYN_ATTR_STRING: return FStringAttri;
    case SYN_ATTR_WHITESPACE: return FSpaceAttri;
    case SYN_ATTR_SYMBOL: return FSymbolAttri;
    default: return nullptr;
  }
}

void TSynHC11Syn::SaveSettings(const TSettingWriter& write) const {
  for (const TSynHighlighterAttributes* a : FAttributes) {
    write(a->GetName(), "Foreground", a->GetForeground());
    write(a->GetName(), "Background", a->GetBackground());
    write(a->GetName(), "Style", a->GetStyle());
  }
}

void TSynHC11Syn::LoadSettings(const TSettingReader& read) {
  for (TSynHighlighterAttributes* a : FAttributes) {
    if (const auto v = read(a->GetName(), "Foreground")) a->SetForeground(*v);
    if (const auto v = read(a->GetName(), "Background")) a->SetBackground(*v);
    if (const auto v = read(a->GetName(), "Style")) a->SetStyle(*v);
  }
}

std::string TSynHC11Syn::GetSampleSource() {
  return "* TX.ASM Sample Source Code\r\n"
         "MAINORG EQU     $F800\r\n"
         "        ORG     $F800\r\n"
         "MAIN    EQU     *        ;Start assembling here\r\n"
         "        STAA    SCCR2\r\n"
         "loop:\r\n"
         "        LDAA    #$05\r\n"
         "\tBRA\tloop\t\t;Do it again\r\n"
         "\tORG\t$FFFE\t\t;Reset vector interrupt setup\r\n"
         "\tEND";
}

std::string TSynHC11Syn::GetIdentChars() {
  std::string s;
  for (int c = 0; c < 256; ++c)
    if (letters.Ident[c]) s += static_cast<char>(c);
  return s;
}

const std::vector<std::string_view>& TSynHC11Syn::GetKeywords() { return keywords; }

std::vector<std::string_view> TSynHC11Syn::GetKeywordSlot(int slot) {
  if (slot < 0 || slot > MaxKeywordSlot) return {};
  return keywordSlots.Slot[slot];
}

TSynHighlighterAttributes* TSynHC11Syn::GetKindAttribute(HC11TokenKind kind) const {
  switch (kind) {
    case HC11TokenKind::tkComment: return FCommentAttri;
    case HC11TokenKind::tkDirective: return FDirectiveAttri;
    case HC11TokenKind::tkIdentifier: return FIdentifierAttri;
    case HC11TokenKind::tkKey: return FKeyAttri;
    case HC11TokenKind::tkNumber: return FNumberAttri;
    case HC11TokenKind::tkSpace: return FSpaceAttri;
    case HC11TokenKind::tkString: return FStringAttri;
    case HC11TokenKind::tkSymbol: return FSymbolAttri;
    case HC11TokenKind::tkUnknown: return FIdentifierAttri;
    case HC11TokenKind::tkNull: break;
  }
  return nullptr;
}

void TSynHC11Syn::SetLine(std::string_view line, int lineNumber) {
  FLine = line;
  FLineNumber = lineNumber;
  FRun = 0;
  Next();
}

void TSynHC11Syn::Next() {
  static const TCharProcTable table;
  FTokenPos = FRun;
  (this->*table.Proc[static_cast<unsigned char>(At(FRun))])();
}

bool TSynHC11Syn::IsLineEnd(int index) const {
  const char c = At(index);
  return c == '\0' || c == '\n' || c == '\r';
}

int TSynHC11Syn::HashWord() {
  int sum = 0;
  int i = FWordStart;
  while (IsIdentChar(At(i))) sum += LetterValue(At(i++));
  FStringLen = i - FWordStart;
  return sum;
}

HC11TokenKind TSynHC11Syn::ClassifyWord() {
  FWordStart = FRun;
  const int h = HashWord();
  if (h > MaxKeywordSlot) return HC11TokenKind::tkIdentifier;
  for (std::string_view k : keywordSlots.Slot[h]) {
    if (static_cast<int>(k.size()) != FStringLen) continue;
    int i = 0;
    while (i < FStringLen && LetterValue(At(FWordStart + i)) == LetterValue(k[i])) ++i;
    if (i == FStringLen) return HC11TokenKind::tkKey;
  }
  return HC11TokenKind::tkIdentifier;
}

void TSynHC11Syn::NullProc() { FTokenID = HC11TokenKind::tkNull; }

void TSynHC11Syn::SpaceProc() {
  FTokenID = HC11TokenKind::tkSpace;
  ++FRun;
  while (true) {
    const auto c = static_cast<unsigned char>(At(FRun));
    if (c < 1 || c > 32 || c == '\n' || c == '\r') break;
    ++FRun;
  }
}

void TSynHC11Syn::LFProc() {
  FTokenID = HC11TokenKind::tkSpace;
  ++FRun;
}

void TSynHC11Syn::CRProc() {
  FTokenID = HC11TokenKind::tkSpace;
  ++FRun;
  if (At(FRun) == '\n') ++FRun;
}

void TSynHC11Syn::CommentProc() {
  FTokenID = HC11TokenKind::tkComment;
  ++FRun;
  while (!IsLineEnd(FRun)) ++FRun;
}

void TSynHC11Syn::NumberProc() {
  FTokenID = HC11TokenKind::tkNumber;
  ++FRun;
  while (At(FRun) >= '0' && At(FRun) <= '9') ++FRun;
}

void TSynHC11Syn::HexProc() {
  FTokenID = HC11TokenKind::tkNumber;
  ++FRun;
  while (true) {
    const char c = At(FRun);
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) break;
    ++FRun;
  }
}

void TSynHC11Syn::BinaryProc() {
  FTokenID = HC11TokenKind::tkNumber;
  ++FRun;
  while (At(FRun) == '0' || At(FRun) == '1') ++FRun;
}

void TSynHC11Syn::StringProc() {
  FTokenID = HC11TokenKind::tkString;
  const char q = At(FRun);
  // A run of three quotes opens the string.
  if (At(FRun + 1) == q && At(FRun + 2) == q) FRun += 2;
  do {
    if (IsLineEnd(FRun)) break;
    ++FRun;
  } while (At(FRun) != q);
  if (At(FRun) != '\0') ++FRun;
}

void TSynHC11Syn::SymbolProc() {
  FTokenID = HC11TokenKind::tkSymbol;
  ++FRun;
}

void TSynHC11Syn::IdentProc() {
  FTokenID = ClassifyWord();
  FRun += FStringLen;
  while (IsIdentChar(At(FRun))) ++FRun;
}

void TSynHC11Syn::UnknownProc() {
  FTokenID = HC11TokenKind::tkUnknown;
  const auto lead = static_cast<unsigned char>(At(FRun));
  ++FRun;
  // A UTF-8 character stays one token; it never reaches past the line's end.
  int trail = 0;
  if (lead >= 0xC2 && lead <= 0xDF)
    trail = 1;
  else if (lead >= 0xE0 && lead <= 0xEF)
    trail = 2;
  else if (lead >= 0xF0 && lead <= 0xF4)
    trail = 3;
  for (int i = 0; i < trail && (static_cast<unsigned char>(At(FRun)) & 0xC0) == 0x80; ++i) ++FRun;
}
