#include "Asm6809.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "NumberText.h"
#include "RegularFile.h"
#include "SourceFileSize.h"

namespace {

// Thrown to abandon the rest of a line.
struct TLineError {
  std::string Message;
};

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string HexWord(std::int32_t value) { return "$" + Hex4(std::uint16_t(value)); }

// The length of the well-formed UTF-8 sequence at `at`, or 0 for a byte that starts none.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) -> unsigned {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
  };
  const unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  const std::size_t length = lead < 0xC2   ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
  // The second byte's range leaves out overlong forms, surrogates and what lies past U+10FFFF.
  const unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (length == 0 || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// Source text quoted in an error. A line may be megabytes long, so the quote ends after
// MaxQuoted characters (a byte that is no UTF-8 counts as one) with an ellipsis.
constexpr std::size_t MaxQuoted = 80;
std::string Quoted(std::string_view text) {
  std::size_t end = 0;
  for (std::size_t characters = 0; end < text.size(); ++characters) {
    if (characters == MaxQuoted) return "'" + std::string(text.substr(0, end)) + "…'";
    end += std::max<std::size_t>(1, Utf8Length(text, end));
  }
  return "'" + std::string(text) + "'";
}

bool IsSymbolStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}
bool IsSymbolChar(char c) {
  return IsSymbolStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

// Calls `part` with each piece between commas outside parentheses, brackets and character
// constants, without copying the text; `part` returns false to stop.
template <class TPart>
void ForEachTopLevel(std::string_view text, TPart part) {
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {
      if (i + 1 < text.size()) ++i;
      if (i + 1 < text.size() && text[i + 1] == '\'') ++i;
      continue;
    }
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') --depth;
    if (c == ',' && depth == 0) {
      if (!part(text.substr(start, i - start))) return;
      start = i + 1;
    }
  }
  part(text.substr(start));
}

// The first pieces of a list; a list longer than `limit` gives limit + 1 of them, so that a
// huge operand costs no more than a short one.
std::vector<std::string> SplitTopLevel(std::string_view text, std::size_t limit) {
  std::vector<std::string> parts;
  ForEachTopLevel(text, [&](std::string_view piece) {
    parts.emplace_back(piece);
    return parts.size() <= limit;
  });
  return parts;
}

// The number of lines NextLine finds in `source`.
std::size_t CountLines(std::string_view source) {
  const auto breaks = std::size_t(std::count(source.begin(), source.end(), '\n'));
  return breaks + (!source.empty() && source.back() != '\n');
}

// The line at the start of `rest`, without its line break; `rest` moves past it.
std::string_view NextLine(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

enum class TKind { Inherent, General, Stack, Transfer, Branch, LongBranch };

}  // namespace

struct TOpcodeInfo {
  TKind Kind;
  // -1 where the instruction lacks the mode; a value above $FF carries the page prefix.
  int Imm = -1, Dir = -1, Idx = -1, Ext = -1;
  int ImmSize = 1;
  // Inherent, stack, transfer and branch opcodes; stack: true for the U stack.
  int Opcode = -1;
  bool UStack = false;
};

namespace {

TOpcodeInfo Inherent(int op) { return {TKind::Inherent, -1, -1, -1, -1, 1, op}; }
// Accumulator and register instructions: immediate, direct, indexed, extended at $10 steps.
TOpcodeInfo Register(int base, int size) {
  return {TKind::General, base, base + 0x10, base + 0x20, base + 0x30, size};
}
TOpcodeInfo Store(int base) {
  return {TKind::General, -1, base + 0x10, base + 0x20, base + 0x30, 1};
}
// Read-modify-write on memory: direct $0x, indexed $6x, extended $7x.
TOpcodeInfo Memory(int op) { return {TKind::General, -1, op, 0x60 + op, 0x70 + op, 1}; }
TOpcodeInfo ImmediateOnly(int op) { return {TKind::General, op, -1, -1, -1, 1}; }
TOpcodeInfo IndexedOnly(int op) { return {TKind::General, -1, -1, op, -1, 1}; }
TOpcodeInfo Stack(int op, bool u) { return {TKind::Stack, -1, -1, -1, -1, 1, op, u}; }
TOpcodeInfo Transfer(int op) { return {TKind::Transfer, -1, -1, -1, -1, 1, op}; }
TOpcodeInfo Branch(int op) { return {TKind::Branch, -1, -1, -1, -1, 1, op}; }
TOpcodeInfo LongBranch(int op) { return {TKind::LongBranch, -1, -1, -1, -1, 1, op}; }

const std::unordered_map<std::string, TOpcodeInfo>& OpcodeTable() {
  static const std::unordered_map<std::string, TOpcodeInfo> table = [] {
    std::unordered_map<std::string, TOpcodeInfo> t;
    const std::pair<const char*, int> accumulator[] = {
        {"SUB", 0x80}, {"CMP", 0x81}, {"SBC", 0x82}, {"AND", 0x84}, {"BIT", 0x85},
        {"LD", 0x86},  {"EOR", 0x88}, {"ADC", 0x89}, {"OR", 0x8A},  {"ADD", 0x8B}};
    for (auto [name, base] : accumulator) {
      t[std::string(name) + "A"] = Register(base, 1);
      t[std::string(name) + "B"] = Register(base + 0x40, 1);
    }
    t["STA"] = Store(0x87);
    t["STB"] = Store(0xC7);
    const std::pair<const char*, int> word[] = {
        {"SUBD", 0x83},  {"ADDD", 0xC3},  {"CMPX", 0x8C},   {"LDX", 0x8E},
        {"LDD", 0xCC},   {"LDU", 0xCE},   {"CMPD", 0x1083}, {"CMPY", 0x108C},
        {"LDY", 0x108E}, {"LDS", 0x10CE}, {"CMPU", 0x1183}, {"CMPS", 0x118C}};
    for (auto [name, base] : word) t[name] = Register(base, 2);
    const std::pair<const char*, int> wordStore[] = {{"STX", 0x8F},   {"STD", 0xCD},
                                                     {"STU", 0xCF},   {"STY", 0x108F},
                                                     {"STS", 0x10CF}, {"JSR", 0x8D}};
    for (auto [name, base] : wordStore) t[name] = Store(base);
    const std::pair<const char*, int> memory[] = {
        {"NEG", 0x0}, {"COM", 0x3}, {"LSR", 0x4}, {"ROR", 0x6}, {"ASR", 0x7}, {"ASL", 0x8},
        {"LSL", 0x8}, {"ROL", 0x9}, {"DEC", 0xA}, {"INC", 0xC}, {"TST", 0xD}, {"CLR", 0xF}};
    for (auto [name, op] : memory) {
      t[name] = Memory(op);
      t[std::string(name) + "A"] = Inherent(0x40 + op);
      t[std::string(name) + "B"] = Inherent(0x50 + op);
    }
    t["JMP"] = Memory(0xE);
    const std::pair<const char*, int> inherent[] = {
        {"NOP", 0x12}, {"SYNC", 0x13}, {"DAA", 0x19},    {"SEX", 0x1D},
        {"RTS", 0x39}, {"ABX", 0x3A},  {"RTI", 0x3B},    {"MUL", 0x3D},
        {"SWI", 0x3F}, {"SWI1", 0x3F}, {"SWI2", 0x103F}, {"SWI3", 0x113F}};
    for (auto [name, op] : inherent) t[name] = Inherent(op);
    const char* conditions[] = {"RA", "RN", "HI", "LS", "CC", "CS", "NE", "EQ",
                                "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"};
    for (int i = 0; i < 16; ++i) {
      t[std::string("B") + conditions[i]] = Branch(0x20 + i);
      t[std::string("LB") + conditions[i]] = LongBranch(0x1020 + i);
    }
    // After the loop: LBRA is $16, not a page-2 branch.
    const std::pair<const char*, TOpcodeInfo> others[] = {
        {"ORCC", ImmediateOnly(0x1A)}, {"ANDCC", ImmediateOnly(0x1C)},
        {"CWAI", ImmediateOnly(0x3C)}, {"LEAX", IndexedOnly(0x30)},
        {"LEAY", IndexedOnly(0x31)},   {"LEAS", IndexedOnly(0x32)},
        {"LEAU", IndexedOnly(0x33)},   {"PSHS", Stack(0x34, false)},
        {"PULS", Stack(0x35, false)},  {"PSHU", Stack(0x36, true)},
        {"PULU", Stack(0x37, true)},   {"EXG", Transfer(0x1E)},
        {"TFR", Transfer(0x1F)},       {"BHS", Branch(0x24)},
        {"BLO", Branch(0x25)},         {"LBHS", LongBranch(0x1024)},
        {"LBLO", LongBranch(0x1025)},  {"LBRA", LongBranch(0x16)},
        {"BSR", Branch(0x8D)},         {"LBSR", LongBranch(0x17)}};
    for (const auto& [name, info] : others) t[name] = info;
    return t;
  }();
  return table;
}

// Register numbers of TFR and EXG; 8 and above are the 8-bit registers.
int TransferCode(const std::string& name) {
  static const std::unordered_map<std::string, int> codes = {
      {"D", 0},  {"X", 1}, {"Y", 2}, {"U", 3},   {"S", 4},
      {"PC", 5}, {"A", 8}, {"B", 9}, {"CC", 10}, {"DP", 11}};
  auto it = codes.find(Upper(name));
  return it == codes.end() ? -1 : it->second;
}

}  // namespace

struct TAsm6809::TLine {
  std::string Label, Op, Operand;
};

std::string TAsm6809::TError::Text() const {
  // Control bytes of the source, C1 controls and bytes that are no UTF-8 are shown as escapes,
  // so an error stays one readable line that cannot steer the terminal.
  const std::string place = Line > 0 ? File + ":" + std::to_string(Line) : File;
  const std::string raw = place + ": " + Message;
  std::string text;
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t length = Utf8Length(raw, i);
    const auto byte = static_cast<unsigned char>(raw[i]);
    const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(raw[i + 1]) < 0xA0;
    const bool control = length == 0 || c1 || (length == 1 && (byte < 0x20 || byte == 0x7F));
    if (!control) {
      text.append(raw, i, length);
      i += length;
      continue;
    }
    static const char names[] = {'0', 0, 0, 0, 0, 0, 0, 0, 0, 't', 'n', 0, 0, 'r'};
    char escape[8];
    if (byte < sizeof names && names[byte])
      std::snprintf(escape, sizeof escape, "\\%c", names[byte]);
    else
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    text += escape;
    ++i;
  }
  return text;
}

std::string TAsm6809::ErrorText() const {
  std::string text;
  for (const TError& e : FErrors) text += e.Text() + "\n";
  return text;
}

// Recursive descent over | & + - * / with the usual precedence. Values are 32-bit; a result
// that does not fit is an error, never a wrap.
class TAsm6809::TExprParser {
 public:
  TExprParser(TAsm6809& owner, const std::string& text) : FOwner(owner), FText(text) {}

  TValue Parse() {
    if (FText.empty()) FOwner.Error("expression missing");
    TValue v = Or();
    if (FPos != FText.size())
      FOwner.Error("unexpected " + Quoted(std::string_view(FText).substr(FPos)) + " in expression");
    return v;
  }

 private:
  // Deep enough for any real source, shallow enough for the stack.
  static constexpr int MaxDepth = 256;

  TValue Combine(const TValue& a, const TValue& b, std::int64_t value) {
    return {Checked(value), a.Known && b.Known, a.Forward || b.Forward};
  }
  std::int32_t Checked(std::int64_t value) {
    if (value < INT32_MIN || value > INT32_MAX) FOwner.Error("value out of range in expression");
    return std::int32_t(value);
  }
  // Counts the nesting of unary operators and parentheses while it lives.
  struct TNesting {
    explicit TNesting(TExprParser& parser) : Parser(parser) {
      if (++Parser.FDepth > MaxDepth) Parser.FOwner.Error("expression nested too deeply");
    }
    ~TNesting() { --Parser.FDepth; }
    TExprParser& Parser;
  };
  bool Accept(char c) {
    if (FPos < FText.size() && FText[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }
  TValue Or() {
    TValue v = And();
    while (Accept('|')) {
      TValue r = And();
      v = Combine(v, r, v.Value | r.Value);
    }
    return v;
  }
  TValue And() {
    TValue v = Sum();
    while (Accept('&')) {
      TValue r = Sum();
      v = Combine(v, r, v.Value & r.Value);
    }
    return v;
  }
  TValue Sum() {
    TValue v = Product();
    for (;;) {
      if (Accept('+')) {
        TValue r = Product();
        v = Combine(v, r, std::int64_t(v.Value) + r.Value);
      } else if (Accept('-')) {
        TValue r = Product();
        v = Combine(v, r, std::int64_t(v.Value) - r.Value);
      } else {
        return v;
      }
    }
  }
  TValue Product() {
    TValue v = Unary();
    for (;;) {
      if (Accept('*')) {
        TValue r = Unary();
        v = Combine(v, r, std::int64_t(v.Value) * r.Value);
      } else if (Accept('/')) {
        TValue r = Unary();
        if (r.Known && r.Value == 0) FOwner.Error("division by zero");
        v = Combine(v, r, r.Value == 0 ? 0 : std::int64_t(v.Value) / r.Value);
      } else {
        return v;
      }
    }
  }
  TValue Unary() {
    const TNesting nesting(*this);
    if (Accept('-')) {
      TValue v = Unary();
      v.Value = Checked(-std::int64_t(v.Value));
      return v;
    }
    if (Accept('+')) return Unary();
    return Primary();
  }
  TValue Primary() {
    if (FPos >= FText.size()) FOwner.Error("expression ends too early");
    char c = FText[FPos];
    if (Accept('(')) {
      TValue v = Or();
      if (!Accept(')')) FOwner.Error("')' missing");
      return v;
    }
    if (Accept('*')) return {FOwner.FLineStart, true, false};
    if (Accept('\'')) {
      if (FPos >= FText.size()) FOwner.Error("character missing after '");
      TValue v{static_cast<unsigned char>(FText[FPos++]), true, false};
      Accept('\'');
      return v;
    }
    if (c == '$') return Number(16, ++FPos);
    if (c == '%') return Number(2, ++FPos);
    if (std::isdigit(static_cast<unsigned char>(c))) return Number(10, FPos);
    if (IsSymbolStart(c)) {
      std::size_t start = FPos;
      while (FPos < FText.size() && IsSymbolChar(FText[FPos])) ++FPos;
      return FOwner.LookUp(FText.substr(start, FPos - start));
    }
    const std::size_t length = std::max<std::size_t>(1, Utf8Length(FText, FPos));
    FOwner.Error("unexpected " + Quoted(std::string_view(FText).substr(FPos, length)) +
                 " in expression");
    return {};
  }
  TValue Number(int base, std::size_t start) {
    std::int64_t value = 0;
    FPos = start;
    while (FPos < FText.size()) {
      char c = char(std::toupper(static_cast<unsigned char>(FText[FPos])));
      int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                              : 99;
      if (digit >= base) break;
      value = value * base + digit;
      if (value > 0xFFFFFFFFLL) FOwner.Error("number too large");
      ++FPos;
    }
    if (FPos == start) FOwner.Error("digits missing in number");
    if (FPos < FText.size() && IsSymbolChar(FText[FPos]))
      FOwner.Error("bad digit '" + FText.substr(FPos, 1) + "' in number");
    return {std::int32_t(value), true, false};
  }

  TAsm6809& FOwner;
  const std::string& FText;
  std::size_t FPos = 0;
  int FDepth = 0;
};

bool TAsm6809::AssembleFile(const std::string& path) {
  // Reserved at the file's size, the text is held once, as a source the editor could open.
  std::string text;
  const TFileResult read = ReadRegularFile(path, text, MaxSourceFileSize);
  if (!read.IsOk()) {
    FErrors.assign(1, {path, 0, EnglishFileReason(read)});
    return false;
  }
  return Assemble(text, path);
}

bool TAsm6809::Assemble(const std::string& source, const std::string& fileName) {
  FFile = fileName;
  // A first pass that stopped early leaves the symbols of the lines after it undefined: when
  // pass 2 misses one, the first pass goes over the whole source after all.
  for (const bool mayStop : {true, false}) {
    FErrors.clear();
    FSymbols.clear();
    FPass1MayStop = mayStop;
    RunPass(1, source);
    RunPass(2, source);
    if (!FPass1Stopped || !FUndefinedSeen) break;
  }
  return FErrors.empty();
}

void TAsm6809::RunPass(int pass, std::string_view source) {
  FPass = pass;
  FLineNumber = 0;
  FPC = 0;
  FDirectPage = 0;
  FStart = -1;
  FEnded = false;
  FStopped = false;
  FPass1Failures = 0;
  FUndefinedSeen = false;
  FListing.clear();
  FMemory.fill(-1);
  for (auto& [name, symbol] : FSymbols) symbol.DefinedThisPass = false;
  // Lines are views into the source, found anew in each pass: a huge line is held once, and
  // a source of many short lines costs no table of them.
  if (pass == 1) FLineEnds.assign(CountLines(source), 0);
  std::string_view rest = source;
  for (std::size_t i = 0; !rest.empty() && !FEnded && !FStopped; ++i) {
    FLineNumber = int(i) + 1;
    FStatement = int(i);
    FLineStart = FPC;
    FLineBytes.clear();
    const std::string_view text = NextLine(rest);
    TLine parsed;
    std::size_t pos = 0;
    auto skipBlanks = [&] {
      while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    };
    bool comment = text.empty() || text[0] == '*' || text[0] == ';';
    if (!comment) {
      if (text[0] != ' ' && text[0] != '\t') {
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t' && text[pos] != ':')
          ++pos;
        parsed.Label = text.substr(0, pos);
        if (pos < text.size() && text[pos] == ':') ++pos;
      }
      skipBlanks();
      std::size_t opStart = pos;
      while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t' && text[pos] != ';') ++pos;
      parsed.Op = Upper(std::string(text.substr(opStart, pos - opStart)));
      // An indented '*' starts a comment as well.
      if (!parsed.Op.empty() && parsed.Op[0] == '*') {
        parsed.Op.clear();
        pos = text.size();
      }
      skipBlanks();
      std::size_t operandStart = pos;
      if (parsed.Op == "FCC" && pos < text.size()) {
        std::size_t close = text.find(text[pos], pos + 1);
        pos = close == std::string::npos ? text.size() : close + 1;
      } else if (pos < text.size() && text[pos] != ';') {
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t' && text[pos] != ';') {
          // A character constant may be a blank, with or without its closing quote.
          if (text[pos] == '\'' && pos + 1 < text.size()) {
            ++pos;
            if (pos + 1 < text.size() && text[pos + 1] == '\'') ++pos;
          }
          ++pos;
        }
      }
      parsed.Operand = text.substr(operandStart, pos - operandStart);
    }
    try {
      if (!comment) Statement(parsed);
    } catch (const TLineError& e) {
      if (FPass == 2) AddError(e.Message);
      // Keep the addresses of pass 1 so one error does not shift every later label.
      if (FPass == 2) FPC = FLineEnds[i];
      // A line that fails in pass 1 fails again in pass 2, which knows at least as much: once
      // more lines have failed than pass 2 lets pass, pass 2 stops by this line, and the rest
      // of a hopeless source is not worth a first pass.
      if (FPass == 1 && ++FPass1Failures > MaxErrors && FPass1MayStop) FStopped = true;
    }
    if (FPass == 1) FLineEnds[i] = FPC;
    if (FPass == 2 && FKeepListing) {
      std::string bytes;
      for (std::size_t b = 0; b < FLineBytes.size() && b < 5; ++b)
        bytes += Hex2(FLineBytes[b]) + " ";
      bytes.resize(16, ' ');
      FListing += Hex4(std::uint16_t(FLineStart)) + "  " + bytes;
      FListing += text;
      FListing += '\n';
    }
  }
  if (pass == 1) FPass1Stopped = FStopped;
}

void TAsm6809::Statement(const TLine& line) {
  const std::string& op = line.Op;
  if (op == "EQU" || op == "=") {
    if (line.Label.empty()) Error("EQU needs a label");
    TValue v = Evaluate(line.Operand);
    if (v.Known) DefineLabel(line.Label, v.Value);
    return;
  }
  if (op == "ORG") {
    TValue v = Evaluate(line.Operand);
    if (!v.Known || v.Forward) Error("ORG needs a value defined above it");
    if (v.Value < 0 || v.Value > 0xFFFF) Error("ORG address out of range");
    FPC = FLineStart = v.Value;
    if (!line.Label.empty()) DefineLabel(line.Label, FPC);
    return;
  }
  if (!line.Label.empty()) DefineLabel(line.Label, FPC);
  if (op.empty()) return;
  if (op == "FCB" || op == "FDB" || op == "FCC" || op == "RMB" || op == "SETDP" || op == "END") {
    Directive(op, line);
    return;
  }
  if (!Instruction(op, line.Operand)) Error("unknown instruction " + Quoted(op));
}

void TAsm6809::Directive(const std::string& op, const TLine& line) {
  if (op == "FCB" || op == "FDB") {
    ForEachTopLevel(line.Operand, [&](std::string_view item) {
      TValue v = Evaluate(std::string(item));
      if (op == "FCB") {
        if (v.Known && (v.Value < -128 || v.Value > 255)) Report("FCB value out of range");
        Emit(std::uint8_t(v.Value));
      } else {
        if (v.Known && (v.Value < -32768 || v.Value > 65535)) Report("FDB value out of range");
        EmitWord(std::uint16_t(v.Value));
      }
      return true;
    });
  } else if (op == "FCC") {
    const std::string& s = line.Operand;
    if (s.size() < 2 || s.back() != s.front())
      Error("FCC needs a string between two equal delimiters");
    for (std::size_t i = 1; i + 1 < s.size(); ++i) Emit(std::uint8_t(s[i]));
  } else if (op == "RMB") {
    TValue v = Evaluate(line.Operand);
    if (!v.Known || v.Forward) Error("RMB needs a count defined above it");
    if (v.Value < 0 || std::int64_t(FPC) + v.Value > 0x10000) Error("RMB count out of range");
    FPC += v.Value;
  } else if (op == "SETDP") {
    TValue v = Evaluate(line.Operand);
    if (!v.Known || v.Forward) Error("SETDP needs a value defined above it");
    if (v.Value < 0 || v.Value > 255) Error("SETDP value out of range");
    FDirectPage = v.Value;
  } else if (op == "END") {
    if (!line.Operand.empty()) {
      TValue v = Evaluate(line.Operand);
      if (!IsAddress(v)) Error("END address out of range");
      FStart = v.Value;
    }
    FEnded = true;
  }
}

bool TAsm6809::Instruction(const std::string& op, const std::string& operand) {
  const auto& table = OpcodeTable();
  auto it = table.find(op);
  if (it == table.end()) return false;
  const TOpcodeInfo& info = it->second;
  auto emitOpcode = [this](int code) {
    if (code > 0xFF) Emit(std::uint8_t(code >> 8));
    Emit(std::uint8_t(code));
  };
  switch (info.Kind) {
    case TKind::Inherent:
      // Motorola style: whatever follows an inherent instruction is a comment.
      emitOpcode(info.Opcode);
      break;
    case TKind::General: GeneralOperand(info, operand); break;
    case TKind::Stack: {
      if (operand.empty()) Error("register list missing");
      static const std::unordered_map<std::string, int> bits = {
          {"CC", 0x01}, {"A", 0x02}, {"B", 0x04}, {"D", 0x06}, {"DP", 0x08},
          {"X", 0x10},  {"Y", 0x20}, {"U", 0x40}, {"S", 0x40}, {"PC", 0x80}};
      int postbyte = 0;
      // A repeated or unknown register ends the line, so no list runs past nine names.
      ForEachTopLevel(operand, [&](std::string_view name) {
        std::string reg = Upper(std::string(name));
        auto bit = bits.find(reg);
        if (bit == bits.end()) Error(Quoted(name) + " is no register of a stack list");
        if (reg == (info.UStack ? "U" : "S")) Error("'" + op + "' cannot stack " + reg + " itself");
        if (postbyte & bit->second) Error("register " + reg + " listed twice");
        postbyte |= bit->second;
        return true;
      });
      emitOpcode(info.Opcode);
      Emit(std::uint8_t(postbyte));
      break;
    }
    case TKind::Transfer: {
      std::vector<std::string> regs = SplitTopLevel(operand, 2);
      if (regs.size() != 2) Error("'" + op + "' needs two registers");
      int from = TransferCode(regs[0]), to = TransferCode(regs[1]);
      if (from < 0) Error(Quoted(regs[0]) + " is no register");
      if (to < 0) Error(Quoted(regs[1]) + " is no register");
      if ((from >= 8) != (to >= 8)) Error("registers of different size");
      emitOpcode(info.Opcode);
      Emit(std::uint8_t(from << 4 | to));
      break;
    }
    case TKind::Branch:
    case TKind::LongBranch: {
      emitOpcode(info.Opcode);
      TValue target = Evaluate(operand);
      bool isShort = info.Kind == TKind::Branch;
      const std::int64_t next = FPC + (isShort ? 1 : 2);
      const std::int64_t offset = target.Value - next;
      if (isShort) {
        if (target.Known && (offset < -128 || offset > 127))
          Report("branch out of range (" + std::to_string(offset) + " bytes)");
        Emit(std::uint8_t(offset));
      } else {
        // Any offset reaches the whole memory, so only the target itself can be wrong.
        if (!IsAddress(target)) Report("branch target out of range");
        EmitWord(std::uint16_t(offset));
      }
      break;
    }
  }
  return true;
}

void TAsm6809::GeneralOperand(const TOpcodeInfo& info, const std::string& operand) {
  auto emitOpcode = [this](int code) {
    if (code > 0xFF) Emit(std::uint8_t(code >> 8));
    Emit(std::uint8_t(code));
  };
  if (operand.empty()) Error("operand missing");
  if (operand[0] == '#') {
    if (info.Imm < 0) Error("immediate operand not allowed here");
    TValue v = Evaluate(operand.substr(1));
    emitOpcode(info.Imm);
    if (info.ImmSize == 1) {
      if (v.Known && (v.Value < -128 || v.Value > 255)) Report("immediate value out of range");
      Emit(std::uint8_t(v.Value));
    } else {
      if (v.Known && (v.Value < -32768 || v.Value > 65535)) Report("immediate value out of range");
      EmitWord(std::uint16_t(v.Value));
    }
    return;
  }
  bool indexed = operand[0] == '[' || SplitTopLevel(operand, 1).size() > 1;
  if (indexed) {
    if (info.Idx < 0) Error("indexed operand not allowed here");
    emitOpcode(info.Idx);
    Indexed(operand);
    return;
  }
  char force = (operand[0] == '<' || operand[0] == '>') ? operand[0] : 0;
  TValue v = Evaluate(force ? operand.substr(1) : operand);
  if (v.Known && (v.Value < -32768 || v.Value > 0xFFFF)) Error("address out of range");
  std::uint16_t address = std::uint16_t(v.Value);
  bool direct =
      force == '<' || (!force && v.Small() && (address >> 8) == FDirectPage && info.Dir >= 0);
  if (direct) {
    if (info.Dir < 0) Error("direct operand not allowed here");
    if (v.Known && (address >> 8) != FDirectPage)
      Report("address " + HexWord(address) + " is not in the direct page");
    emitOpcode(info.Dir);
    Emit(std::uint8_t(address));
  } else {
    if (info.Ext < 0)
      Error(info.Idx >= 0 && info.Dir < 0 ? "indexed operand required"
                                          : "extended operand not allowed here");
    emitOpcode(info.Ext);
    EmitWord(address);
  }
}

void TAsm6809::Indexed(const std::string& operand) {
  std::string inner = operand;
  std::uint8_t indirect = 0;
  if (operand[0] == '[') {
    if (operand.size() < 2 || operand.back() != ']') Error("']' missing");
    inner = operand.substr(1, operand.size() - 2);
    indirect = 0x10;
  }
  std::vector<std::string> parts = SplitTopLevel(inner, 2);
  if (parts.size() == 1) {
    // Extended indirect.
    std::string text = parts[0];
    if (!text.empty() && text[0] == '>') text.erase(0, 1);
    TValue v = Evaluate(text);
    if (v.Known && (v.Value < -32768 || v.Value > 0xFFFF)) Error("address out of range");
    Emit(0x9F);
    EmitWord(std::uint16_t(v.Value));
    return;
  }
  if (parts.size() != 2) Error("bad indexed operand");
  std::string offset = parts[0];
  std::string reg = Upper(parts[1]);
  int decrement = 0, increment = 0;
  while (!reg.empty() && reg.front() == '-') reg.erase(0, 1), ++decrement;
  while (!reg.empty() && reg.back() == '+') reg.pop_back(), ++increment;
  static const std::unordered_map<std::string, int> bases = {
      {"X", 0x00}, {"Y", 0x20}, {"U", 0x40}, {"S", 0x60}};
  if (reg == "PCR" || reg == "PC") {
    if (increment || decrement) Error("PC cannot be incremented or decremented");
    if (offset.empty()) Error("offset missing before ," + reg);
    char force = (offset[0] == '<' || offset[0] == '>') ? offset[0] : 0;
    TValue v = Evaluate(force ? offset.substr(1) : offset);
    if (v.Known && (v.Value < -32768 || v.Value > 0xFFFF)) Error("offset out of range");
    bool relative = reg == "PCR";
    std::int32_t short8 = relative ? v.Value - (FPC + 2) : v.Value;
    bool small = force == '<' || (!force && v.Small() && short8 >= -128 && short8 <= 127);
    if (small) {
      if (v.Known && (short8 < -128 || short8 > 127)) Report("offset out of 8-bit range");
      Emit(0x8C | indirect);
      Emit(std::uint8_t(short8));
    } else {
      Emit(0x8D | indirect);
      EmitWord(std::uint16_t(relative ? v.Value - (FPC + 2) : v.Value));
    }
    return;
  }
  auto base = bases.find(reg);
  if (base == bases.end()) Error(Quoted(parts[1]) + " is no index register");
  std::uint8_t r = std::uint8_t(base->second);
  if (increment || decrement) {
    if (!offset.empty()) Error("auto increment or decrement takes no offset");
    if ((increment && decrement) || increment > 2 || decrement > 2) Error("bad indexed operand");
    if (indirect && (increment == 1 || decrement == 1)) Error("indirect mode needs ++ or --");
    static const std::uint8_t codes[] = {0, 0x80, 0x81};
    Emit(std::uint8_t(increment ? codes[increment] : codes[decrement] + 2) | r | indirect);
    return;
  }
  std::string accumulator = Upper(offset);
  if (offset.empty()) {
    Emit(0x84 | r | indirect);
    return;
  }
  if (accumulator == "A" || accumulator == "B" || accumulator == "D") {
    Emit(std::uint8_t(accumulator == "A" ? 0x86 : accumulator == "B" ? 0x85 : 0x8B) | r | indirect);
    return;
  }
  char force = (offset[0] == '<' || offset[0] == '>') ? offset[0] : 0;
  TValue v = Evaluate(force ? offset.substr(1) : offset);
  if (v.Known && (v.Value < -32768 || v.Value > 0xFFFF)) Error("offset out of range");
  std::int32_t n = v.Value;
  if (force == '<' || (!force && v.Small() && n >= -128 && n <= 127)) {
    if (v.Known && (n < -128 || n > 127)) Report("offset out of 8-bit range");
    if (!force && n == 0 && !indirect) {
      Emit(0x84 | r);
    } else if (!force && n >= -16 && n <= 15 && !indirect) {
      Emit(r | std::uint8_t(n & 0x1F));
    } else {
      Emit(0x88 | r | indirect);
      Emit(std::uint8_t(n));
    }
  } else {
    Emit(0x89 | r | indirect);
    EmitWord(std::uint16_t(n));
  }
}

void TAsm6809::DefineLabel(const std::string& name, std::int32_t value) {
  if (!IsSymbolStart(name[0]) || !std::all_of(name.begin(), name.end(), IsSymbolChar))
    Error("bad label " + Quoted(name));
  TSymbol& symbol = FSymbols[name];
  if (symbol.DefinedThisPass) Error(Quoted(name) + " is defined twice");
  if (FPass == 1) {
    symbol.Pass1Statement = FStatement;
  } else if (symbol.Defined && symbol.Value != value) {
    Error(Quoted(name) + " changed its value between the passes");
  }
  symbol.Value = value;
  symbol.Defined = true;
  symbol.DefinedThisPass = true;
}

TAsm6809::TValue TAsm6809::LookUp(const std::string& name) {
  auto it = FSymbols.find(name);
  if (FPass == 1) {
    if (it == FSymbols.end() || !it->second.DefinedThisPass) return {0, false, false};
    return {it->second.Value, true, false};
  }
  if (it == FSymbols.end() || !it->second.Defined) {
    FUndefinedSeen = true;
    Error("undefined symbol " + Quoted(name));
  }
  const TSymbol& symbol = it->second;
  return {symbol.Value, true, symbol.Pass1Statement < 0 || symbol.Pass1Statement > FStatement};
}

bool TAsm6809::IsAddress(const TValue& v) {
  return !v.Known || (v.Value >= 0 && v.Value <= 0xFFFF);
}

TAsm6809::TValue TAsm6809::Evaluate(const std::string& text) {
  return TExprParser(*this, text).Parse();
}

void TAsm6809::Emit(std::uint8_t byte) {
  if (FPC < 0 || FPC > 0xFFFF) Error("code runs beyond $FFFF");
  if (FPass == 2) {
    if (FMemory[FPC] >= 0) Error("code at " + HexWord(FPC) + " overlaps earlier code");
    FMemory[FPC] = byte;
    FLineBytes.push_back(byte);
  }
  ++FPC;
}

void TAsm6809::EmitWord(std::uint16_t word) {
  Emit(std::uint8_t(word >> 8));
  Emit(std::uint8_t(word));
}

void TAsm6809::Error(const std::string& message) { throw TLineError{message}; }

void TAsm6809::Report(const std::string& message) {
  if (FPass == 2) AddError(message);
}

void TAsm6809::AddError(const std::string& message) {
  if (FStopped) return;
  if (FErrors.size() < MaxErrors) {
    FErrors.push_back({FFile, FLineNumber, message});
    return;
  }
  FErrors.push_back(
      {FFile, FLineNumber, "more than " + std::to_string(MaxErrors) + " errors, assembly stopped"});
  FStopped = true;
}

std::vector<std::uint8_t> TAsm6809::Image(std::uint16_t first, std::uint16_t last,
                                          std::uint8_t fill) const {
  std::vector<std::uint8_t> image;
  for (std::uint32_t a = first; a <= last; ++a) image.push_back(GetByte(std::uint16_t(a), fill));
  return image;
}

bool TAsm6809::UsedRange(std::uint16_t& first, std::uint16_t& last) const {
  bool any = false;
  for (std::uint32_t a = 0; a < 65536; ++a)
    if (FMemory[a] >= 0) {
      if (!any) first = std::uint16_t(a);
      last = std::uint16_t(a);
      any = true;
    }
  return any;
}

bool TAsm6809::GetSymbol(const std::string& name, std::uint16_t& value) const {
  auto it = FSymbols.find(name);
  if (it == FSymbols.end() || !it->second.Defined) return false;
  value = std::uint16_t(it->second.Value);
  return true;
}

std::string CppImageSource(const std::vector<std::uint8_t>& image, const std::string& name,
                           const std::string& header) {
  std::string text = "// Generated by asm6809; do not edit.\n";
  if (!header.empty()) text += "#include \"" + header + "\"\n";
  text += "#include <array>\n#include <cstdint>\n\nconst std::array<std::uint8_t, " +
          std::to_string(image.size()) + "> " + name + " = {\n";
  for (std::size_t i = 0; i < image.size(); ++i) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X,", image[i]);
    text += (i % 16 == 0 ? "    " : " ") + std::string(hex);
    if (i % 16 == 15 || i + 1 == image.size()) text += "\n";
  }
  text += "};\n";
  return text;
}
