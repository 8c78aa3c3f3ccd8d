// E cycles of every instruction, transcribed from the MC6809 data sheet's instruction tables
// (indexed entries are the "+" base; the extras come from the indexed addressing table).
#include <algorithm>
#include <set>

#include "MC6809Fixture.h"

namespace {

enum TOperand { Inh, Imm8, Imm16, Dir, Idx, Ext, Rel8, Rel16, Post };

struct TCycleRow {
  int Page;  // 1, 2 ($10) or 3 ($11)
  int Opcode;
  TOperand Operand;
  int Cycles;
};

// clang-format off
const TCycleRow DataSheet[] = {
  // Read-modify-write, JMP and CLR: direct, indexed, extended, inherent A and B.
  {1,0x00,Dir,6},{1,0x60,Idx,6},{1,0x70,Ext,7},{1,0x40,Inh,2},{1,0x50,Inh,2},  // NEG
  {1,0x03,Dir,6},{1,0x63,Idx,6},{1,0x73,Ext,7},{1,0x43,Inh,2},{1,0x53,Inh,2},  // COM
  {1,0x04,Dir,6},{1,0x64,Idx,6},{1,0x74,Ext,7},{1,0x44,Inh,2},{1,0x54,Inh,2},  // LSR
  {1,0x06,Dir,6},{1,0x66,Idx,6},{1,0x76,Ext,7},{1,0x46,Inh,2},{1,0x56,Inh,2},  // ROR
  {1,0x07,Dir,6},{1,0x67,Idx,6},{1,0x77,Ext,7},{1,0x47,Inh,2},{1,0x57,Inh,2},  // ASR
  {1,0x08,Dir,6},{1,0x68,Idx,6},{1,0x78,Ext,7},{1,0x48,Inh,2},{1,0x58,Inh,2},  // ASL/LSL
  {1,0x09,Dir,6},{1,0x69,Idx,6},{1,0x79,Ext,7},{1,0x49,Inh,2},{1,0x59,Inh,2},  // ROL
  {1,0x0A,Dir,6},{1,0x6A,Idx,6},{1,0x7A,Ext,7},{1,0x4A,Inh,2},{1,0x5A,Inh,2},  // DEC
  {1,0x0C,Dir,6},{1,0x6C,Idx,6},{1,0x7C,Ext,7},{1,0x4C,Inh,2},{1,0x5C,Inh,2},  // INC
  {1,0x0D,Dir,6},{1,0x6D,Idx,6},{1,0x7D,Ext,7},{1,0x4D,Inh,2},{1,0x5D,Inh,2},  // TST
  {1,0x0E,Dir,3},{1,0x6E,Idx,3},{1,0x7E,Ext,4},                                // JMP
  {1,0x0F,Dir,6},{1,0x6F,Idx,6},{1,0x7F,Ext,7},{1,0x4F,Inh,2},{1,0x5F,Inh,2},  // CLR
  // Inherent and register instructions.
  {1,0x12,Inh,2},    // NOP
  {1,0x13,Inh,4},    // SYNC (at least)
  {1,0x16,Rel16,5},  // LBRA
  {1,0x17,Rel16,9},  // LBSR
  {1,0x19,Inh,2},    // DAA
  {1,0x1A,Imm8,3},   // ORCC
  {1,0x1C,Imm8,3},   // ANDCC
  {1,0x1D,Inh,2},    // SEX
  {1,0x1E,Post,8},   // EXG
  {1,0x1F,Post,6},   // TFR
  {1,0x30,Idx,4},{1,0x31,Idx,4},{1,0x32,Idx,4},{1,0x33,Idx,4},  // LEAX LEAY LEAS LEAU
  {1,0x34,Post,5},{1,0x35,Post,5},{1,0x36,Post,5},{1,0x37,Post,5},  // PSHS PULS PSHU PULU, + 1 per byte
  {1,0x39,Inh,5},    // RTS
  {1,0x3A,Inh,3},    // ABX
  {1,0x3B,Inh,6},    // RTI, 15 with the entire state
  {1,0x3C,Imm8,20},  // CWAI (at least)
  {1,0x3D,Inh,11},   // MUL
  {1,0x3F,Inh,19},   // SWI
  {2,0x3F,Inh,20},   // SWI2
  {3,0x3F,Inh,20},   // SWI3
  // Short branches 3; page-2 long branches 5, 6 when taken.
  {1,0x20,Rel8,3},{1,0x21,Rel8,3},{1,0x22,Rel8,3},{1,0x23,Rel8,3},{1,0x24,Rel8,3},{1,0x25,Rel8,3},
  {1,0x26,Rel8,3},{1,0x27,Rel8,3},{1,0x28,Rel8,3},{1,0x29,Rel8,3},{1,0x2A,Rel8,3},{1,0x2B,Rel8,3},
  {1,0x2C,Rel8,3},{1,0x2D,Rel8,3},{1,0x2E,Rel8,3},{1,0x2F,Rel8,3},
  {2,0x21,Rel16,5},{2,0x22,Rel16,5},{2,0x23,Rel16,5},{2,0x24,Rel16,5},{2,0x25,Rel16,5},
  {2,0x26,Rel16,5},{2,0x27,Rel16,5},{2,0x28,Rel16,5},{2,0x29,Rel16,5},{2,0x2A,Rel16,5},
  {2,0x2B,Rel16,5},{2,0x2C,Rel16,5},{2,0x2D,Rel16,5},{2,0x2E,Rel16,5},{2,0x2F,Rel16,5},
  {1,0x8D,Rel8,7},   // BSR
  {1,0x9D,Dir,7},{1,0xAD,Idx,7},{1,0xBD,Ext,8},  // JSR
  // 8-bit accumulator instructions: immediate, direct, indexed, extended.
  {1,0x80,Imm8,2},{1,0x90,Dir,4},{1,0xA0,Idx,4},{1,0xB0,Ext,5},  // SUBA
  {1,0xC0,Imm8,2},{1,0xD0,Dir,4},{1,0xE0,Idx,4},{1,0xF0,Ext,5},  // SUBB
  {1,0x81,Imm8,2},{1,0x91,Dir,4},{1,0xA1,Idx,4},{1,0xB1,Ext,5},  // CMPA
  {1,0xC1,Imm8,2},{1,0xD1,Dir,4},{1,0xE1,Idx,4},{1,0xF1,Ext,5},  // CMPB
  {1,0x82,Imm8,2},{1,0x92,Dir,4},{1,0xA2,Idx,4},{1,0xB2,Ext,5},  // SBCA
  {1,0xC2,Imm8,2},{1,0xD2,Dir,4},{1,0xE2,Idx,4},{1,0xF2,Ext,5},  // SBCB
  {1,0x84,Imm8,2},{1,0x94,Dir,4},{1,0xA4,Idx,4},{1,0xB4,Ext,5},  // ANDA
  {1,0xC4,Imm8,2},{1,0xD4,Dir,4},{1,0xE4,Idx,4},{1,0xF4,Ext,5},  // ANDB
  {1,0x85,Imm8,2},{1,0x95,Dir,4},{1,0xA5,Idx,4},{1,0xB5,Ext,5},  // BITA
  {1,0xC5,Imm8,2},{1,0xD5,Dir,4},{1,0xE5,Idx,4},{1,0xF5,Ext,5},  // BITB
  {1,0x86,Imm8,2},{1,0x96,Dir,4},{1,0xA6,Idx,4},{1,0xB6,Ext,5},  // LDA
  {1,0xC6,Imm8,2},{1,0xD6,Dir,4},{1,0xE6,Idx,4},{1,0xF6,Ext,5},  // LDB
                  {1,0x97,Dir,4},{1,0xA7,Idx,4},{1,0xB7,Ext,5},  // STA
                  {1,0xD7,Dir,4},{1,0xE7,Idx,4},{1,0xF7,Ext,5},  // STB
  {1,0x88,Imm8,2},{1,0x98,Dir,4},{1,0xA8,Idx,4},{1,0xB8,Ext,5},  // EORA
  {1,0xC8,Imm8,2},{1,0xD8,Dir,4},{1,0xE8,Idx,4},{1,0xF8,Ext,5},  // EORB
  {1,0x89,Imm8,2},{1,0x99,Dir,4},{1,0xA9,Idx,4},{1,0xB9,Ext,5},  // ADCA
  {1,0xC9,Imm8,2},{1,0xD9,Dir,4},{1,0xE9,Idx,4},{1,0xF9,Ext,5},  // ADCB
  {1,0x8A,Imm8,2},{1,0x9A,Dir,4},{1,0xAA,Idx,4},{1,0xBA,Ext,5},  // ORA
  {1,0xCA,Imm8,2},{1,0xDA,Dir,4},{1,0xEA,Idx,4},{1,0xFA,Ext,5},  // ORB
  {1,0x8B,Imm8,2},{1,0x9B,Dir,4},{1,0xAB,Idx,4},{1,0xBB,Ext,5},  // ADDA
  {1,0xCB,Imm8,2},{1,0xDB,Dir,4},{1,0xEB,Idx,4},{1,0xFB,Ext,5},  // ADDB
  // 16-bit instructions.
  {1,0x83,Imm16,4},{1,0x93,Dir,6},{1,0xA3,Idx,6},{1,0xB3,Ext,7},  // SUBD
  {1,0xC3,Imm16,4},{1,0xD3,Dir,6},{1,0xE3,Idx,6},{1,0xF3,Ext,7},  // ADDD
  {1,0x8C,Imm16,4},{1,0x9C,Dir,6},{1,0xAC,Idx,6},{1,0xBC,Ext,7},  // CMPX
  {2,0x83,Imm16,5},{2,0x93,Dir,7},{2,0xA3,Idx,7},{2,0xB3,Ext,8},  // CMPD
  {2,0x8C,Imm16,5},{2,0x9C,Dir,7},{2,0xAC,Idx,7},{2,0xBC,Ext,8},  // CMPY
  {3,0x83,Imm16,5},{3,0x93,Dir,7},{3,0xA3,Idx,7},{3,0xB3,Ext,8},  // CMPU
  {3,0x8C,Imm16,5},{3,0x9C,Dir,7},{3,0xAC,Idx,7},{3,0xBC,Ext,8},  // CMPS
  {1,0x8E,Imm16,3},{1,0x9E,Dir,5},{1,0xAE,Idx,5},{1,0xBE,Ext,6},  // LDX
  {1,0xCC,Imm16,3},{1,0xDC,Dir,5},{1,0xEC,Idx,5},{1,0xFC,Ext,6},  // LDD
  {1,0xCE,Imm16,3},{1,0xDE,Dir,5},{1,0xEE,Idx,5},{1,0xFE,Ext,6},  // LDU
  {2,0x8E,Imm16,4},{2,0x9E,Dir,6},{2,0xAE,Idx,6},{2,0xBE,Ext,7},  // LDY
  {2,0xCE,Imm16,4},{2,0xDE,Dir,6},{2,0xEE,Idx,6},{2,0xFE,Ext,7},  // LDS
                   {1,0x9F,Dir,5},{1,0xAF,Idx,5},{1,0xBF,Ext,6},  // STX
                   {1,0xDD,Dir,5},{1,0xED,Idx,5},{1,0xFD,Ext,6},  // STD
                   {1,0xDF,Dir,5},{1,0xEF,Idx,5},{1,0xFF,Ext,6},  // STU
                   {2,0x9F,Dir,6},{2,0xAF,Idx,6},{2,0xBF,Ext,7},  // STY
                   {2,0xDF,Dir,6},{2,0xEF,Idx,6},{2,0xFF,Ext,7},  // STS
};

// Indexed addressing postbyte table: extra cycles and offset bytes for register X.
struct TIndexedForm {
  std::uint8_t Postbyte;
  int Extra;
  int OffsetBytes;
};
const TIndexedForm IndexedForms[] = {
  {0x84,0,0},{0x01,1,0},{0x1F,1,0},  // ,R; 5-bit offsets
  {0x80,2,0},{0x81,3,0},{0x82,2,0},{0x83,3,0},  // ,R+ ,R++ ,-R ,--R
  {0x85,1,0},{0x86,1,0},{0x8B,4,0},              // B,R A,R D,R
  {0x88,1,1},{0x89,4,2},{0x8C,1,1},{0x8D,5,2},  // n8,R n16,R n8,PCR n16,PCR
  {0x91,6,0},{0x93,6,0},{0x94,3,0},              // [,R++] [,--R] [,R]
  {0x95,4,0},{0x96,4,0},{0x9B,7,0},              // [B,R] [A,R] [D,R]
  {0x98,4,1},{0x99,7,2},{0x9C,4,1},{0x9D,8,2},  // [n8,R] [n16,R] [n8,PCR] [n16,PCR]
  {0x9F,5,2},                                    // [n16]
};
// clang-format on

struct MC6809Cycles : MC6809Test {
  // Runs one instruction from a plain state and returns its E cycles.
  int Execute(int page, int opcode, TOperand operand, std::uint8_t cc = 0) {
    cpu->Reset();  // ends a wait that SYNC or CWAI left
    SetRegisters({0, 0x3000, 0x3100, 0x3200, 0x3300, 0, cc});
    std::vector<std::uint8_t> code;
    if (page == 2) code.push_back(0x10);
    if (page == 3) code.push_back(0x11);
    code.push_back(std::uint8_t(opcode));
    switch (operand) {
      case Inh: break;
      case Imm8: code.push_back(0xFF); break;
      case Imm16: code.insert(code.end(), {0x12, 0x34}); break;
      case Dir: code.push_back(0x50); break;
      case Idx: code.push_back(0x84); break;  // ,X
      case Ext: code.insert(code.end(), {0x20, 0x00}); break;
      case Rel8: code.push_back(0x10); break;
      case Rel16: code.insert(code.end(), {0x00, 0x10}); break;
      case Post: code.push_back(opcode >= 0x34 ? 0x00 : 0x12); break;  // no register; X and Y
    }
    Program(code);
    FLength = int(code.size());
    return Step();
  }
  int FLength = 0;
};

TEST_F(MC6809Cycles, EveryInstructionTakesItsDataSheetCycles) {
  std::set<int> listed;
  for (const TCycleRow& row : DataSheet) {
    SCOPED_TRACE(::testing::Message()
                 << "page " << row.Page << " opcode $" << Hex2(std::uint8_t(row.Opcode)));
    EXPECT_TRUE(listed.insert(row.Page << 8 | row.Opcode).second) << "listed twice";
    if (row.Operand == Rel16 && row.Page == 2) {
      // Taken or not, by three sets of flags; taken costs one more.
      for (std::uint8_t cc : {std::uint8_t(0x00), std::uint8_t(0x0F), std::uint8_t(0x08)}) {
        const int cycles = Execute(row.Page, row.Opcode, row.Operand, cc);
        const bool taken = cpu->RegPC != Origin + FLength;
        EXPECT_EQ(cycles, row.Cycles + (taken ? 1 : 0));
      }
      continue;
    }
    EXPECT_EQ(Execute(row.Page, row.Opcode, row.Operand), row.Cycles);
  }
  EXPECT_TRUE(memo->Lines.empty());
  // Everything not listed is an illegal opcode: 1 E cycle on page 1, 2 on pages 2 and 3.
  for (int page = 1; page <= 3; ++page)
    for (int opcode = 0; opcode < 256; ++opcode) {
      if (listed.count(page << 8 | opcode)) continue;
      if (page == 1 && (opcode == 0x10 || opcode == 0x11)) continue;
      if (page > 1 && (opcode == 0x10 || opcode == 0x11)) continue;  // prefix after prefix
      memo->Lines.clear();
      EXPECT_EQ(Execute(page, opcode, Inh), page == 1 ? 1 : 2) << page << " " << opcode;
      EXPECT_EQ(memo->Lines.size(), 1u) << page << " " << opcode;
    }
  EXPECT_EQ(listed.size(), 268u);
}

TEST_F(MC6809Cycles, StackInstructionsCountEachByte) {
  struct Case {
    int opcode;
    std::uint8_t postbyte;
    int cycles;
  };
  for (const Case& c : {Case{0x34, 0xFF, 17}, Case{0x35, 0xFF, 17}, Case{0x36, 0x01, 6},
                        Case{0x37, 0x80, 7}, Case{0x34, 0x46, 9}, Case{0x35, 0x30, 9}}) {
    Execute(1, 0x12, Inh);
    cpu->RegS = 0x3300;
    cpu->RegU = 0x3200;
    Program({std::uint8_t(c.opcode), c.postbyte});
    EXPECT_EQ(Step(), c.cycles) << c.opcode << " " << int(c.postbyte);
  }
  // RTI with the entire state: 15.
  Execute(1, 0x12, Inh);
  bus->Memory[0x3300] = 0x80;
  Program({0x3B});
  EXPECT_EQ(Step(), 15);
}

TEST_F(MC6809Cycles, IndexedFormsAddTheirExtraCycles) {
  // LDA (4+), LEAX (4+), JMP (3+), STD (5+), page-2 LDY (6+) and CMPD (7+), each register.
  struct Host {
    int page, opcode, base;
  };
  for (const Host& host : {Host{1, 0xA6, 4}, Host{1, 0x30, 4}, Host{1, 0x6E, 3}, Host{1, 0xED, 5},
                           Host{2, 0xAE, 6}, Host{2, 0xA3, 7}})
    for (const TIndexedForm& form : IndexedForms)
      for (std::uint8_t reg = 0; reg < 4; ++reg) {
        const std::uint8_t postbyte = (form.Postbyte & 0x0F) == 0x0C ||
                                              (form.Postbyte & 0x0F) == 0x0D ||
                                              form.Postbyte == 0x9F
                                          ? form.Postbyte
                                          : std::uint8_t(form.Postbyte | reg << 5);
        Execute(1, 0x12, Inh);
        std::vector<std::uint8_t> code;
        if (host.page == 2) code.push_back(0x10);
        code.insert(code.end(), {std::uint8_t(host.opcode), postbyte});
        for (int i = 0; i < form.OffsetBytes; ++i) code.push_back(0x02);
        Program(code);
        EXPECT_EQ(Step(), host.base + form.Extra)
            << "opcode $" << Hex2(std::uint8_t(host.opcode)) << " postbyte $" << Hex2(postbyte);
      }
  EXPECT_TRUE(memo->Lines.empty());
}

}  // namespace
