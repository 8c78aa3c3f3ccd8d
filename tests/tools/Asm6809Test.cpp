#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Asm6809.h"
#include "BuiltinRomImage.h"

namespace {

// Assembles `body` after ORG $1000 and returns the bytes from $1000 on.
std::vector<std::uint8_t> Bytes(const std::string& body, std::string* errors = nullptr) {
  TAsm6809 assembler;
  bool ok = assembler.Assemble(" ORG $1000\n" + body + "\n", "case.asm");
  if (errors) *errors = assembler.ErrorText();
  if (!ok) return {};
  std::uint16_t first = 0, last = 0;
  if (!assembler.UsedRange(first, last)) return {};
  return assembler.Image(0x1000, last, 0xFF);
}

struct TEncoding {
  const char* Source;
  std::vector<std::uint8_t> Expected;
};

// Expected bytes are taken from the MC6809 data sheet's opcode map and indexed postbyte table.
const TEncoding Encodings[] = {
    {" NOP", {0x12}},
    {" SYNC", {0x13}},
    {" DAA", {0x19}},
    {" SEX", {0x1D}},
    {" ABX", {0x3A}},
    {" MUL", {0x3D}},
    {" RTI", {0x3B}},
    {" RTS", {0x39}},
    {" SWI", {0x3F}},
    {" SWI2", {0x10, 0x3F}},
    {" SWI3", {0x11, 0x3F}},
    {" NEGA", {0x40}},
    {" CLRB", {0x5F}},
    {" LSLA", {0x48}},
    {" ASLB", {0x58}},
    {" LDA #$12", {0x86, 0x12}},
    {" LDB #-1", {0xC6, 0xFF}},
    {" LDD #$1234", {0xCC, 0x12, 0x34}},
    {" LDX #$1234", {0x8E, 0x12, 0x34}},
    {" LDY #$1234", {0x10, 0x8E, 0x12, 0x34}},
    {" LDU #$1234", {0xCE, 0x12, 0x34}},
    {" LDS #$1234", {0x10, 0xCE, 0x12, 0x34}},
    {" CMPU #3", {0x11, 0x83, 0x00, 0x03}},
    {" CMPS #$1234", {0x11, 0x8C, 0x12, 0x34}},
    {" SUBD #1", {0x83, 0x00, 0x01}},
    {" ADDD #1", {0xC3, 0x00, 0x01}},
    {" ORCC #$50", {0x1A, 0x50}},
    {" ANDCC #$AF", {0x1C, 0xAF}},
    {" CWAI #$EF", {0x3C, 0xEF}},
    {" LDA #' ", {0x86, 0x20}},
    {" LDA #'x' comment", {0x86, 0x78}},
    {" FCB 'a','b',' '", {0x61, 0x62, 0x20}},
    {" RTS return to the caller", {0x39}},
    {" LDA $20", {0x96, 0x20}},
    {" LDA <$20", {0x96, 0x20}},
    {" LDA >$20", {0xB6, 0x00, 0x20}},
    {" LDA $1234", {0xB6, 0x12, 0x34}},
    {" STB $1234", {0xF7, 0x12, 0x34}},
    {" STD $20", {0xDD, 0x20}},
    {" CMPD $20", {0x10, 0x93, 0x20}},
    {" STS $1234", {0x10, 0xFF, 0x12, 0x34}},
    {" INC $10", {0x0C, 0x10}},
    {" TST $1234", {0x7D, 0x12, 0x34}},
    {" JMP $2000", {0x7E, 0x20, 0x00}},
    {" JSR $2000", {0xBD, 0x20, 0x00}},
    {" JSR $20", {0x9D, 0x20}},
    {" SETDP $10\n LDA $1020", {0x96, 0x20}},
    {" SETDP $10\n LDA $0020", {0xB6, 0x00, 0x20}},
    {" LDA ,X", {0xA6, 0x84}},
    {" LDA ,Y", {0xA6, 0xA4}},
    {" LDA ,U", {0xA6, 0xC4}},
    {" LDA ,S", {0xA6, 0xE4}},
    {" LDA ,X+", {0xA6, 0x80}},
    {" LDA ,X++", {0xA6, 0x81}},
    {" LDA ,-X", {0xA6, 0x82}},
    {" LDA ,--X", {0xA6, 0x83}},
    {" LDA [,X++]", {0xA6, 0x91}},
    {" LDA [,--S]", {0xA6, 0xF3}},
    {" LDA [,U]", {0xA6, 0xD4}},
    {" LDA A,X", {0xA6, 0x86}},
    {" LDA B,Y", {0xA6, 0xA5}},
    {" LDA D,U", {0xA6, 0xCB}},
    {" LDA [D,X]", {0xA6, 0x9B}},
    {" LDA [A,Y]", {0xA6, 0xB6}},
    {" LDA [B,S]", {0xA6, 0xF5}},
    {" LDA [*+$1000,PCR]", {0xA6, 0x9D, 0x0F, 0xFC}},
    {" STU ,Y++", {0xEF, 0xA1}},
    {" LDA 1,X", {0xA6, 0x01}},
    {" LDA -16,X", {0xA6, 0x10}},
    {" LDA 15,S", {0xA6, 0x6F}},
    {" LDA -1,Y", {0xA6, 0x3F}},
    {" LDA 16,X", {0xA6, 0x88, 0x10}},
    {" LDA -128,X", {0xA6, 0x88, 0x80}},
    {" LDA 127,U", {0xA6, 0xC8, 0x7F}},
    {" LDA 128,X", {0xA6, 0x89, 0x00, 0x80}},
    {" LDA -129,X", {0xA6, 0x89, 0xFF, 0x7F}},
    {" LDA <5,X", {0xA6, 0x88, 0x05}},
    {" LDA >5,X", {0xA6, 0x89, 0x00, 0x05}},
    {" LDA [5,X]", {0xA6, 0x98, 0x05}},
    {" LDA [300,Y]", {0xA6, 0xB9, 0x01, 0x2C}},
    {" LDA [$1234]", {0xA6, 0x9F, 0x12, 0x34}},
    {" JMP [$2000]", {0x6E, 0x9F, 0x20, 0x00}},
    {" LDA *,PCR", {0xA6, 0x8C, 0xFD}},
    {" LDA *+$13,PCR", {0xA6, 0x8C, 0x10}},
    {" LEAX *+$1000,PCR", {0x30, 0x8D, 0x0F, 0xFC}},
    {" LDA [*,PCR]", {0xA6, 0x9C, 0xFD}},
    {" LDA 5,PC", {0xA6, 0x8C, 0x05}},
    {" CLR ,X", {0x6F, 0x84}},
    {" STY ,X", {0x10, 0xAF, 0x84}},
    {" CMPU [,Y]", {0x11, 0xA3, 0xB4}},
    {" LEAX -1,X", {0x30, 0x1F}},
    {" LEAS 2,S", {0x32, 0x62}},
    {" LEAU ,Y", {0x33, 0xA4}},
    {" PSHS A,B,X,PC", {0x34, 0x96}},
    {" PULU CC,DP,Y,S", {0x37, 0x69}},
    {" PSHS D", {0x34, 0x06}},
    {" TFR X,Y", {0x1F, 0x12}},
    {" EXG A,DP", {0x1E, 0x8B}},
    {" TFR CC,A", {0x1F, 0xA8}},
    {" BRA *", {0x20, 0xFE}},
    {" BNE *+2", {0x26, 0x00}},
    {" BSR *+129", {0x8D, 0x7F}},
    {" BEQ *-126", {0x27, 0x80}},
    {" BHS *", {0x24, 0xFE}},
    {" LBRA *", {0x16, 0xFF, 0xFD}},
    {" LBSR *+3", {0x17, 0x00, 0x00}},
    {" LBNE *", {0x10, 0x26, 0xFF, 0xFC}},
    {" LBLO *+$1004", {0x10, 0x25, 0x10, 0x00}},
    {" LDA FWD\nFWD EQU $10", {0xB6, 0x00, 0x10}},
    {" LDA FWD,X\nFWD EQU 1", {0xA6, 0x89, 0x00, 0x01}},
    {"BACK EQU $10\n LDA BACK", {0x96, 0x10}},
    {" FCB 1,$FF,-1,'A", {0x01, 0xFF, 0xFF, 0x41}},
    {" FDB $1234,-2", {0x12, 0x34, 0xFF, 0xFE}},
    {" FCC /AB C/", {0x41, 0x42, 0x20, 0x43}},
    {" FCB (2+3)*4,%1010|1,$F0&$3C,100/7,-(1-3),2+3*4", {0x14, 0x0B, 0x30, 0x0E, 0x02, 0x0E}},
    {"L1 FDB *,L1+1 ; comment", {0x10, 0x00, 0x10, 0x01}},
    {" RMB 2\n FCB 7", {0xFF, 0xFF, 0x07}},
    {"   * indented comment\nHERE ; a label alone\n FDB HERE", {0x10, 0x00}},
};

TEST(Asm6809, EncodesEveryAddressingModeAsTheDataSheet) {
  for (const TEncoding& e : Encodings) {
    std::string errors;
    EXPECT_EQ(Bytes(e.Source, &errors), e.Expected) << e.Source << "\n" << errors;
  }
}

struct TFailure {
  std::string Source;
  int Line;
  const char* Message;
};

const TFailure Failures[] = {
    {" BRA *+200", 2, "branch out of range"},
    {" NOP\n BEQ *-127", 3, "branch out of range"},
    {" LDA #256", 2, "immediate value out of range"},
    {" FOO", 2, "unknown instruction 'FOO'"},
    {" LDA UNDEF", 2, "undefined symbol 'UNDEF'"},
    {"X1 NOP\nX1 NOP", 3, "'X1' is defined twice"},
    {" LDA [,X+]", 2, "indirect mode needs ++ or --"},
    {" STA #1", 2, "immediate operand not allowed"},
    {" PSHS S", 2, "cannot stack S"},
    {" TFR A,X", 2, "registers of different size"},
    {" FCB 1/0", 2, "division by zero"},
    {" ORG LATER\nLATER EQU $20", 2, "ORG needs a value defined above it"},
    {" LEAX $1234", 2, "indexed operand required"},
    {" FCB 1\n ORG $1000\n FCB 2", 4, "overlaps earlier code"},
    {" LDA <$1234", 2, "not in the direct page"},
    {" LDA 200,PCR\n LDA <200,PCR", 3, "offset out of 8-bit range"},
    {" LDA (1+2", 2, "')' missing"},
    {" FCB $1G", 2, "bad digit"},
    // Arithmetic beyond 32 bits and a location counter pushed past $FFFF.
    {" FCB $80000000/-1", 2, "value out of range in expression"},
    {" FCB $7FFFFFFF+1", 2, "value out of range in expression"},
    {" FDB -$7FFFFFFF-2", 2, "value out of range in expression"},
    {" FCB $10000*$10000", 2, "value out of range in expression"},
    {" FCB -$80000000", 2, "value out of range in expression"},
    {" ORG 1\n RMB $7FFFFFFF\n FCB 1", 3, "RMB count out of range"},
    {" ORG $FFFF\n FDB 1", 3, "code runs beyond $FFFF"},
    {" LDA $80000000,PCR", 2, "offset out of range"},
    {" BRA -$7FFFFFFF", 2, "branch out of range"},
    {" LBRA $7FFFFFFF", 2, "branch target out of range"},
    {" LBEQ -1", 2, "branch target out of range"},
    {" END $FFFFFFFF", 2, "END address out of range"},
    {" END $10000", 2, "END address out of range"},
    {" FCB " + std::string(20000, '(') + "1" + std::string(20000, ')'), 2, "nested too deeply"},
    {" FCB " + std::string(20000, '-') + "1", 2, "nested too deeply"},
};

TEST(Asm6809, ErrorsNameFileAndLine) {
  for (const TFailure& f : Failures) {
    TAsm6809 assembler;
    EXPECT_FALSE(assembler.Assemble(" ORG $1000\n" + f.Source + "\n", "case.asm")) << f.Source;
    ASSERT_FALSE(assembler.GetErrors().empty()) << f.Source;
    const TAsm6809::TError& first = assembler.GetErrors().front();
    EXPECT_EQ(first.Line, f.Line) << f.Source;
    EXPECT_NE(first.Text().find("case.asm:" + std::to_string(f.Line) + ": "), std::string::npos)
        << first.Text();
    EXPECT_NE(first.Message.find(f.Message), std::string::npos)
        << f.Source << " -> " << first.Message;
  }
}

TEST(Asm6809, ErrorsShowControlBytesEscaped) {
  TAsm6809 assembler;
  const char source[] = " LDA #\r1\n LDB 1\0\x1B\n";
  EXPECT_FALSE(assembler.Assemble(std::string(source, sizeof source - 1), "case.asm"));
  EXPECT_EQ(assembler.ErrorText(),
            "case.asm:1: unexpected '\\r' in expression\n"
            "case.asm:2: unexpected '\\0\\x1B' in expression\n");
}

TEST(Asm6809, AnErrorQuotesAtMostEightyCharactersOfItsLine) {
  const auto times = [](int count, const std::string& text) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
  };
  const struct {
    std::string Source, Error;
  } cases[] = {
      {std::string(1'000'000, '\0'), "bad label '" + times(80, "\\0") + "…'"},
      {" LDA #(1)" + std::string(1'000'000, 'x'),
       "unexpected '" + std::string(80, 'x') + "…' in expression"},
      {" " + std::string(80, 'A'), "unknown instruction '" + std::string(80, 'A') + "'"},
      {" LDA #(1)" + times(100, "é"), "unexpected '" + times(80, "é") + "…' in expression"},
      {" LDA é", "unexpected 'é' in expression"},
      {" " + std::string(79, 'A') + "ÄÖ", "unknown instruction '" + std::string(79, 'A') + "Ä…'"},
      {" " + std::string(100, '\xFF'), "unknown instruction '" + times(80, "\\xFF") + "…'"},
      {" LDA #(1)\xC2\x9B\xE2\x82", "unexpected '\\xC2\\x9B\\xE2\\x82' in expression"},
      {" A\x1B[2J\x7F", "unknown instruction 'A\\x1B[2J\\x7F'"},
      // An overlong form, a surrogate and what lies past U+10FFFF are no UTF-8.
      {" \xE0\x80\x80", "unknown instruction '\\xE0\\x80\\x80'"},
      {" \xED\xA0\x80", "unknown instruction '\\xED\\xA0\\x80'"},
      {" \xF4\x90\x80\x80", "unknown instruction '\\xF4\\x90\\x80\\x80'"},
  };
  for (const auto& c : cases) {
    TAsm6809 assembler;
    EXPECT_FALSE(assembler.Assemble(c.Source + "\n", "case.asm"));
    EXPECT_EQ(assembler.ErrorText(), "case.asm:1: " + c.Error + "\n") << c.Source.substr(0, 20);
  }
}

TEST(Asm6809, OneBadLineDoesNotShiftLaterLabels) {
  TAsm6809 assembler;
  EXPECT_FALSE(assembler.Assemble(" ORG $1000\n BRA *+300\nNEXT NOP\n LBRA NEXT\n", "case.asm"));
  ASSERT_EQ(assembler.GetErrors().size(), 1u) << assembler.ErrorText();
  std::uint16_t next = 0;
  ASSERT_TRUE(assembler.GetSymbol("NEXT", next));
  EXPECT_EQ(next, 0x1002);
}

// Past the bound one more line says that the assembly stopped there; errors before it are
// the same as without a bound, even when a line refers to a label far below.
TEST(Asm6809, ManyErrorsStopAtABoundWithALastLineThatSaysSo) {
  const auto bad = [](int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
  };
  const auto lines = [](int first, int last, const std::string& message) {
    std::string text;
    for (int line = first; line <= last; ++line)
      text += "case.asm:" + std::to_string(line) + ": " + message + "\n";
    return text;
  };
  const std::string stop = "more than 100 errors, assembly stopped";
  const struct {
    std::string Source, Errors;
  } cases[] = {
      {bad(100, " BADOP"), lines(1, 100, "unknown instruction 'BADOP'")},
      {bad(101, " BADOP"), lines(1, 100, "unknown instruction 'BADOP'") + lines(101, 101, stop)},
      {bad(100000, " BADOP"), lines(1, 100, "unknown instruction 'BADOP'") + lines(101, 101, stop)},
      {" ORG $1000\n" + bad(300, " FCB 300"),
       lines(2, 101, "FCB value out of range") + lines(102, 102, stop)},
      {" LDA FAR\n" + bad(300, " BADOP") + "FAR EQU 5\n",
       lines(2, 101, "unknown instruction 'BADOP'") + lines(102, 102, stop)},
      {" LDA NOWHERE\n" + bad(300, " BADOP"), lines(1, 1, "undefined symbol 'NOWHERE'") +
                                                  lines(2, 100, "unknown instruction 'BADOP'") +
                                                  lines(101, 101, stop)},
  };
  for (const auto& c : cases) {
    TAsm6809 assembler;
    EXPECT_FALSE(assembler.Assemble(c.Source, "case.asm"));
    EXPECT_EQ(assembler.ErrorText(), c.Errors) << c.Source.substr(0, 40);
  }
}

std::string ReadMonitorSource() {
  std::ifstream in(TEST_SOURCE_DIR "/../rom/monitor.asm");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Asm6809, SameSourceTwiceGivesTheSameBytes) {
  std::string source = ReadMonitorSource();
  ASSERT_FALSE(source.empty());
  TAsm6809 first, second;
  ASSERT_TRUE(first.Assemble(source, "monitor.asm")) << first.ErrorText();
  ASSERT_TRUE(second.Assemble(source, "monitor.asm")) << second.ErrorText();
  std::vector<std::uint8_t> a = first.Image(0xE000, 0xFFFF, 0x3F);
  EXPECT_EQ(a, second.Image(0xE000, 0xFFFF, 0x3F));
  // A reused assembler starts afresh.
  ASSERT_TRUE(first.Assemble(source, "monitor.asm"));
  EXPECT_EQ(a, first.Image(0xE000, 0xFFFF, 0x3F));
  // And a changed byte is seen.
  std::string changed = source;
  std::size_t end = changed.rfind("\n        END");
  ASSERT_NE(end, std::string::npos);
  changed.insert(end + 1, " ORG $F004\n FCB $12\n");
  ASSERT_TRUE(second.Assemble(changed, "monitor.asm")) << second.ErrorText();
  EXPECT_NE(a, second.Image(0xE000, 0xFFFF, 0x3F));
}

TEST(Asm6809, BuiltInImageIsTheAssembledMonitor) {
  TAsm6809 assembler;
  ASSERT_TRUE(assembler.Assemble(ReadMonitorSource(), "monitor.asm")) << assembler.ErrorText();
  std::vector<std::uint8_t> image = assembler.Image(0xE000, 0xFFFF, 0x3F);
  EXPECT_TRUE(
      std::equal(image.begin(), image.end(), BuiltinRomImage.begin(), BuiltinRomImage.end()));
  // Nothing the monitor needs lies under the I/O registers; the rest is SWI.
  for (std::uint32_t a = 0xF000; a <= 0xF02F; ++a)
    EXPECT_FALSE(assembler.IsUsed(std::uint16_t(a))) << a;
  EXPECT_EQ(BuiltinRomImage[0xF005 - 0xE000], 0x3F);
  EXPECT_EQ(BuiltinRomImage[0xEFFF - 0xE000], 0x3F);
}

TEST(Asm6809, CppSourceDefinesTheArray) {
  std::string text = CppImageSource({0x00, 0xAB, 0xFF}, "Image", "Image.h");
  EXPECT_NE(text.find("#include \"Image.h\""), std::string::npos);
  EXPECT_NE(text.find("const std::array<std::uint8_t, 3> Image = {"), std::string::npos);
  EXPECT_NE(text.find("0x00, 0xAB, 0xFF,"), std::string::npos);
}

}  // namespace
