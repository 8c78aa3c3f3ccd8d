// Cycle totals are the data sheet's instruction tables, with the indexed addressing table's
// extras; flag rules are the programming manual's.
#include "MC6809Reference.h"

namespace {

constexpr std::uint8_t fE = 0x80, fF = 0x40, fH = 0x20, fI = 0x10, fN = 0x08, fZ = 0x04, fV = 0x02,
                       fC = 0x01;

// Register codes of TFR, EXG and the 16-bit instructions.
enum : int { rD = 0, rX = 1, rY = 2, rU = 3, rS = 4, rPC = 5, rA = 8, rB = 9, rCC = 10, rDP = 11 };

// Kinds of the 16-bit memory instructions, and their totals by mode (imm, dir, idx, ext).
enum TWordOp { wSub, wAdd, wCmp, wLd, wSt, wJsr };
constexpr int WordCycles[6][4] = {{4, 6, 6, 7}, {4, 6, 6, 7}, {4, 6, 6, 7},
                                  {3, 5, 5, 6}, {0, 5, 5, 6}, {0, 7, 7, 8}};

// Extra cycles of the indexed forms by the postbyte's low digit; -1 is an invalid postbyte.
constexpr int IndexedExtra[16] = {2, 3, 2, 3, 0, 1, 1, -1, 1, 4, -1, 4, 1, 5, -1, -1};
constexpr int IndirectExtra[16] = {-1, 6, -1, 6, 3, 4, 4, -1, 4, 7, -1, 7, 4, 8, -1, 5};

}  // namespace

std::uint8_t TMC6809Reference::Read(std::uint16_t address) {
  Log.push_back({false, address, Memory[address]});
  return Memory[address];
}

void TMC6809Reference::Write(std::uint16_t address, std::uint8_t value) {
  Log.push_back({true, address, value});
  Memory[address] = value;
}

std::uint16_t TMC6809Reference::Read16(std::uint16_t address) {
  const std::uint8_t high = Read(address);
  const std::uint8_t low = Read(std::uint16_t(address + 1));
  return std::uint16_t(high << 8 | low);
}

std::uint8_t TMC6809Reference::Fetch() { return Read(PC++); }

std::uint16_t TMC6809Reference::Fetch16() {
  const std::uint8_t high = Fetch();
  const std::uint8_t low = Fetch();
  return std::uint16_t(high << 8 | low);
}

void TMC6809Reference::SetS(std::uint16_t value) {
  S = value;
  NMIArmed = true;
}

void TMC6809Reference::PushS(std::uint8_t value) {
  SetS(std::uint16_t(S - 1));
  Write(S, value);
}

std::uint8_t TMC6809Reference::PullS() {
  const std::uint8_t value = Read(S);
  SetS(std::uint16_t(S + 1));
  return value;
}

void TMC6809Reference::PushEntireState() {
  for (std::uint16_t w : {PC, U, Y, X}) {
    PushS(std::uint8_t(w));
    PushS(std::uint8_t(w >> 8));
  }
  PushS(DP);
  PushS(B);
  PushS(A);
  PushS(CC);
}

int TMC6809Reference::Interrupt(std::uint16_t vector, bool entire, std::uint8_t masks, bool push) {
  Put(fE, entire);
  if (push && entire) PushEntireState();
  if (push && !entire) {
    PushS(std::uint8_t(PC));
    PushS(std::uint8_t(PC >> 8));
    PushS(CC);
  }
  CC |= masks;
  PC = Read16(vector);
  return entire ? 19 : 10;
}

void TMC6809Reference::NZ8(std::uint8_t r) {
  Put(fN, r & 0x80);
  Put(fZ, r == 0);
}

void TMC6809Reference::NZ16(std::uint16_t r) {
  Put(fN, r & 0x8000);
  Put(fZ, r == 0);
}

bool TMC6809Reference::Condition(int code) const {
  const bool c = Flag(fC), z = Flag(fZ), v = Flag(fV), n = Flag(fN);
  switch (code) {
    case 0x0: return true;
    case 0x1: return false;
    case 0x2: return !c && !z;
    case 0x3: return c || z;
    case 0x4: return !c;
    case 0x5: return c;
    case 0x6: return !z;
    case 0x7: return z;
    case 0x8: return !v;
    case 0x9: return v;
    case 0xA: return !n;
    case 0xB: return n;
    case 0xC: return n == v;
    case 0xD: return n != v;
    case 0xE: return !z && n == v;
    default: return z || n != v;
  }
}

std::uint16_t TMC6809Reference::GetIndexReg(int code) const {
  switch (code) {
    case 0: return X;
    case 1: return Y;
    case 2: return U;
    default: return S;
  }
}

void TMC6809Reference::SetIndexReg(int code, std::uint16_t value) {
  switch (code) {
    case 0: X = value; break;
    case 1: Y = value; break;
    case 2: U = value; break;
    default: SetS(value); break;
  }
}

bool TMC6809Reference::Indexed(std::uint16_t& ea, int& extra) {
  const std::uint8_t post = Fetch();
  const int reg = post >> 5 & 3;
  const std::uint16_t r = GetIndexReg(reg);
  if (!(post & 0x80)) {
    const int offset = (post & 0x10) ? (post & 0x1F) - 32 : (post & 0x0F);
    ea = std::uint16_t(r + offset);
    extra = 1;
    return true;
  }
  const bool indirect = post & 0x10;
  const int form = post & 0x0F;
  extra = indirect ? IndirectExtra[form] : IndexedExtra[form];
  if (extra < 0) {
    ++Reports;
    extra = 0;
    return false;
  }
  switch (form) {
    case 0x0:
      ea = r;
      SetIndexReg(reg, std::uint16_t(r + 1));
      break;
    case 0x1:
      ea = r;
      SetIndexReg(reg, std::uint16_t(r + 2));
      break;
    case 0x2:
      ea = std::uint16_t(r - 1);
      SetIndexReg(reg, ea);
      break;
    case 0x3:
      ea = std::uint16_t(r - 2);
      SetIndexReg(reg, ea);
      break;
    case 0x4: ea = r; break;
    case 0x5: ea = std::uint16_t(r + std::int8_t(B)); break;
    case 0x6: ea = std::uint16_t(r + std::int8_t(A)); break;
    case 0x8: ea = std::uint16_t(r + std::int8_t(Fetch())); break;
    case 0x9: ea = std::uint16_t(r + Fetch16()); break;
    case 0xB: ea = std::uint16_t(r + (A << 8 | B)); break;
    case 0xC: {
      const std::int8_t offset = std::int8_t(Fetch());
      ea = std::uint16_t(PC + offset);
      break;
    }
    case 0xD: {
      const std::uint16_t offset = Fetch16();
      ea = std::uint16_t(PC + offset);
      break;
    }
    default: ea = Fetch16(); break;  // [n]
  }
  if (indirect) ea = Read16(ea);
  return true;
}

bool TMC6809Reference::Address(int mode, std::uint16_t& ea, int& extra) {
  extra = 0;
  if (mode == 1) {
    ea = std::uint16_t(DP << 8 | Fetch());
    return true;
  }
  if (mode == 2) return Indexed(ea, extra);
  ea = Fetch16();
  return true;
}

std::uint8_t TMC6809Reference::Add(std::uint8_t a, std::uint8_t m, int carry) {
  const unsigned sum = a + m + carry;
  const std::uint8_t r = std::uint8_t(sum);
  Put(fH, (a & 0x0F) + (m & 0x0F) + carry > 0x0F);
  NZ8(r);
  Put(fV, ~(a ^ m) & (a ^ r) & 0x80);
  Put(fC, sum > 0xFF);
  return r;
}

std::uint8_t TMC6809Reference::Subtract(std::uint8_t a, std::uint8_t m, int borrow) {
  const int difference = a - m - borrow;
  const std::uint8_t r = std::uint8_t(difference);
  NZ8(r);
  Put(fV, (a ^ m) & (a ^ r) & 0x80);
  Put(fC, difference < 0);
  return r;
}

std::uint16_t TMC6809Reference::Add16(std::uint16_t a, std::uint16_t m) {
  const unsigned sum = a + m;
  const std::uint16_t r = std::uint16_t(sum);
  NZ16(r);
  Put(fV, ~(a ^ m) & (a ^ r) & 0x8000);
  Put(fC, sum > 0xFFFF);
  return r;
}

std::uint16_t TMC6809Reference::Subtract16(std::uint16_t a, std::uint16_t m) {
  const int difference = a - m;
  const std::uint16_t r = std::uint16_t(difference);
  NZ16(r);
  Put(fV, (a ^ m) & (a ^ r) & 0x8000);
  Put(fC, difference < 0);
  return r;
}

std::uint8_t TMC6809Reference::Modify(int op, std::uint8_t m) {
  const int carry = Flag(fC);
  const bool b7 = m & 0x80, b6 = m & 0x40;
  std::uint8_t r = m;
  switch (op) {
    case 0x0:
      r = std::uint8_t(-m);
      Put(fV, m == 0x80);
      Put(fC, m != 0);
      break;
    case 0x3:
      r = std::uint8_t(~m);
      Put(fV, false);
      Put(fC, true);
      break;
    case 0x4:
      r = m >> 1;
      Put(fC, m & 1);
      break;
    case 0x6:
      r = std::uint8_t(m >> 1 | carry << 7);
      Put(fC, m & 1);
      break;
    case 0x7:
      r = std::uint8_t(m >> 1 | (m & 0x80));
      Put(fC, m & 1);
      break;
    case 0x8:
      r = std::uint8_t(m << 1);
      Put(fV, b7 != b6);
      Put(fC, b7);
      break;
    case 0x9:
      r = std::uint8_t(m << 1 | carry);
      Put(fV, b7 != b6);
      Put(fC, b7);
      break;
    case 0xA:
      r = std::uint8_t(m - 1);
      Put(fV, m == 0x80);
      break;
    case 0xC:
      r = std::uint8_t(m + 1);
      Put(fV, m == 0x7F);
      break;
    case 0xD: Put(fV, false); break;
    default:
      r = 0;
      Put(fV, false);
      Put(fC, false);
      break;  // CLR
  }
  NZ8(r);
  return r;
}

bool TMC6809Reference::ReadRegister(int code, std::uint16_t& value) const {
  switch (code) {
    case rD: value = std::uint16_t(A << 8 | B); return true;
    case rX: value = X; return true;
    case rY: value = Y; return true;
    case rU: value = U; return true;
    case rS: value = S; return true;
    case rPC: value = PC; return true;
    case rA: value = A; return true;
    case rB: value = B; return true;
    case rCC: value = CC; return true;
    case rDP: value = DP; return true;
    default: return false;
  }
}

void TMC6809Reference::WriteRegister(int code, std::uint16_t value) {
  switch (code) {
    case rD:
      A = std::uint8_t(value >> 8);
      B = std::uint8_t(value);
      break;
    case rX: X = value; break;
    case rY: Y = value; break;
    case rU: U = value; break;
    case rS: SetS(value); break;
    case rPC: PC = value; break;
    case rA: A = std::uint8_t(value); break;
    case rB: B = std::uint8_t(value); break;
    case rCC: CC = std::uint8_t(value); break;
    default: DP = std::uint8_t(value); break;
  }
}

int TMC6809Reference::TransferOrExchange(bool exchange) {
  const std::uint8_t post = Fetch();
  const int source = post >> 4, destination = post & 0x0F;
  std::uint16_t sourceValue = 0, destinationValue = 0;
  // Mixed sizes and undefined codes are refused and reported.
  if ((source & 8) != (destination & 8) || !ReadRegister(source, sourceValue) ||
      !ReadRegister(destination, destinationValue)) {
    ++Reports;
    return 2;
  }
  WriteRegister(destination, sourceValue);
  if (!exchange) return 6;
  WriteRegister(source, destinationValue);
  return 8;
}

int TMC6809Reference::PushPull(std::uint8_t op) {
  const std::uint8_t mask = Fetch();
  const bool user = op & 2, pull = op & 1;
  int bytes = 0;
  auto push = [&](std::uint8_t value) {
    ++bytes;
    if (!user) return PushS(value);
    --U;
    Write(U, value);
  };
  auto pullByte = [&]() -> std::uint8_t {
    ++bytes;
    if (!user) return PullS();
    const std::uint8_t value = Read(U);
    ++U;
    return value;
  };
  auto pullWord = [&]() -> std::uint16_t {
    const std::uint8_t high = pullByte();
    const std::uint8_t low = pullByte();
    return std::uint16_t(high << 8 | low);
  };
  auto pushWord = [&](std::uint16_t value) {
    push(std::uint8_t(value));
    push(std::uint8_t(value >> 8));
  };
  if (!pull) {
    if (mask & 0x80) pushWord(PC);
    if (mask & 0x40) pushWord(user ? S : U);
    if (mask & 0x20) pushWord(Y);
    if (mask & 0x10) pushWord(X);
    if (mask & 0x08) push(DP);
    if (mask & 0x04) push(B);
    if (mask & 0x02) push(A);
    if (mask & 0x01) push(CC);
  } else {
    if (mask & 0x01) CC = pullByte();
    if (mask & 0x02) A = pullByte();
    if (mask & 0x04) B = pullByte();
    if (mask & 0x08) DP = pullByte();
    if (mask & 0x10) X = pullWord();
    if (mask & 0x20) Y = pullWord();
    if (mask & 0x40) {
      const std::uint16_t other = pullWord();
      if (user)
        SetS(other);
      else
        U = other;
    }
    if (mask & 0x80) PC = pullWord();
  }
  return 5 + bytes;
}

int TMC6809Reference::ServeRequest(bool push) {
  if (NMIArmed && NMIPending) {
    NMIPending = false;
    return Interrupt(0xFFFC, true, fI | fF, push);
  }
  if (FIRQLow && !Flag(fF)) return Interrupt(0xFFF6, false, fI | fF, push);
  if (IRQLow && !Flag(fI)) return Interrupt(0xFFF8, true, fI, push);
  return 0;
}

void TMC6809Reference::EndWait() {
  Waiting = FInCwai = false;
  FSyncSource = FSyncHeld = 0;
}

// Waiting costs 1 E cycle a step and touches no bus.
int TMC6809Reference::WaitStep() {
  if (FInCwai) {
    if (const int cycles = ServeRequest(false)) {
      EndWait();
      return cycles;
    }
    return 1;
  }
  // SYNC: a request held for three steps ends the wait, to be served after it; a masked one
  // ends it at once, and one that vanishes ends it too.
  const bool nmi = NMIPending && NMIArmed, firq = FIRQLow && !Flag(fF), irq = IRQLow && !Flag(fI);
  bool end = false;
  if (FSyncSource == 0) {
    if (NMIPending || FIRQLow || IRQLow) {
      FSyncSource = NMIPending ? 3 : FIRQLow ? 2 : 1;
      end = !(FSyncSource == 3 ? nmi : FSyncSource == 2 ? firq : irq);
      FSyncHeld = 1;
    }
  } else {
    const bool held = FSyncSource == 3 ? nmi : FSyncSource == 2 ? firq : irq;
    end = !held || ++FSyncHeld == 3;
  }
  if (end) {
    EndWait();
    ++PC;
  }
  return 1;
}

int TMC6809Reference::Step() {
  if (Waiting) return WaitStep();
  if (const int cycles = ServeRequest(true)) return cycles;
  const std::uint8_t op = Fetch();
  if (op != 0x10 && op != 0x11) return Page1(op);
  // Further prefixes are reported and skipped at one cycle each; the first one picks the page.
  int prefixes = 0;
  std::uint8_t second = Fetch();
  while (second == 0x10 || second == 0x11) {
    ++Reports;
    ++prefixes;
    second = Fetch();
  }
  return prefixes + (op == 0x10 ? Page2(second) : Page3(second));
}

int TMC6809Reference::Page1(std::uint8_t op) {
  const int row = op >> 4, column = op & 0x0F;
  switch (row) {
    case 0x0:
    case 0x4:
    case 0x5:
    case 0x6:
    case 0x7: {
      const bool inherent = row == 4 || row == 5;
      if (column == 1 || column == 2 || column == 5 || column == 0xB ||
          (column == 0xE && inherent)) {
        ++Reports;
        return 1;
      }
      if (inherent) {
        std::uint8_t& r = row == 4 ? A : B;
        r = Modify(column, r);
        return 2;
      }
      const int mode = row == 0 ? 1 : row == 6 ? 2 : 3;
      std::uint16_t ea = 0;
      int extra = 0;
      if (!Address(mode, ea, extra)) return 2;
      if (column == 0xE) {
        PC = ea;
        return (mode == 3 ? 4 : 3) + extra;
      }
      const std::uint8_t r = Modify(column, Read(ea));
      if (column != 0xD) Write(ea, r);
      return (mode == 3 ? 7 : 6) + extra;
    }
    case 0x1:
      switch (op) {
        case 0x12: return 2;
        case 0x13:
          if (!NMIPending && !FIRQLow && !IRQLow) {
            Waiting = true;
            --PC;
          }
          return 4;
        case 0x16: {
          const std::uint16_t offset = Fetch16();
          PC = std::uint16_t(PC + offset);
          return 5;
        }
        case 0x17: {
          const std::uint16_t offset = Fetch16();
          PushS(std::uint8_t(PC));
          PushS(std::uint8_t(PC >> 8));
          PC = std::uint16_t(PC + offset);
          return 9;
        }
        case 0x19: {
          const int low = A & 0x0F, high = A & 0xF0;
          int correction = 0;
          if (Flag(fH) || low > 9) correction |= 0x06;
          const bool carry = Flag(fC) || high > 0x90 || (high > 0x80 && low > 9);
          if (carry) correction |= 0x60;
          A = std::uint8_t(A + correction);
          NZ8(A);
          Put(fV, false);
          if (carry) Put(fC, true);
          return 2;
        }
        case 0x1A: CC |= Fetch(); return 3;
        case 0x1C: CC &= Fetch(); return 3;
        case 0x1D:
          A = (B & 0x80) ? 0xFF : 0x00;
          Put(fN, B & 0x80);
          Put(fZ, B == 0);
          return 2;
        case 0x1E: return TransferOrExchange(true);
        case 0x1F: return TransferOrExchange(false);
        default: ++Reports; return 1;
      }
    case 0x2: {
      const std::int8_t offset = std::int8_t(Fetch());
      if (Condition(column)) PC = std::uint16_t(PC + offset);
      return 3;
    }
    case 0x3:
      switch (column) {
        case 0x0:
        case 0x1:
        case 0x2:
        case 0x3: {
          std::uint16_t ea = 0;
          int extra = 0;
          if (!Indexed(ea, extra)) return 2;
          if (column == 0) X = ea;
          if (column == 1) Y = ea;
          if (column == 2) SetS(ea);
          if (column == 3) U = ea;
          if (column < 2) Put(fZ, ea == 0);
          return 4 + extra;
        }
        case 0x4:
        case 0x5:
        case 0x6:
        case 0x7: return PushPull(op);
        case 0x9: {
          const std::uint8_t high = PullS();
          const std::uint8_t low = PullS();
          PC = std::uint16_t(high << 8 | low);
          return 5;
        }
        case 0xA: X = std::uint16_t(X + B); return 3;
        case 0xB: {
          CC = PullS();
          int cycles = 6;
          if (CC & fE) {
            A = PullS();
            B = PullS();
            DP = PullS();
            for (std::uint16_t* r : {&X, &Y, &U}) {
              const std::uint8_t high = PullS();
              const std::uint8_t low = PullS();
              *r = std::uint16_t(high << 8 | low);
            }
            cycles = 15;
          }
          const std::uint8_t high = PullS();
          const std::uint8_t low = PullS();
          PC = std::uint16_t(high << 8 | low);
          return cycles;
        }
        case 0xC: {
          CC &= Fetch();
          CC |= fE;
          PushEntireState();
          const bool request =
              (NMIArmed && NMIPending) || (FIRQLow && !Flag(fF)) || (IRQLow && !Flag(fI));
          if (!request) PC = std::uint16_t(PC - 2);
          Waiting = FInCwai = true;
          return 20;
        }
        case 0xD: {
          const std::uint16_t d = std::uint16_t(A * B);
          A = std::uint8_t(d >> 8);
          B = std::uint8_t(d);
          Put(fZ, d == 0);
          Put(fC, B & 0x80);
          return 11;
        }
        case 0xF: Interrupt(0xFFFA, true, fI | fF); return 19;
        default: ++Reports; return 1;
      }
    default: return Accumulator(op);
  }
}

int TMC6809Reference::Accumulator(std::uint8_t op) {
  const int row = op >> 4, column = op & 0x0F;
  const int mode = row & 3;
  const bool second = row >= 0xC;
  if (op == 0x87 || op == 0x8F || op == 0xC7 || op == 0xCD || op == 0xCF) {
    ++Reports;
    return 1;
  }
  if (op == 0x8D) {
    const std::int8_t offset = std::int8_t(Fetch());
    PushS(std::uint8_t(PC));
    PushS(std::uint8_t(PC >> 8));
    PC = std::uint16_t(PC + offset);
    return 7;
  }
  switch (column) {
    case 0x3: return Word(second ? wAdd : wSub, rD, mode, 0);
    case 0xC: return Word(second ? wLd : wCmp, second ? rD : rX, mode, 0);
    case 0xD: return Word(second ? wSt : wJsr, rD, mode, 0);
    case 0xE: return Word(wLd, second ? rU : rX, mode, 0);
    case 0xF: return Word(wSt, second ? rU : rX, mode, 0);
    default: break;
  }
  std::uint8_t& r = second ? B : A;
  std::uint8_t m = 0;
  std::uint16_t ea = 0;
  int extra = 0;
  if (mode == 0) {
    m = Fetch();
  } else {
    if (!Address(mode, ea, extra)) return 2;
    if (column != 0x7) m = Read(ea);
  }
  auto logic = [&](std::uint8_t value) {
    NZ8(value);
    Put(fV, false);
  };
  switch (column) {
    case 0x0: r = Subtract(r, m, 0); break;
    case 0x1: Subtract(r, m, 0); break;
    case 0x2: r = Subtract(r, m, Flag(fC)); break;
    case 0x4:
      r &= m;
      logic(r);
      break;
    case 0x5: logic(r & m); break;
    case 0x6:
      r = m;
      logic(r);
      break;
    case 0x7:
      Write(ea, r);
      logic(r);
      break;
    case 0x8:
      r ^= m;
      logic(r);
      break;
    case 0x9: r = Add(r, m, Flag(fC)); break;
    case 0xA:
      r |= m;
      logic(r);
      break;
    default: r = Add(r, m, 0); break;
  }
  constexpr int cycles[4] = {2, 4, 4, 5};
  return cycles[mode] + extra;
}

int TMC6809Reference::Word(int kind, int reg, int mode, int page) {
  std::uint16_t m = 0, ea = 0;
  int extra = 0;
  if (mode == 0) {
    m = Fetch16();
  } else {
    if (!Address(mode, ea, extra)) return 2 + page;
    if (kind != wSt && kind != wJsr) m = Read16(ea);
  }
  std::uint16_t r = 0;
  ReadRegister(reg, r);
  switch (kind) {
    case wSub: WriteRegister(reg, Subtract16(r, m)); break;
    case wAdd: WriteRegister(reg, Add16(r, m)); break;
    case wCmp: Subtract16(r, m); break;
    case wLd:
      WriteRegister(reg, m);
      NZ16(m);
      Put(fV, false);
      break;
    case wSt:
      Write(ea, std::uint8_t(r >> 8));
      Write(std::uint16_t(ea + 1), std::uint8_t(r));
      NZ16(r);
      Put(fV, false);
      break;
    default:
      PushS(std::uint8_t(PC));
      PushS(std::uint8_t(PC >> 8));
      PC = ea;
      break;
  }
  return WordCycles[kind][mode] + extra + page;
}

int TMC6809Reference::Page2(std::uint8_t op) {
  const int column = op & 0x0F, mode = op >> 4 & 3;
  const bool second = op >= 0xC0;
  if (op >= 0x21 && op <= 0x2F) {
    const std::uint16_t offset = Fetch16();
    if (!Condition(column)) return 5;
    PC = std::uint16_t(PC + offset);
    return 6;
  }
  if (op == 0x3F) {
    Interrupt(0xFFF4, true, 0);
    return 20;
  }
  if (op >= 0x80 && op != 0x8F && op != 0xCF) {
    if (!second && column == 0x3) return Word(wCmp, rD, mode, 1);
    if (!second && column == 0xC) return Word(wCmp, rY, mode, 1);
    if (column == 0xE) return Word(wLd, second ? rS : rY, mode, 1);
    if (column == 0xF) return Word(wSt, second ? rS : rY, mode, 1);
  }
  ++Reports;
  return 2;
}

int TMC6809Reference::Page3(std::uint8_t op) {
  if (op == 0x3F) {
    Interrupt(0xFFF2, true, 0);
    return 20;
  }
  if (op >= 0x80 && op < 0xC0 && (op & 0x0F) == 0x3) return Word(wCmp, rU, op >> 4 & 3, 1);
  if (op >= 0x80 && op < 0xC0 && (op & 0x0F) == 0xC) return Word(wCmp, rS, op >> 4 & 3, 1);
  ++Reports;
  return 2;
}
