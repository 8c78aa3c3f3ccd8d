#include "Disassembler.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "AddrDecoder.h"

namespace {

using D = TDisassembler;
using E = TDisasmEntry;

// A signed offset as sign and magnitude within its width (8 or 16 bits).
struct TOffset {
  const char* Sign;
  unsigned Magnitude;
};
TOffset Offset(unsigned value, unsigned bits) {
  const unsigned range = 1u << bits;
  if (value & (range >> 1)) return {"-", (range - value) % range};
  return {"+", value};
}

unsigned Word(D* d, std::int32_t address) {
  return d->ReadByte(address) * 256u + d->ReadByte(address + 1);
}

std::int32_t DisasmIllegal(D* d, const E* e, std::uint8_t op, const char* pad, std::int32_t) {
  d->Append("%.2X          %s%s", op, pad, e->Mnemonic);
  return e->Length;
}
constexpr TDisasmFormatter DisasmInherent = DisasmIllegal;

std::int32_t DisasmDirect(D* d, const E* e, std::uint8_t op, const char* pad, std::int32_t a) {
  const unsigned b1 = d->ReadByte(a + 1);
  d->Append("%.2X %.2X       %s%s <$%.2X", op, b1, pad, e->Mnemonic, b1);
  return e->Length;
}

std::int32_t DisasmImmediate8(D* d, const E* e, std::uint8_t op, const char* pad, std::int32_t a) {
  const unsigned b1 = d->ReadByte(a + 1);
  d->Append("%.2X %.2X       %s%s #$%.2X", op, b1, pad, e->Mnemonic, b1);
  return e->Length;
}

std::int32_t DisasmImmediate16(D* d, const E* e, std::uint8_t op, const char* pad, std::int32_t a) {
  d->Append("%.2X %.2X %.2X    %s%s #$%.4X", op, d->ReadByte(a + 1), d->ReadByte(a + 2), pad,
            e->Mnemonic, Word(d, a + 1));
  return e->Length;
}

std::int32_t DisasmExtended(D* d, const E* e, std::uint8_t op, const char* pad, std::int32_t a) {
  d->Append("%.2X %.2X %.2X    %s%s $%.4X", op, d->ReadByte(a + 1), d->ReadByte(a + 2), pad,
            e->Mnemonic, Word(d, a + 1));
  return e->Length;
}

std::int32_t DisasmRelative8(D* d, const E* e, std::uint8_t op, const char* pad, std::int32_t a) {
  const unsigned b1 = d->ReadByte(a + 1);
  const TOffset o = Offset(b1, 8);
  const unsigned target = unsigned(a + 2 + std::int8_t(b1)) & 0xFFFF;
  d->Append("%.2X %.2X       %s%s %s%u; $%.4X", op, b1, pad, e->Mnemonic, o.Sign, o.Magnitude,
            target);
  return e->Length;
}

std::int32_t DisasmRelative16(D* d, const E* e, std::uint8_t op, const char* pad, std::int32_t a) {
  const unsigned w = Word(d, a + 1);
  const TOffset o = Offset(w, 16);
  const unsigned target = unsigned(a + 3 + std::int16_t(w)) & 0xFFFF;
  d->Append("%.2X %.2X %.2X    %s%s %s%u; $%.4X", op, d->ReadByte(a + 1), d->ReadByte(a + 2), pad,
            e->Mnemonic, o.Sign, o.Magnitude, target);
  return e->Length;
}

const char* RegisterName(unsigned code) {
  static const char* const names[16] = {"D", "X", "Y",  "U",  "S",  "PC", "??", "??",
                                        "A", "B", "CC", "DP", "??", "??", "??", "??"};
  return names[code & 15];
}

std::int32_t DisasmRegisterPair(D* d, const E* e, std::uint8_t op, const char* pad,
                                std::int32_t a) {
  const unsigned b1 = d->ReadByte(a + 1);
  d->Append("%.2X %.2X       %s%s %s,%s", op, b1, pad, e->Mnemonic, RegisterName(b1 >> 4),
            RegisterName(b1));
  return e->Length;
}

// Bit 6 names the other stack pointer.
std::int32_t PushPull(D* d, const E* e, std::uint8_t op, const char* pad, std::int32_t a,
                      const char* bit6) {
  const unsigned b1 = d->ReadByte(a + 1);
  d->Append("%.2X %.2X       %s%s ", op, b1, pad, e->Mnemonic);
  const char* const names[8] = {"PC,", bit6, "Y,", "X,", "DP,", "B,", "A,", "CC,"};
  for (unsigned bit = 0; bit < 8; ++bit)
    if (b1 & (0x80u >> bit)) d->Line += names[bit];
  return e->Length;
}
std::int32_t DisasmPushPullS(D* d, const E* e, std::uint8_t op, const char* pad, std::int32_t a) {
  return PushPull(d, e, op, pad, a, "U,");
}
std::int32_t DisasmPushPullU(D* d, const E* e, std::uint8_t op, const char* pad, std::int32_t a) {
  return PushPull(d, e, op, pad, a, "S,");
}

const char* IndexRegisterName(unsigned postbyte) {
  static const char* const names[4] = {"X", "Y", "U", "S"};
  return names[(postbyte >> 5) & 3];
}

std::int32_t DisasmIndexed(D* d, const E* e, std::uint8_t op, const char* pad, std::int32_t a) {
  const unsigned p = d->ReadByte(a + 1);
  const char* r = IndexRegisterName(p);
  const char* m = e->Mnemonic;
  if (!(p & 0x80)) {
    const TOffset o = Offset(p & 0x1F, 5);
    d->Append("%.2X %.2X       %s%s %s%u,%s", op, p, pad, m, o.Sign, o.Magnitude, r);
    return e->Length;
  }
  const unsigned b2 = d->ReadByte(a + 2), b3 = d->ReadByte(a + 3);
  const TOffset o8 = Offset(b2, 8), o16 = Offset(b2 * 256 + b3, 16);
  // The indirect forms wrap the operand in brackets.
  const bool ind = p & 0x10;
  const char* open = ind ? "[" : "";
  const char* close = ind ? "]" : "";
  switch (p & 0x1F) {
    case 0x00: d->Append("%.2X %.2X       %s%s ,%s+", op, p, pad, m, r); return e->Length;
    case 0x02: d->Append("%.2X %.2X       %s%s ,-%s", op, p, pad, m, r); return e->Length;
    case 0x01:
    case 0x11:
      d->Append("%.2X %.2X       %s%s %s,%s++%s", op, p, pad, m, open, r, close);
      return e->Length;
    case 0x03:
    case 0x13:
      d->Append("%.2X %.2X       %s%s %s,--%s%s", op, p, pad, m, open, r, close);
      return e->Length;
    case 0x04:
    case 0x14:
      d->Append("%.2X %.2X       %s%s %s,%s%s", op, p, pad, m, open, r, close);
      return e->Length;
    case 0x05:
    case 0x15:
      d->Append("%.2X %.2X       %s%s %sB,%s%s", op, p, pad, m, open, r, close);
      return e->Length;
    case 0x06:
    case 0x16:
      d->Append("%.2X %.2X       %s%s %sA,%s%s", op, p, pad, m, open, r, close);
      return e->Length;
    case 0x0B:
    case 0x1B:
      d->Append("%.2X %.2X       %s%s %sD,%s%s", op, p, pad, m, open, r, close);
      return e->Length;
    case 0x08:
    case 0x18:
      d->Append("%.2X %.2X %.2X    %s%s %s%s%u,%s%s", op, p, b2, pad, m, open, o8.Sign,
                o8.Magnitude, r, close);
      return e->Length + 1;
    case 0x09:
    case 0x19:
      d->Append("%.2X %.2X %.2X %.2X %s%s %s%s%u,%s%s", op, p, b2, b3, pad, m, open, o16.Sign,
                o16.Magnitude, r, close);
      return e->Length + 2;
    case 0x0C:
    case 0x1C:
      d->Append("%.2X %.2X %.2X    %s%s %s%s%u,PCR%s", op, p, b2, pad, m, open, o8.Sign,
                o8.Magnitude, close);
      return e->Length + 1;
    case 0x0D:
    case 0x1D:
      d->Append("%.2X %.2X %.2X %.2X %s%s %s%s%u,PCR%s", op, p, b2, b3, pad, m, open, o16.Sign,
                o16.Magnitude, close);
      return e->Length + 2;
    case 0x1F:
      d->Append("%.2X %.2X %.2X %.2X %s%s [$%4x]", op, p, b2, b3, pad, m, b2 * 256 + b3);
      return e->Length + 2;
    default: d->Append("%.2X %.2X       %s?????", op, p, pad); return e->Length;
  }
}

std::int32_t NextPage(D* d, const TDisasmTable& table, const char* prefix, std::int32_t a) {
  d->Line += prefix;
  const std::uint8_t n = d->ReadByte(a + 1);
  const E* entry = &table[n];
  return entry->Format(d, entry, n, "", a + 1);
}
std::int32_t DisasmPage2(D* d, const E*, std::uint8_t, const char*, std::int32_t a) {
  return NextPage(d, DisasmPage2Table, "10 ", a);
}
std::int32_t DisasmPage3(D* d, const E*, std::uint8_t, const char*, std::int32_t a) {
  return NextPage(d, DisasmPage3Table, "11 ", a);
}

// Addressing modes with their formatter and page-1 length.
enum TMode { Ill, Inh, Im8, I16, Dir, Idx, Ext, Re8, R16, Reg, PsS, PsU, Pg2, Pg3 };
struct TModeInfo {
  TDisasmFormatter Format;
  std::int32_t Length;
};
constexpr TModeInfo ModeInfo[] = {
    {DisasmIllegal, 1},    {DisasmInherent, 1},     {DisasmImmediate8, 2}, {DisasmImmediate16, 3},
    {DisasmDirect, 2},     {DisasmIndexed, 2},      {DisasmExtended, 3},   {DisasmRelative8, 2},
    {DisasmRelative16, 3}, {DisasmRegisterPair, 2}, {DisasmPushPullS, 2},  {DisasmPushPullU, 2},
    {DisasmPage2, 1},      {DisasmPage3, 1}};

struct TOp {
  unsigned Code;
  std::string Name;
  std::int32_t Cycles;
  TMode Mode;
};

// Padded mnemonics need storage that lives as long as the tables.
using TNames = std::array<std::array<char, 6>, 256>;

TDisasmTable Build(const std::vector<TOp>& ops, TNames& names, std::int32_t prefixLength) {
  TDisasmTable table;
  for (E& e : table) e = {"?????", 0, 1, DisasmIllegal, 0};
  for (const TOp& op : ops) {
    std::snprintf(names[op.Code].data(), 6, "%-5s", op.Name.c_str());
    const TModeInfo& info = ModeInfo[op.Mode];
    const bool prefix = op.Mode == Pg2 || op.Mode == Pg3;
    table[op.Code] = {prefix ? "" : names[op.Code].data(), op.Cycles,
                      info.Length + (prefix ? 0 : prefixLength), info.Format, 0};
  }
  return table;
}

// An operation with immediate (unless `immediate` is Ill), direct, indexed and extended
// forms at code, +$10, +$20, +$30; the data sheet's cycles grow by 2, 2 and 3 over `cycles`.
void Group(std::vector<TOp>& ops, unsigned code, const char* name, TMode immediate,
           std::int32_t cycles) {
  if (immediate != Ill) ops.push_back({code, name, cycles, immediate});
  ops.push_back({code + 0x10, name, cycles + 2, Dir});
  ops.push_back({code + 0x20, name, cycles + 2, Idx});
  ops.push_back({code + 0x30, name, cycles + 3, Ext});
}

// A read-modify-write operation: direct $0x, indexed $6x, extended $7x.
void Memory(std::vector<TOp>& ops, unsigned code, const char* name, std::int32_t cycles) {
  ops.push_back({code, name, cycles, Dir});
  ops.push_back({code + 0x60, name, cycles, Idx});
  ops.push_back({code + 0x70, name, cycles + 1, Ext});
}

std::vector<TOp> Page1Ops() {
  std::vector<TOp> ops = {
      {0x10, "", 0, Pg2},     {0x11, "", 0, Pg3},      {0x12, "NOP", 2, Inh},
      {0x13, "SYNC", 4, Inh}, {0x16, "LBRA", 5, R16},  {0x17, "LBSR", 9, R16},
      {0x19, "DAA", 2, Inh},  {0x1A, "ORCC", 3, Im8},  {0x1C, "ANDCC", 3, Im8},
      {0x1D, "SEX", 2, Inh},  {0x1E, "EXG", 8, Reg},   {0x1F, "TFR", 6, Reg},
      {0x30, "LEAX", 4, Idx}, {0x31, "LEAY", 4, Idx},  {0x32, "LEAS", 4, Idx},
      {0x33, "LEAU", 4, Idx}, {0x34, "PSHS", 5, PsS},  {0x35, "PULS", 5, PsS},
      {0x36, "PSHU", 5, PsU}, {0x37, "PULU", 5, PsU},  {0x39, "RTS", 5, Inh},
      {0x3A, "ABX", 3, Inh},  {0x3B, "RTI", 6, Inh},   {0x3C, "CWAI", 20, Im8},
      {0x3D, "MUL", 11, Inh}, {0x3F, "SWI1", 19, Inh}, {0x8D, "BSR", 7, Re8},
  };
  static const char* const branches[16] = {"BRA", "BRN", "BHI", "BLS", "BCC", "BCS", "BNE", "BEQ",
                                           "BVC", "BVS", "BPL", "BMI", "BGE", "BLT", "BGT", "BLE"};
  for (unsigned i = 0; i < 16; ++i) ops.push_back({0x20 + i, branches[i], 3, Re8});
  static const char* const rmw[16] = {"NEG", nullptr, nullptr, "COM", "LSR", nullptr,
                                      "ROR", "ASR",   "LSL",   "ROL", "DEC", nullptr,
                                      "INC", "TST",   nullptr, "CLR"};
  for (unsigned i = 0; i < 16; ++i) {
    if (!rmw[i]) continue;
    Memory(ops, i, rmw[i], 6);
    ops.push_back({0x40 + i, std::string(rmw[i]) + "A", 2, Inh});
    ops.push_back({0x50 + i, std::string(rmw[i]) + "B", 2, Inh});
  }
  Memory(ops, 0x0E, "JMP", 3);
  static const char* const acc[8] = {"SUB", "CMP", "SBC", nullptr, "AND", "BIT", "LD", nullptr};
  static const char* const acc2[4] = {"EOR", "ADC", "OR", "ADD"};
  for (unsigned i = 0; i < 8; ++i) {
    if (!acc[i]) continue;
    Group(ops, 0x80 + i, (std::string(acc[i]) + "A").c_str(), Im8, 2);
    Group(ops, 0xC0 + i, (std::string(acc[i]) + "B").c_str(), Im8, 2);
  }
  for (unsigned i = 0; i < 4; ++i) {
    Group(ops, 0x88 + i, (std::string(acc2[i]) + "A").c_str(), Im8, 2);
    Group(ops, 0xC8 + i, (std::string(acc2[i]) + "B").c_str(), Im8, 2);
  }
  Group(ops, 0x87, "STA", Ill, 2);
  Group(ops, 0xC7, "STB", Ill, 2);
  Group(ops, 0x83, "SUBD", I16, 4);
  Group(ops, 0xC3, "ADDD", I16, 4);
  Group(ops, 0x8C, "CMPX", I16, 4);
  Group(ops, 0x8D, "JSR", Ill, 5);
  Group(ops, 0x8E, "LDX", I16, 3);
  Group(ops, 0x8F, "STX", Ill, 3);
  Group(ops, 0xCC, "LDD", I16, 3);
  Group(ops, 0xCD, "STD", Ill, 3);
  Group(ops, 0xCE, "LDU", I16, 3);
  Group(ops, 0xCF, "STU", Ill, 3);
  return ops;
}

std::vector<TOp> Page2Ops() {
  static const char* const branches[15] = {"LBRN", "LBHI", "LBLS", "LBCC", "LBCS",
                                           "LBNE", "LBEQ", "LBVC", "LBVS", "LBPL",
                                           "LBMI", "LBGE", "LBLT", "LBGT", "LBLE"};
  std::vector<TOp> ops = {{0x3F, "SWI2", 20, Inh}};
  for (unsigned i = 0; i < 15; ++i) ops.push_back({0x21 + i, branches[i], 5, R16});
  Group(ops, 0x83, "CMPD", I16, 5);
  Group(ops, 0x8C, "CMPY", I16, 5);
  Group(ops, 0x8E, "LDY", I16, 4);
  Group(ops, 0x8F, "STY", Ill, 4);
  Group(ops, 0xCE, "LDS", I16, 4);
  Group(ops, 0xCF, "STS", Ill, 4);
  return ops;
}

std::vector<TOp> Page3Ops() {
  std::vector<TOp> ops = {{0x3F, "SWI3", 20, Inh}};
  Group(ops, 0x83, "CMPU", I16, 5);
  Group(ops, 0x8C, "CMPS", I16, 5);
  return ops;
}

TNames Page1Names, Page2Names, Page3Names;

}  // namespace

const TDisasmTable DisasmPage1Table = Build(Page1Ops(), Page1Names, 0);
const TDisasmTable DisasmPage2Table = Build(Page2Ops(), Page2Names, 1);
const TDisasmTable DisasmPage3Table = Build(Page3Ops(), Page3Names, 1);

std::uint8_t TDisassembler::ReadByte(std::int32_t address) const {
  return FDecoder ? FDecoder->GetValue(std::uint16_t(address), true) : 0xFF;
}

void TDisassembler::Append(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(FormatBuffer, sizeof FormatBuffer, format, args);
  va_end(args);
  Line += FormatBuffer;
}

std::int32_t TDisassembler::DisassembleLine(std::int32_t address) {
  const std::uint8_t opcode = ReadByte(address);
  Line.clear();
  Append("%.4X: ", unsigned(address) & 0xFFFF);
  const TDisasmEntry* entry = &DisasmPage1Table[opcode];
  return entry->Format(this, entry, opcode, "   ", address);
}

std::vector<std::string> TDisassembler::Disassemble(std::uint16_t start) {
  std::vector<std::string> lines;
  for (std::int32_t address = start; address <= 0xFFFF && address - start < 0x800;) {
    address += DisassembleLine(address);
    lines.push_back(Line);
  }
  return lines;
}
