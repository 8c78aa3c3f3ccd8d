#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Disassembler.h"
#include "WindowFakes.h"

namespace {

// The MC6809 opcode maps, transcribed from the data sheet: "NAME.mode" per code, "?" for
// undefined codes. Modes: i inherent, # 8-bit immediate, = 16-bit immediate, d direct,
// x indexed, e extended, r short branch, R long branch, p register pair, s/u push-pull
// S/U, 2/3 the page prefixes.
const char* const Page1Map[16] = {
    "NEG.d ? ? COM.d LSR.d ? ROR.d ASR.d LSL.d ROL.d DEC.d ? INC.d TST.d JMP.d CLR.d",
    "_.2 _.3 NOP.i SYNC.i ? ? LBRA.R LBSR.R ? DAA.i ORCC.# ? ANDCC.# SEX.i EXG.p TFR.p",
    "BRA.r BRN.r BHI.r BLS.r BCC.r BCS.r BNE.r BEQ.r BVC.r BVS.r BPL.r BMI.r BGE.r BLT.r BGT.r "
    "BLE.r",
    "LEAX.x LEAY.x LEAS.x LEAU.x PSHS.s PULS.s PSHU.u PULU.u ? RTS.i ABX.i RTI.i CWAI.# MUL.i ? "
    "SWI1.i",
    "NEGA.i ? ? COMA.i LSRA.i ? RORA.i ASRA.i LSLA.i ROLA.i DECA.i ? INCA.i TSTA.i ? CLRA.i",
    "NEGB.i ? ? COMB.i LSRB.i ? RORB.i ASRB.i LSLB.i ROLB.i DECB.i ? INCB.i TSTB.i ? CLRB.i",
    "NEG.x ? ? COM.x LSR.x ? ROR.x ASR.x LSL.x ROL.x DEC.x ? INC.x TST.x JMP.x CLR.x",
    "NEG.e ? ? COM.e LSR.e ? ROR.e ASR.e LSL.e ROL.e DEC.e ? INC.e TST.e JMP.e CLR.e",
    "SUBA.# CMPA.# SBCA.# SUBD.= ANDA.# BITA.# LDA.# ? EORA.# ADCA.# ORA.# ADDA.# CMPX.= BSR.r "
    "LDX.= ?",
    "SUBA.d CMPA.d SBCA.d SUBD.d ANDA.d BITA.d LDA.d STA.d EORA.d ADCA.d ORA.d ADDA.d CMPX.d JSR.d "
    "LDX.d STX.d",
    "SUBA.x CMPA.x SBCA.x SUBD.x ANDA.x BITA.x LDA.x STA.x EORA.x ADCA.x ORA.x ADDA.x CMPX.x JSR.x "
    "LDX.x STX.x",
    "SUBA.e CMPA.e SBCA.e SUBD.e ANDA.e BITA.e LDA.e STA.e EORA.e ADCA.e ORA.e ADDA.e CMPX.e JSR.e "
    "LDX.e STX.e",
    "SUBB.# CMPB.# SBCB.# ADDD.= ANDB.# BITB.# LDB.# ? EORB.# ADCB.# ORB.# ADDB.# LDD.= ? LDU.= ?",
    "SUBB.d CMPB.d SBCB.d ADDD.d ANDB.d BITB.d LDB.d STB.d EORB.d ADCB.d ORB.d ADDB.d LDD.d STD.d "
    "LDU.d STU.d",
    "SUBB.x CMPB.x SBCB.x ADDD.x ANDB.x BITB.x LDB.x STB.x EORB.x ADCB.x ORB.x ADDB.x LDD.x STD.x "
    "LDU.x STU.x",
    "SUBB.e CMPB.e SBCB.e ADDD.e ANDB.e BITB.e LDB.e STB.e EORB.e ADCB.e ORB.e ADDB.e LDD.e STD.e "
    "LDU.e STU.e",
};
// Pages 2 and 3: the defined codes only.
const char* const Page2Map =
    "21:LBRN.R 22:LBHI.R 23:LBLS.R 24:LBCC.R 25:LBCS.R 26:LBNE.R 27:LBEQ.R 28:LBVC.R 29:LBVS.R "
    "2A:LBPL.R 2B:LBMI.R 2C:LBGE.R 2D:LBLT.R 2E:LBGT.R 2F:LBLE.R 3F:SWI2.i "
    "83:CMPD.= 8C:CMPY.= 8E:LDY.= 93:CMPD.d 9C:CMPY.d 9E:LDY.d 9F:STY.d A3:CMPD.x AC:CMPY.x "
    "AE:LDY.x AF:STY.x B3:CMPD.e BC:CMPY.e BE:LDY.e BF:STY.e CE:LDS.= DE:LDS.d DF:STS.d "
    "EE:LDS.x EF:STS.x FE:LDS.e FF:STS.e";
const char* const Page3Map =
    "3F:SWI3.i 83:CMPU.= 8C:CMPS.= 93:CMPU.d 9C:CMPS.d A3:CMPU.x AC:CMPS.x B3:CMPU.e BC:CMPS.e";

struct TExpected {
  std::string Text;
  int Length;
};

// The line for an instruction at $0400 whose operand bytes are 12 34, page 0 for page 1.
TExpected ExpectedLine(int page, unsigned code, const std::string& token) {
  const std::string name = token.substr(0, token.find('.'));
  const char mode = token == "?" ? '?' : token.back();
  char mnemonic[8], op[8];
  std::snprintf(mnemonic, sizeof mnemonic, "%-5s", name.c_str());
  std::snprintf(op, sizeof op, "%02X", code);
  const std::string prefix = page == 2 ? "10 " : page == 3 ? "11 " : "";
  const std::string pad = page ? "" : "   ";
  const std::string one = std::string(op) + " 12       " + pad + mnemonic;
  const std::string two = std::string(op) + " 12 34    " + pad + mnemonic;
  const int extra = page ? 1 : 0;
  std::string text;
  int length = 2;
  switch (mode) {
    case '?':
      text = std::string(op) + "          " + pad + "?????";
      length = 1 - extra;
      break;
    case 'i':
      text = std::string(op) + "          " + pad + mnemonic;
      length = 1;
      break;
    case '#': text = one + " #$12"; break;
    case '=':
      text = two + " #$1234";
      length = 3;
      break;
    case 'd': text = one + " <$12"; break;
    case 'x': text = one + " -14,X"; break;  // postbyte $12: five-bit offset -14
    case 'e':
      text = two + " $1234";
      length = 3;
      break;
    case 'r': text = one + " +18; $0414"; break;
    case 'R':
      text = two + (page ? " +4660; $1638" : " +4660; $1637");
      length = 3;
      break;
    case 'p': text = one + " X,Y"; break;
    case 's':
    case 'u': text = one + " X,A,"; break;
    default: ADD_FAILURE() << token;
  }
  return {"0400: " + prefix + text, length + extra};
}

struct Disassembler : ::testing::Test {
  TFlatBus bus;
  TDisassembler dis{&bus.decoder};

  std::string LineAt(std::uint16_t address, std::initializer_list<std::uint8_t> bytes,
                     int* length = nullptr) {
    bus.Put(address, bytes);
    const int n = dis.DisassembleLine(address);
    if (length) *length = n;
    return dis.Line;
  }
  void CheckPage(int page, unsigned code, const std::string& token) {
    int length = 0;
    const std::string line =
        page == 0 ? LineAt(0x0400, {std::uint8_t(code), 0x12, 0x34})
                  : LineAt(0x0400,
                           {std::uint8_t(page == 2 ? 0x10 : 0x11), std::uint8_t(code), 0x12, 0x34},
                           &length);
    if (page == 0) length = dis.DisassembleLine(0x0400);
    const TExpected expected = ExpectedLine(page, code, token);
    EXPECT_EQ(line, expected.Text) << "page " << page << " code " << code;
    EXPECT_EQ(length, expected.Length) << "page " << page << " code " << code;
  }
};

TEST_F(Disassembler, EveryOpcodeOfThreePagesMatchesTheDataSheetMap) {
  for (unsigned row = 0; row < 16; ++row) {
    std::istringstream tokens(Page1Map[row]);
    std::string token;
    for (unsigned col = 0; col < 16; ++col) {
      ASSERT_TRUE(tokens >> token);
      if (token[0] != '_') CheckPage(0, row * 16 + col, token);
    }
  }
  for (int page : {2, 3}) {
    std::vector<std::string> defined(256, "?");
    std::istringstream tokens(page == 2 ? Page2Map : Page3Map);
    for (std::string entry; tokens >> entry;)
      defined[std::stoul(entry.substr(0, 2), nullptr, 16)] = entry.substr(3);
    for (unsigned code = 0; code < 256; ++code) CheckPage(page, code, defined[code]);
  }
  EXPECT_STREQ(DisasmPage1Table[0x10].Mnemonic, "");
  EXPECT_EQ(DisasmPage1Table[0xB3].Cycles, 7);  // SUBD extended
  EXPECT_EQ(DisasmPage2Table[0xDE].Cycles, 6);  // LDS direct
}

TEST_F(Disassembler, IndexedPostbytes) {
  struct TCase {
    std::initializer_list<std::uint8_t> Bytes;
    const char* Operand;
    int Length;
  };
  const TCase cases[] = {
      {{0xA6, 0x05}, "+5,X", 2},
      {{0xA6, 0x10}, "-16,X", 2},
      {{0xA6, 0x3F}, "-1,Y", 2},
      {{0xA6, 0x40}, "+0,U", 2},
      {{0xA6, 0x80}, ",X+", 2},
      {{0xA6, 0xA1}, ",Y++", 2},
      {{0xA6, 0xC2}, ",-U", 2},
      {{0xA6, 0xE3}, ",--S", 2},
      {{0xA6, 0x84}, ",X", 2},
      {{0xA6, 0x85}, "B,X", 2},
      {{0xA6, 0x86}, "A,X", 2},
      {{0xA6, 0x8B}, "D,X", 2},
      {{0xA6, 0x88, 0x80}, "-128,X", 3},
      {{0xA6, 0x89, 0x80, 0x00}, "-32768,X", 4},
      {{0xA6, 0x8C, 0x7F}, "+127,PCR", 3},
      {{0xA6, 0x8D, 0x01, 0x00}, "+256,PCR", 4},
      {{0xA6, 0x91}, "[,X++]", 2},
      {{0xA6, 0x93}, "[,--X]", 2},
      {{0xA6, 0xB4}, "[,Y]", 2},
      {{0xA6, 0x95}, "[B,X]", 2},
      {{0xA6, 0x96}, "[A,X]", 2},
      {{0xA6, 0x98, 0xFF}, "[-1,X]", 3},
      {{0xA6, 0xD9, 0x00, 0x10}, "[+16,U]", 4},
      {{0xA6, 0x9B}, "[D,X]", 2},
      {{0xA6, 0x9C, 0x00}, "[+0,PCR]", 3},
      {{0xA6, 0x9D, 0xFF, 0xFE}, "[-2,PCR]", 4},
      {{0xA6, 0x9F, 0x04, 0x00}, "[$ 400]", 4},
      {{0xA6, 0xFF, 0xAB, 0xCD}, "[$abcd]", 4},
  };
  for (const TCase& c : cases) {
    int length = 0;
    const std::string line = LineAt(0x0400, c.Bytes, &length);
    EXPECT_EQ(line.substr(line.find("LDA  ") + 6), c.Operand) << line;
    EXPECT_EQ(length, c.Length) << line;
  }
  // Every undefined postbyte, whatever the register bits.
  for (unsigned low : {0x07, 0x0A, 0x0E, 0x0F, 0x10, 0x12, 0x17, 0x1A, 0x1E}) {
    int length = 0;
    EXPECT_EQ(LineAt(0x0400, {0xA6, std::uint8_t(0xA0 | low)}, &length),
              "0400: A6 " + std::string(1, "0123456789ABCDEF"[(0xA0 | low) >> 4]) +
                  "0123456789ABCDEF"[low & 15] + "          ?????");
    EXPECT_EQ(length, 2);
  }
  // On page 2 the offset bytes count on top of the prefix.
  int length = 0;
  EXPECT_EQ(LineAt(0x0400, {0x10, 0xAE, 0x89, 0x12, 0x34}, &length),
            "0400: 10 AE 89 12 34 LDY   +4660,X");
  EXPECT_EQ(length, 5);
}

TEST_F(Disassembler, ListingLinesAndBranchTargets) {
  bus.Put(0x0400, {0x86, 0x12, 0x10, 0x8E, 0x12, 0x34, 0x20, 0xFE, 0xA6, 0x05, 0x34, 0x06,
                   0x1F, 0x89, 0xAD, 0x9F, 0x04, 0x00, 0x96, 0x40, 0x1C, 0xEF, 0x36, 0xFF,
                   0x10, 0x01, 0x10, 0xFE, 0x12, 0x34, 0x10, 0x26, 0xFF, 0xFC, 0x35, 0x00});
  const std::vector<std::string> lines = dis.Disassemble(0x0400);
  const std::vector<std::string> expected = {
      "0400: 86 12          LDA   #$12",      "0402: 10 8E 12 34    LDY   #$1234",
      "0406: 20 FE          BRA   -2; $0406", "0408: A6 05          LDA   +5,X",
      "040A: 34 06          PSHS  B,A,",      "040C: 1F 89          TFR   A,B",
      "040E: AD 9F 04 00    JSR   [$ 400]",   "0412: 96 40          LDA   <$40",
      "0414: 1C EF          ANDCC #$EF",      "0416: 36 FF          PSHU  PC,S,Y,X,DP,B,A,CC,",
      "0418: 10 01          ?????",           "0419: 01             ?????",
      "041A: 10 FE 12 34    LDS   $1234",     "041E: 10 26 FF FC    LBNE  -4; $041E",
      "0422: 35 00          PULS  ",
  };
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
  // 2 KB of zero bytes after the program: NEG <$00, two bytes each.
  EXPECT_EQ(lines.size(), expected.size() + (0x800 - 0x24) / 2);
  EXPECT_EQ(lines.back(), "0BFE: 00 00          NEG   <$00");

  EXPECT_EQ(LineAt(0x0000, {0x20, 0xF0}), "0000: 20 F0          BRA   -16; $FFF2");
  EXPECT_EQ(LineAt(0xFFF0, {0x20, 0x7F}), "FFF0: 20 7F          BRA   +127; $0071");
  EXPECT_EQ(LineAt(0x0500, {0x16, 0x80, 0x00}), "0500: 16 80 00       LBRA  -32768; $8503");
  EXPECT_EQ(LineAt(0x0500, {0x1E, 0x67}), "0500: 1E 67          EXG   ??,??");
  EXPECT_EQ(LineAt(0x0500, {0x1F, 0xAB}), "0500: 1F AB          TFR   CC,DP");
  EXPECT_EQ(LineAt(0x0500, {0x3F}), "0500: 3F             SWI1 ");
  EXPECT_EQ(LineAt(0x0500, {0x11, 0x3F}), "0500: 11 3F          SWI3 ");
}

TEST_F(Disassembler, ListingNearTheTopStopsAfterTheInstructionCoveringFFFF) {
  bus.Put(0xFFF0, {0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12, 0x12,
                   0x12, 0x12, 0xB6});
  bus.Put(0x0000, {0xAB, 0xCD});
  const std::vector<std::string> lines = dis.Disassemble(0xFFF0);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines.back(), "FFFF: B6 AB CD       LDA   $ABCD");

  TDisassembler none(nullptr);
  EXPECT_EQ(none.DisassembleLine(0), 3);  // $FF everywhere: STU extended
  EXPECT_EQ(none.Line, "0000: FF FF FF       STU   $FFFF");
}

}  // namespace
