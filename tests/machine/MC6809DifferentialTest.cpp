// TMC6809Module against the independent reference on random states (fixed seed): every byte of
// the three opcode pages (illegal ones included), every indexed and register postbyte, and the
// interrupt entries and waits. After each Run the registers, the NMI and wait state, the bus
// accesses in order, the cycles and whether a message was shown must agree; disagreements are
// listed once per opcode with the first case.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "MC6809Fixture.h"
#include "MC6809Reference.h"

namespace {

// Opcodes whose postbyte selects the addressing form or the registers: each postbyte is tried.
bool EnumeratePostbytes(int page, int op) {
  const int row = op >> 4;
  if (page == 1)
    return row == 0x6 || row == 0xA || row == 0xE || (op >= 0x30 && op <= 0x33) || op == 0x1E ||
           op == 0x1F;
  return row == 0xA || row == 0xE;
}

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string Show(bool write, std::uint16_t address, std::uint8_t value) {
  return std::string(write ? "W" : "R") + Hex(address, 4) + "=" + Hex(value, 2);
}

// Asserted inputs, and whether S has been written since reset.
struct TInputs {
  bool IRQ = false, FIRQ = false, NMI = false, Armed = false;
};

struct MC6809DifferentialTest : MC6809Test {
  std::mt19937 random{6809};
  TMC6809Reference ref;
  // The case, for a report: made into text only when the processors disagree on it.
  struct TCase {
    std::vector<std::uint8_t> Code;
    std::uint8_t A = 0, B = 0, DP = 0, CC = 0;
    std::uint16_t X = 0, Y = 0, U = 0, S = 0, PC = 0;
    std::vector<TInputs> Inputs;
  } before;
  // By opcode: the number of disagreeing cases and the first one.
  std::map<std::string, std::pair<int, std::string>> mismatches;

  MC6809DifferentialTest() {
    for (std::uint8_t& b : bus->Memory) b = Byte();
    ref.Memory = bus->Memory;
  }

  // Random, but a quarter of them at the values where flags change.
  std::uint8_t Byte() {
    static constexpr std::uint8_t edges[] = {0x00, 0x01, 0x09, 0x0A, 0x0F, 0x10, 0x7F,
                                             0x80, 0x81, 0x90, 0x99, 0x9A, 0xA0, 0xFF};
    const std::uint32_t v = random();
    if ((v & 3) == 0) return edges[(v >> 2) % std::size(edges)];
    return std::uint8_t(v >> 8);
  }
  // Now and then an address where the 64K wrap around or the vectors are near.
  std::uint16_t Word() {
    static constexpr std::uint16_t edges[] = {0x0000, 0x0001, 0x0002, 0x0004, 0x000B,
                                              0x7FFF, 0x8000, 0xFFF0, 0xFFF4, 0xFFFA,
                                              0xFFFD, 0xFFFE, 0xFFFF};
    if (random() % 16 == 0) return edges[random() % std::size(edges)];
    const std::uint8_t high = Byte();
    return std::uint16_t(high << 8 | Byte());
  }

  // A random state with `code` at a random PC, in both processors; `fix` may overrule parts.
  void Begin(const std::vector<std::uint8_t>& code, TInputs in,
             const std::function<void(TMC6809Reference&)>& fix = nullptr) {
    cpu->Reset();  // ends a wait and disarms NMI
    const std::uint16_t pc = Word();
    for (std::size_t i = 0; i < code.size(); ++i)
      bus->Memory[std::uint16_t(pc + i)] = ref.Memory[std::uint16_t(pc + i)] = code[i];
    ref.A = Byte(), ref.B = Byte(), ref.DP = Byte(), ref.CC = Byte();
    ref.X = Word(), ref.Y = Word(), ref.U = Word(), ref.S = Word(), ref.PC = pc;
    ref.NMIArmed = in.Armed, ref.NMIPending = false;
    ref.EndWait();
    if (fix) fix(ref);
    SetRegisters({std::uint16_t(ref.A << 8 | ref.B), ref.X, ref.Y, ref.U, ref.S, ref.DP, ref.CC});
    cpu->RegPC = pc;
    if (in.Armed) cpu->SetRegS(ref.S);
    before.Code = code;
    before.A = ref.A, before.B = ref.B, before.DP = ref.DP, before.CC = ref.CC;
    before.X = ref.X, before.Y = ref.Y, before.U = ref.U, before.S = ref.S, before.PC = ref.PC;
    before.Inputs.clear();
    SetInputs(in);
  }

  // Levels as given; a falling NMI is remembered by both.
  void SetInputs(TInputs in) {
    if (in.NMI && !ref.NMILow) ref.NMIPending = true;
    ref.IRQLow = in.IRQ, ref.FIRQLow = in.FIRQ, ref.NMILow = in.NMI;
    cpu->SetIRQInput(bus, 0, iiIRQ, !in.IRQ);
    cpu->SetIRQInput(bus, 0, iiFIRQ, !in.FIRQ);
    cpu->SetIRQInput(bus, 0, iiNMI, !in.NMI);
    if (in.IRQ || in.FIRQ || in.NMI) before.Inputs.push_back(in);
  }

  // One Run of each; false after a disagreement, which is counted under `opcode`.
  bool StepBoth(const std::string& opcode) {
    ref.Reports = 0;
    ref.Log.clear();
    bus->Accesses.clear();
    memo->Lines.clear();
    const int cycles = cpu->Run(0);
    const int expected = ref.Step();

    std::string diff;
    auto check = [&](const char* name, unsigned got, unsigned want, int digits) {
      if (got != want)
        diff += std::string(" ") + name + " " + Hex(got, digits) + "/" + Hex(want, digits);
    };
    check("cycles", cycles, expected, 2);
    check("A", cpu->GetRegA(), ref.A, 2);
    check("B", cpu->GetRegB(), ref.B, 2);
    check("X", cpu->RegX, ref.X, 4);
    check("Y", cpu->RegY, ref.Y, 4);
    check("U", cpu->RegU, ref.U, 4);
    check("S", cpu->RegS, ref.S, 4);
    check("PC", cpu->RegPC, ref.PC, 4);
    check("DP", cpu->RegDP, ref.DP, 2);
    check("CC", cpu->RegCC, ref.CC, 2);
    check("armed", cpu->GetNMIArmed(), ref.NMIArmed, 1);
    check("pending", cpu->GetNMIPending(), ref.NMIPending, 1);
    check("waiting", cpu->GetWaiting(), ref.Waiting, 1);
    check("message", !memo->Lines.empty(), ref.Reports > 0, 1);
    const std::size_t n = std::max(bus->Accesses.size(), ref.Log.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (i < bus->Accesses.size() && i < ref.Log.size() &&
          TMC6809Reference::TAccess{bus->Accesses[i].Write, bus->Accesses[i].Address,
                                    bus->Accesses[i].Value} == ref.Log[i])
        continue;
      const std::string got =
          i < bus->Accesses.size()
              ? Show(bus->Accesses[i].Write, bus->Accesses[i].Address, bus->Accesses[i].Value)
              : "-";
      const std::string want =
          i < ref.Log.size() ? Show(ref.Log[i].Write, ref.Log[i].Address, ref.Log[i].Value) : "-";
      diff += " access#" + std::to_string(i) + " " + got + "/" + want;
      break;
    }
    // Both memories stay equal and random where either side wrote.
    for (const auto& a : bus->Accesses)
      if (a.Write) bus->Memory[a.Address] = ref.Memory[a.Address] = Byte();
    for (const auto& a : ref.Log)
      if (a.Write) bus->Memory[a.Address] = ref.Memory[a.Address] = Byte();
    if (diff.empty()) return true;
    auto& entry = mismatches[opcode];
    if (entry.first++ == 0) entry.second = Describe(before) + " ->" + diff;
    return false;
  }

  void RunCase(const std::string& opcode, const std::vector<std::uint8_t>& code) {
    Begin(code, {});
    StepBoth(opcode);
  }

  static std::string Describe(const TCase& c) {
    std::string s;
    for (std::uint8_t b : c.Code) s += Hex(b, 2) + " ";
    s += "at " + Hex(c.PC, 4) + " A" + Hex(c.A, 2) + " B" + Hex(c.B, 2) + " X" + Hex(c.X, 4) +
         " Y" + Hex(c.Y, 4) + " U" + Hex(c.U, 4) + " S" + Hex(c.S, 4) + " DP" + Hex(c.DP, 2) +
         " CC" + Hex(c.CC, 2);
    for (const TInputs& in : c.Inputs)
      s += std::string(in.IRQ ? " IRQ" : "") + (in.FIRQ ? " FIRQ" : "") + (in.NMI ? " NMI" : "") +
           (in.Armed ? " armed" : "");
    return s;
  }

  void ExpectNoMismatches() {
    std::string report;
    for (const auto& [opcode, entry] : mismatches)
      report += opcode + " x" + std::to_string(entry.first) + ": " + entry.second + "\n";
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " opcodes disagree (got/want):\n"
                                    << report;
  }
};

TEST_F(MC6809DifferentialTest, EveryOpcodeAndPostbyteAgrees) {
  for (int page = 1; page <= 3; ++page)
    for (int op = 0; op < 256; ++op) {
      if (page == 1 && (op == 0x10 || op == 0x11)) continue;
      std::vector<std::uint8_t> code;
      if (page > 1) code.push_back(page == 2 ? 0x10 : 0x11);
      code.push_back(std::uint8_t(op));
      const std::string name = Hex(code.size() > 1 ? code[0] << 8 | op : op, code.size() * 2);
      const bool postbytes = EnumeratePostbytes(page, op);
      const int cases = postbytes ? 256 * 4 : 400;
      for (int i = 0; i < cases; ++i) {
        code.resize(page > 1 ? 2 : 1);
        code.push_back(postbytes ? std::uint8_t(i) : Byte());
        for (int k = 0; k < 3; ++k) code.push_back(Byte());
        RunCase(name, code);
      }
    }
  ExpectNoMismatches();
}

// The arithmetic whose flags have the most cases, over every operand pair.
TEST_F(MC6809DifferentialTest, ArithmeticAgreesOnEveryOperand) {
  for (std::uint8_t op : {0x80, 0x81, 0x82, 0x89, 0x8B})  // SUBA CMPA SBCA ADCA ADDA #
    for (int a = 0; a < 256; ++a)
      for (int m = 0; m < 256; ++m) {
        Begin({op, std::uint8_t(m)}, {}, [&](TMC6809Reference& r) { r.A = std::uint8_t(a); });
        StepBoth(Hex(op, 2) + " #");
      }
  // DAA and the accumulator forms of the read-modify-write operations, with H and C both ways.
  std::vector<std::uint8_t> inherent{0x19};
  for (std::uint8_t op = 0x40; op < 0x50; ++op) inherent.push_back(op);
  for (std::uint8_t code : inherent)
    for (int a = 0; a < 256; ++a)
      for (int hc = 0; hc < 4; ++hc) {
        Begin({code}, {}, [&](TMC6809Reference& r) {
          r.A = std::uint8_t(a);
          r.CC = std::uint8_t((r.CC & ~0x21) | (hc & 1) | (hc & 2) << 4);
        });
        StepBoth(Hex(code, 2));
      }
  ExpectNoMismatches();
}

// Requests of every combination, armed or not, before random code and before SYNC and CWAI;
// then a few more steps through the waits, entries and whatever code follows, while the
// requests come and go.
TEST_F(MC6809DifferentialTest, InterruptEntriesAndWaitsAgree) {
  auto inputs = [&](unsigned r) {
    return TInputs{bool(r & 1), bool(r & 2), bool(r & 4), bool(r & 8)};
  };
  for (int i = 0; i < 20000; ++i) {
    const unsigned r = random();
    std::vector<std::uint8_t> code;
    const int kind = r >> 4 & 3;
    if (kind == 1) code.push_back(0x13);
    if (kind == 2) code.push_back(0x3C);
    for (int k = 0; k < 4; ++k) code.push_back(Byte());
    const std::string name = kind == 1 ? "SYNC" : kind == 2 ? "CWAI" : "entry";
    TInputs in = inputs(r);
    Begin(code, in);
    for (int step = 0; step < 8 && StepBoth(step ? "sequence" : name); ++step) {
      // Mostly unchanged, so that SYNC sees a request held.
      const unsigned next = random();
      if (next & 0x30) continue;
      in = inputs(next | (in.Armed ? 8 : 0));
      SetInputs(in);
    }
    SetInputs({});
  }
  ExpectNoMismatches();
}

}  // namespace
