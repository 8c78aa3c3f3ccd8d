// Condition codes at the boundaries: 8- and 16-bit add, subtract and compare, shifts, rotates
// and the other one-operand instructions, DAA.
#include "MC6809Fixture.h"

namespace {

constexpr std::uint8_t H = TMC6809Module::FlagH, N = TMC6809Module::FlagN, Z = TMC6809Module::FlagZ,
                       V = TMC6809Module::FlagV, C = TMC6809Module::FlagC;

struct MC6809Flags : MC6809Test {
  // Runs the bytes once from the origin with A (or D) and CC given.
  void RunWith(std::initializer_list<std::uint8_t> code, std::uint16_t d, std::uint8_t cc) {
    cpu->RegD = d;
    cpu->RegX = d;
    cpu->RegCC = cc;
    Program(code);
    Step();
  }
};

TEST_F(MC6809Flags, EightBitAddSubtractCompare) {
  struct Case {
    std::uint8_t opcode, a, m, ccIn, result, ccOut;
  };
  const Case cases[] = {
      {0x8B, 0x7F, 0x01, 0, 0x80, H | N | V},  // ADDA: signed overflow, half carry
      {0x8B, 0x80, 0x80, 0, 0x00, Z | V | C},
      {0x8B, 0xFF, 0x01, 0, 0x00, H | Z | C},
      {0x8B, 0x0F, 0x01, 0, 0x10, H},
      {0x8B, 0x08, 0x08, 0, 0x10, H},
      {0x8B, 0x01, 0x01, H | N | Z | V | C, 0x02, 0},
      {0x8B, 0xFF, 0xFF, 0, 0xFE, H | N | C},
      {0x89, 0x7F, 0x00, C, 0x80, H | N | V},  // ADCA with carry in
      {0x89, 0xFF, 0x00, C, 0x00, H | Z | C},
      {0x89, 0x0E, 0x01, C, 0x10, H},
      {0x89, 0x0E, 0x01, 0, 0x0F, 0},
      {0x80, 0x00, 0x01, 0, 0xFF, N | C},  // SUBA
      {0x80, 0x80, 0x01, 0, 0x7F, V},
      {0x80, 0x7F, 0xFF, 0, 0x80, N | V | C},
      {0x80, 0x05, 0x05, 0, 0x00, Z},
      {0x80, 0x01, 0x80, H, 0x81, H | N | V | C},  // H is left as it was
      {0x82, 0x00, 0x00, C, 0xFF, N | C},          // SBCA with borrow in
      {0x82, 0x80, 0x00, C, 0x7F, V},
      {0x82, 0x01, 0x00, C, 0x00, Z},
      {0x82, 0x00, 0xFF, C, 0x00, Z | C},
      {0x81, 0x10, 0x20, 0, 0x10, N | C},  // CMPA keeps A
      {0x81, 0x80, 0x7F, H, 0x80, H | V},
      {0x81, 0x42, 0x42, N | C, 0x42, Z},
  };
  for (const Case& c : cases) {
    RunWith({c.opcode, c.m}, std::uint16_t(c.a << 8 | 0x5A), c.ccIn);
    EXPECT_EQ(cpu->GetRegA(), c.result) << Hex2(c.opcode) << " " << Hex2(c.a) << " " << Hex2(c.m);
    EXPECT_EQ(cpu->RegCC, c.ccOut) << Hex2(c.opcode) << " " << Hex2(c.a) << " " << Hex2(c.m);
    EXPECT_EQ(cpu->GetRegB(), 0x5A);
    // The B forms follow the same rules.
    RunWith({std::uint8_t(c.opcode + 0x40), c.m}, c.a, c.ccIn);
    EXPECT_EQ(cpu->GetRegB(), c.result);
    EXPECT_EQ(cpu->RegCC, c.ccOut);
  }
}

TEST_F(MC6809Flags, SixteenBitAddSubtractCompare) {
  struct Case {
    std::initializer_list<std::uint8_t> opcode;
    std::uint16_t a, m;
    std::uint8_t ccIn;
    std::uint16_t result;  // of D
    std::uint8_t ccOut;
  };
  const std::initializer_list<std::uint8_t> addd{0xC3}, subd{0x83}, cmpd{0x10, 0x83}, cmpx{0x8C};
  const Case cases[] = {
      {addd, 0x7FFF, 0x0001, 0, 0x8000, N | V},
      {addd, 0xFFFF, 0x0001, 0, 0x0000, Z | C},
      {addd, 0x8000, 0x8000, 0, 0x0000, Z | V | C},
      {addd, 0x00FF, 0x0001, H, 0x0100, H},  // no half carry in 16 bits
      {subd, 0x0000, 0x0001, 0, 0xFFFF, N | C},
      {subd, 0x8000, 0x0001, 0, 0x7FFF, V},
      {subd, 0x1234, 0x1234, N | C, 0x0000, Z},
      {subd, 0x7FFF, 0xFFFF, 0, 0x8000, N | V | C},
      {cmpd, 0x1000, 0x2000, 0, 0x1000, N | C},
      {cmpd, 0x8000, 0x0001, 0, 0x8000, V},
      {cmpx, 0x8000, 0x0001, 0, 0x8000, V},
      {cmpx, 0xABCD, 0xABCD, 0, 0xABCD, Z},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> code(c.opcode);
    code.push_back(std::uint8_t(c.m >> 8));
    code.push_back(std::uint8_t(c.m));
    cpu->RegD = c.a;
    cpu->RegX = c.a;
    cpu->RegCC = c.ccIn;
    Program(code);
    Step();
    EXPECT_EQ(cpu->RegD, c.result) << Hex4(c.a) << " " << Hex4(c.m);
    EXPECT_EQ(cpu->RegX, c.a);
    EXPECT_EQ(cpu->RegCC, c.ccOut) << Hex4(c.a) << " " << Hex4(c.m);
  }
}

TEST_F(MC6809Flags, OneOperandInstructions) {
  struct Case {
    std::uint8_t opcode, a, ccIn, result, ccOut;
  };
  const Case cases[] = {
      {0x44, 0x01, 0, 0x00, Z | C},  // LSRA
      {0x44, 0x80, N, 0x40, 0},
      {0x46, 0x01, 0, 0x00, Z | C},  // RORA
      {0x46, 0x00, C, 0x80, N},
      {0x46, 0x01, C, 0x80, N | C},
      {0x47, 0x80, 0, 0xC0, N},  // ASRA
      {0x47, 0x01, 0, 0x00, Z | C},
      {0x47, 0x81, V, 0xC0, N | V | C},  // V is left alone
      {0x48, 0x80, 0, 0x00, Z | V | C},  // LSLA
      {0x48, 0x40, 0, 0x80, N | V},
      {0x48, 0xC0, V, 0x80, N | C},
      {0x49, 0x80, C, 0x01, V | C},  // ROLA
      {0x49, 0x00, C, 0x01, 0},
      {0x49, 0x7F, 0, 0xFE, N | V},
      {0x40, 0x80, 0, 0x80, N | V | C},  // NEGA
      {0x40, 0x00, V | C, 0x00, Z},
      {0x40, 0x01, 0, 0xFF, N | C},
      {0x43, 0x00, V, 0xFF, N | C},  // COMA
      {0x43, 0xFF, 0, 0x00, Z | C},
      {0x4C, 0x7F, C, 0x80, N | V | C},  // INCA keeps C
      {0x4C, 0xFF, V, 0x00, Z},
      {0x4A, 0x80, 0, 0x7F, V},  // DECA
      {0x4A, 0x01, C, 0x00, Z | C},
      {0x4A, 0x00, 0, 0xFF, N},
      {0x4F, 0x55, N | V | C | H, 0x00, Z | H},  // CLRA
      {0x4D, 0x80, V | C, 0x80, N | C},          // TSTA
      {0x4D, 0x00, 0, 0x00, Z},
  };
  for (const Case& c : cases) {
    RunWith({c.opcode}, std::uint16_t(c.a << 8), c.ccIn);
    EXPECT_EQ(cpu->GetRegA(), c.result) << Hex2(c.opcode) << " " << Hex2(c.a);
    EXPECT_EQ(cpu->RegCC, c.ccOut) << Hex2(c.opcode) << " " << Hex2(c.a);
    // The memory form (direct, $0050) gives the same result and flags.
    bus->Memory[0x0050] = c.a;
    cpu->RegDP = 0;
    RunWith({std::uint8_t(c.opcode - 0x40), 0x50}, 0, c.ccIn);
    if (c.opcode != 0x4D) {
      EXPECT_EQ(bus->Memory[0x0050], c.result) << Hex2(c.opcode);
    }
    EXPECT_EQ(cpu->RegCC, c.ccOut) << Hex2(c.opcode);
  }
}

TEST_F(MC6809Flags, LoadsStoresAndLogicClearV) {
  struct Case {
    std::initializer_list<std::uint8_t> code;
    std::uint8_t ccOut;
  };
  // A = $F0 before each; CC starts with V and C set.
  const Case cases[] = {
      {{0x86, 0x00}, Z | C},        // LDA #0
      {{0x84, 0x0F}, Z | C},        // ANDA
      {{0x85, 0x80}, N | C},        // BITA
      {{0x88, 0xF0}, Z | C},        // EORA
      {{0x8A, 0x01}, N | C},        // ORA
      {{0x97, 0x50}, N | C},        // STA
      {{0xCC, 0x00, 0x00}, Z | C},  // LDD
      {{0xDD, 0x50}, N | C},        // STD
  };
  for (const Case& c : cases) {
    RunWith(c.code, 0xF000, V | C);
    EXPECT_EQ(cpu->RegCC, c.ccOut) << Hex2(*c.code.begin());
  }
}

// All A x H x C: both corrections decided from A as it was; C only ever set.
TEST_F(MC6809Flags, DaaOverEveryInput) {
  for (int a = 0; a < 256; ++a)
    for (int h = 0; h < 2; ++h)
      for (int c = 0; c < 2; ++c) {
        const std::uint8_t ccIn = std::uint8_t((h ? H : 0) | (c ? C : 0) | V);
        RunWith({0x19}, std::uint16_t(a << 8 | 0x77), ccIn);
        const int low = (h || (a & 0x0F) > 9) ? 0x06 : 0;
        const bool highCorrection = c || a > 0x99;
        const std::uint8_t expected = std::uint8_t(a + low + (highCorrection ? 0x60 : 0));
        EXPECT_EQ(cpu->GetRegA(), expected) << a << h << c;
        const std::uint8_t flags = std::uint8_t((h ? H : 0) | (expected & 0x80 ? N : 0) |
                                                (expected == 0 ? Z : 0) | (highCorrection ? C : 0));
        EXPECT_EQ(cpu->RegCC, flags) << a << h << c;
        EXPECT_EQ(cpu->GetRegB(), 0x77);
      }
}

// ADDA then DAA on every pair of two-digit decimal numbers gives their decimal sum.
TEST_F(MC6809Flags, DaaAfterDecimalAdditions) {
  auto bcd = [](int n) { return std::uint8_t((n / 10) << 4 | n % 10); };
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 100; ++y) {
      RunWith({0x8B, bcd(y), 0x19}, std::uint16_t(bcd(x) << 8), 0);
      Step();
      ASSERT_EQ(cpu->GetRegA(), bcd((x + y) % 100)) << x << "+" << y;
      ASSERT_EQ(cpu->GetFlagC(), x + y >= 100) << x << "+" << y;
    }
}

}  // namespace
