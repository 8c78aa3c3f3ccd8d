// Branch conditions, EXG and TFR, and the instructions that stand alone.
#include "MC6809Fixture.h"

namespace {

constexpr std::uint8_t N = TMC6809Module::FlagN, Z = TMC6809Module::FlagZ, V = TMC6809Module::FlagV,
                       C = TMC6809Module::FlagC;

// The data sheet's branch tests, by the low digit of the opcode.
bool Taken(int condition, std::uint8_t cc) {
  const bool n = cc & N, z = cc & Z, v = cc & V, c = cc & C;
  const bool tests[16] = {
      true, false,  !(c || z), c || z,           !c,           c, !z, z, !v, v, !n,
      n,    n == v, n != v,    !(z || (n != v)), z || (n != v)};
  return tests[condition];
}

using MC6809Instructions = MC6809Test;

TEST_F(MC6809Instructions, BranchesFollowTheirConditions) {
  for (int condition = 0; condition < 16; ++condition)
    for (int cc = 0; cc < 16; ++cc) {
      const bool taken = Taken(condition, std::uint8_t(cc));
      cpu->RegCC = std::uint8_t(cc);
      Program({std::uint8_t(0x20 + condition), 0x10});
      EXPECT_EQ(Step(), 3);
      EXPECT_EQ(cpu->RegPC, taken ? 0x0412 : 0x0402) << condition << " " << cc;
      EXPECT_EQ(cpu->RegCC, cc);
      if (condition == 0) continue;  // $10 $20 is not LBRA
      Program({0x10, std::uint8_t(0x20 + condition), 0x01, 0x00});
      EXPECT_EQ(Step(), taken ? 6 : 5);
      EXPECT_EQ(cpu->RegPC, taken ? 0x0504 : 0x0404) << condition << " " << cc;
    }
}

TEST_F(MC6809Instructions, BranchOffsetsAndWrapAround) {
  struct Case {
    std::initializer_list<std::uint8_t> code;
    std::uint16_t at, target;
    int cycles;
  };
  const Case cases[] = {
      {{0x20, 0x80}, 0x0400, 0x0382, 3},        // -128
      {{0x20, 0x7F}, 0x0400, 0x0481, 3},        // +127
      {{0x20, 0xFE}, 0x0400, 0x0400, 3},        // to itself
      {{0x20, 0x10}, 0xFFF0, 0x0002, 3},        // across $FFFF
      {{0x16, 0xFF, 0xFD}, 0x0400, 0x0400, 5},  // LBRA to itself
      {{0x16, 0x80, 0x00}, 0x0400, 0x8403, 5},
      {{0x10, 0x21, 0x12, 0x34}, 0x0400, 0x0404, 5},  // LBRN fetches and goes on
  };
  for (const Case& c : cases) {
    Program(c.code, c.at);
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(cpu->RegPC, c.target);
  }
  // BSR and LBSR push the address after themselves.
  cpu->RegS = 0x1000;
  Program({0x8D, 0xFE});
  EXPECT_EQ(Step(), 7);
  EXPECT_EQ(cpu->RegPC, 0x0400);
  EXPECT_EQ(Peek16(0x0FFE), 0x0402);
  Program({0x17, 0x01, 0x00});
  EXPECT_EQ(Step(), 9);
  EXPECT_EQ(cpu->RegPC, 0x0503);
  EXPECT_EQ(Peek16(0x0FFC), 0x0403);
  EXPECT_TRUE(cpu->GetNMIArmed());
}

TEST_F(MC6809Instructions, TransfersAndExchanges) {
  struct Case {
    std::uint8_t opcode, postbyte;
    int cycles;
    std::uint16_t d, x, y, s, pc;
    std::uint8_t dp, cc;
    const char* error;  // the message after the address, or nullptr
  };
  // Before each: D = $1234, X = $1111, Y = $2222, U = $3333, S = $4444, DP = $55, CC = $0F.
  const Case cases[] = {
      {0x1F, 0x89, 6, 0x1212, 0x1111, 0x2222, 0x4444, 0x0402, 0x55, 0x0F, nullptr},  // TFR A,B
      {0x1F, 0x8B, 6, 0x1234, 0x1111, 0x2222, 0x4444, 0x0402, 0x12, 0x0F, nullptr},  // TFR A,DP
      {0x1E, 0x12, 8, 0x1234, 0x2222, 0x1111, 0x4444, 0x0402, 0x55, 0x0F, nullptr},  // EXG X,Y
      {0x1F, 0x14, 6, 0x1234, 0x1111, 0x2222, 0x1111, 0x0402, 0x55, 0x0F, nullptr},  // TFR X,S
      {0x1E, 0x89, 8, 0x3412, 0x1111, 0x2222, 0x4444, 0x0402, 0x55, 0x0F, nullptr},  // EXG A,B
      {0x1E, 0x8A, 8, 0x0F34, 0x1111, 0x2222, 0x4444, 0x0402, 0x55, 0x12, nullptr},  // EXG A,CC
      {0x1F, 0x51, 6, 0x1234, 0x0402, 0x2222, 0x4444, 0x0402, 0x55, 0x0F, nullptr},  // TFR PC,X
      {0x1F, 0x25, 6, 0x1234, 0x1111, 0x2222, 0x4444, 0x2222, 0x55, 0x0F, nullptr},  // TFR Y,PC
      {0x1E, 0x05, 8, 0x0402, 0x1111, 0x2222, 0x4444, 0x1234, 0x55, 0x0F, nullptr},  // EXG D,PC
      {0x1F, 0x81, 2, 0x1234, 0x1111, 0x2222, 0x4444, 0x0402, 0x55, 0x0F,
       ": Quell- und Zielregister haben unterschiedliche Größe bei Befehl TFR;"},
      {0x1E, 0xC8, 2, 0x1234, 0x1111, 0x2222, 0x4444, 0x0402, 0x55, 0x0F,
       ": Ungültiger Code für das Quellregister bei Befehl EXG;"},
      {0x1F, 0x06, 2, 0x1234, 0x1111, 0x2222, 0x4444, 0x0402, 0x55, 0x0F,
       ": Ungültiger Code für das Zielregister bei Befehl TFR;"},
      {0x1E, 0x70, 2, 0x1234, 0x1111, 0x2222, 0x4444, 0x0402, 0x55, 0x0F,
       ": Ungültiger Code für das Quellregister bei Befehl EXG;"},
      {0x1E, 0x8F, 2, 0x1234, 0x1111, 0x2222, 0x4444, 0x0402, 0x55, 0x0F,
       ": Ungültiger Code für das Zielregister bei Befehl EXG;"},
      {0x1E, 0x08, 2, 0x1234, 0x1111, 0x2222, 0x4444, 0x0402, 0x55, 0x0F,
       ": Quell- und Zielregister haben unterschiedliche Größe bei Befehl EXG;"},
  };
  for (const Case& c : cases) {
    cpu->Reset();
    SetRegisters({0x1234, 0x1111, 0x2222, 0x3333, 0x4444, 0x55, 0x0F});
    memo->Lines.clear();
    Program({c.opcode, c.postbyte});
    SCOPED_TRACE(Hex2(c.opcode) + " " + Hex2(c.postbyte));
    EXPECT_EQ(Step(), c.cycles);
    ExpectRegisters({c.d, c.x, c.y, 0x3333, c.s, c.dp, c.cc});
    EXPECT_EQ(cpu->RegPC, c.pc);
    EXPECT_EQ(cpu->GetNMIArmed(), c.postbyte == 0x14);
    if (c.error) {
      EXPECT_EQ(memo->Lines, std::vector<std::string>{
                                 std::string("Prozessorfehler bei Adresse $0401") + c.error});
    } else {
      EXPECT_TRUE(memo->Lines.empty());
    }
  }
}

TEST_F(MC6809Instructions, ArithmeticOnRegisters) {
  struct Case {
    std::initializer_list<std::uint8_t> code;
    std::uint16_t d, x;
    std::uint8_t cc;
    std::uint16_t dAfter, xAfter;
    std::uint8_t ccAfter;
  };
  const Case cases[] = {
      {{0x3D}, 0xFFFF, 0, 0, 0xFE01, 0, 0},  // MUL
      {{0x3D}, 0x8001, 0, 0, 0x0080, 0, C},
      {{0x3D}, 0x0012, 0, C, 0x0000, 0, Z},
      {{0x1D}, 0x0080, 0, 0, 0xFF80, 0, N},  // SEX
      {{0x1D}, 0xFF7F, 0, N | Z, 0x007F, 0, 0},
      {{0x1D}, 0x1200, 0, 0, 0x0000, 0, Z},
      {{0x3A}, 0x00FF, 0x0001, 0, 0x00FF, 0x0100, 0},                         // ABX, B unsigned
      {{0x3A}, 0x0001, 0xFFFF, Z, 0x0001, 0x0000, Z},                         // no flag changes
      {{0x1C, 0xAF}, 0, 0, 0xFF, 0, 0, 0xAF},                                 // ANDCC
      {{0x1A, 0x50}, 0, 0, 0x01, 0, 0, 0x51},                                 // ORCC
      {{0x82, 0x00}, 0x0000, 0, C, 0xFF00, 0, N | C},                         // SBCA
      {{0x89, 0x00}, 0xFF00, 0, C, 0x0000, 0, TMC6809Module::FlagH | Z | C},  // ADCA
      {{0x12}, 0x1234, 0x5678, 0x0F, 0x1234, 0x5678, 0x0F},                   // NOP
  };
  for (const Case& c : cases) {
    cpu->RegD = c.d;
    cpu->RegX = c.x;
    cpu->RegCC = c.cc;
    Program(c.code);
    Step();
    EXPECT_EQ(cpu->RegD, c.dAfter) << Hex2(*c.code.begin());
    EXPECT_EQ(cpu->RegX, c.xAfter) << Hex2(*c.code.begin());
    EXPECT_EQ(cpu->RegCC, c.ccAfter) << Hex2(*c.code.begin());
  }
}

TEST_F(MC6809Instructions, OnlyWritesOfSArmNmi) {
  struct Case {
    std::initializer_list<std::uint8_t> code;
    bool arms;
  };
  const Case cases[] = {
      {{0x10, 0xCE, 0x20, 0x00}, true},   // LDS
      {{0x8E, 0x20, 0x00}, false},        // LDX
      {{0x10, 0x8E, 0x20, 0x00}, false},  // LDY
      {{0xCE, 0x20, 0x00}, false},        // LDU
      {{0xCC, 0x20, 0x00}, false},        // LDD
      {{0x11, 0x8C, 0x20, 0x00}, false},  // CMPS
      {{0x10, 0xDF, 0x50}, false},        // STS
      {{0x32, 0x61}, true},               // LEAS 1,S
      {{0x34, 0x00}, false},              // PSHS nothing
      {{0x34, 0x02}, true},               // PSHS A
  };
  for (const Case& c : cases) {
    cpu->Reset();
    cpu->RegS = 0x1000;
    Program(c.code);
    Step();
    EXPECT_EQ(cpu->GetNMIArmed(), c.arms) << Hex2(*c.code.begin()) << Hex2(*(c.code.begin() + 1));
  }
}

}  // namespace
