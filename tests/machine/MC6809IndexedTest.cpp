// Indexed addressing: every postbyte form with every register, and the invalid postbytes.
#include <set>

#include "MC6809Fixture.h"

namespace {

struct TForm {
  std::uint8_t Postbyte;  // for X; the register bits are added per case
  std::initializer_list<std::uint8_t> Offset;
  int Delta;      // address = register + Delta, or PC after the instruction + Delta
  bool FromPC;    // PC-relative
  bool Absolute;  // [n16]: the offset itself
  int Change;     // how the register itself moves
  bool Indirect;
};

// X = $1000, Y = $2000, U = $3000, S = $4000, A = $F0, B = $05 before each case.
const TForm Forms[] = {
    {0x84, {}, 0, false, false, 0, false},       // ,R
    {0x01, {}, 1, false, false, 0, false},       // 1,R (5 bits)
    {0x1F, {}, -1, false, false, 0, false},      // -1,R
    {0x10, {}, -16, false, false, 0, false},     // -16,R
    {0x0F, {}, 15, false, false, 0, false},      // 15,R
    {0x80, {}, 0, false, false, 1, false},       // ,R+
    {0x81, {}, 0, false, false, 2, false},       // ,R++
    {0x82, {}, -1, false, false, -1, false},     // ,-R
    {0x83, {}, -2, false, false, -2, false},     // ,--R
    {0x85, {}, 5, false, false, 0, false},       // B,R
    {0x86, {}, -16, false, false, 0, false},     // A,R (A = $F0)
    {0x88, {0xFF}, -1, false, false, 0, false},  // n8,R
    {0x88, {0x7F}, 127, false, false, 0, false},
    {0x89, {0x80, 0x00}, 0x8000, false, false, 0, false},  // n16,R
    {0x8B, {}, 0xF005, false, false, 0, false},            // D,R
    {0x8C, {0x02}, 2, true, false, 0, false},              // n8,PCR
    {0x8C, {0x80}, -128, true, false, 0, false},
    {0x8D, {0x01, 0x00}, 0x100, true, false, 0, false},  // n16,PCR
    {0x91, {}, 0, false, false, 2, true},                // [,R++]
    {0x93, {}, -2, false, false, -2, true},              // [,--R]
    {0x94, {}, 0, false, false, 0, true},                // [,R]
    {0x95, {}, 5, false, false, 0, true},                // [B,R]
    {0x96, {}, -16, false, false, 0, true},              // [A,R]
    {0x98, {0xFE}, -2, false, false, 0, true},           // [n8,R]
    {0x99, {0x01, 0x00}, 0x100, false, false, 0, true},  // [n16,R]
    {0x9B, {}, 0xF005, false, false, 0, true},           // [D,R]
    {0x9C, {0x10}, 0x10, true, false, 0, true},          // [n8,PCR]
    {0x9D, {0x02, 0x00}, 0x200, true, false, 0, true},   // [n16,PCR]
    {0x9F, {0x20, 0x00}, 0x2000, false, true, 0, true},  // [n16]
};

struct MC6809Indexed : MC6809Test {
  void Registers() { SetRegisters({0xF005, 0x1000, 0x2000, 0x3000, 0x4000, 0, 0}); }
  std::uint16_t* Reg(int code) {
    std::uint16_t* regs[] = {&cpu->RegX, &cpu->RegY, &cpu->RegU, &cpu->RegS};
    return regs[code];
  }
};

TEST_F(MC6809Indexed, EveryFormWithEveryRegister) {
  for (const TForm& form : Forms)
    for (int code = 0; code < 4; ++code) {
      const std::uint8_t postbyte = std::uint8_t(form.Postbyte | code << 5);
      SCOPED_TRACE("postbyte $" + Hex2(postbyte));
      cpu->Reset();
      Registers();
      std::vector<std::uint8_t> bytes{0xA6, postbyte};  // LDA indexed
      bytes.insert(bytes.end(), form.Offset);
      Program(bytes);
      const std::uint16_t after = std::uint16_t(Origin + bytes.size());
      const std::uint16_t base = form.Absolute ? 0
                                 : form.FromPC ? after
                                               : (form.Postbyte == 0x9F ? 0 : *Reg(code));
      const std::uint16_t address = std::uint16_t(base + form.Delta);
      std::uint16_t target = address;
      if (form.Indirect) {
        target = 0x7ABC;
        Poke16(address, target);
      }
      bus->Memory[target] = 0x5A;
      const std::uint16_t before[4] = {cpu->RegX, cpu->RegY, cpu->RegU, cpu->RegS};
      Step();
      EXPECT_EQ(cpu->GetRegA(), 0x5A);
      ASSERT_FALSE(bus->Accesses.empty());
      EXPECT_EQ(bus->Accesses.back(), Rd(target, 0x5A));
      if (form.Indirect) {
        const auto n = bus->Accesses.size();
        EXPECT_EQ(bus->Accesses[n - 3], Rd(address, 0x7A));
        EXPECT_EQ(bus->Accesses[n - 2], Rd(std::uint16_t(address + 1), 0xBC));
      }
      EXPECT_EQ(bus->Accesses.size(), bytes.size() + (form.Indirect ? 3 : 1));
      for (int r = 0; r < 4; ++r)
        EXPECT_EQ(*Reg(r),
                  std::uint16_t(before[r] + (r == code && form.Postbyte != 0x9F ? form.Change : 0)))
            << "register " << r;
      EXPECT_EQ(cpu->RegPC, after);
      EXPECT_EQ(cpu->GetNMIArmed(), code == 3 && form.Change != 0);
    }
  EXPECT_TRUE(memo->Lines.empty());
}

TEST_F(MC6809Indexed, LeaTakesTheAddressAfterAutoIncrement) {
  struct Case {
    std::initializer_list<std::uint8_t> code;
    std::uint16_t x, s, u;
    std::uint8_t cc;
  };
  const Case cases[] = {
      {{0x30, 0x80}, 0x1000, 0x4000, 0x3000, 0},                                 // LEAX ,X+ keeps X
      {{0x30, 0x83}, 0x0FFE, 0x4000, 0x3000, 0},                                 // LEAX ,--X
      {{0x30, 0x89, 0xF0, 0x00}, 0x0000, 0x4000, 0x3000, TMC6809Module::FlagZ},  // LEAX -$1000,X
      {{0x32, 0x7F}, 0x1000, 0x3FFF, 0x3000, TMC6809Module::FlagC},  // LEAS -1,S: no flags
      {{0x33, 0xC9, 0xD0, 0x00}, 0x1000, 0x4000, 0x0000, TMC6809Module::FlagC},  // LEAU, no Z
  };
  for (const Case& c : cases) {
    Registers();
    cpu->RegCC = TMC6809Module::FlagC;
    Program(c.code);
    Step();
    EXPECT_EQ(cpu->RegX, c.x);
    EXPECT_EQ(cpu->RegS, c.s);
    EXPECT_EQ(cpu->RegU, c.u);
    EXPECT_EQ(cpu->RegCC & ~TMC6809Module::FlagC, c.cc & ~TMC6809Module::FlagC);
  }
}

TEST_F(MC6809Indexed, InvalidPostbytesHaveNoSideEffects) {
  // The low five bits of every invalid postbyte with bit 7 set.
  const std::set<int> invalid{0x07, 0x0A, 0x0E, 0x0F, 0x10, 0x12, 0x17, 0x1A, 0x1E};
  int rejected = 0;
  for (int postbyte = 0; postbyte < 256; ++postbyte) {
    if (!(postbyte & 0x80) || !invalid.count(postbyte & 0x1F)) continue;
    ++rejected;
    // LDA, STA, INC, JSR, LEAS and page-2 LDY with the postbyte.
    for (std::initializer_list<std::uint8_t> op : {std::initializer_list<std::uint8_t>{0xA6},
                                                   {0xA7},
                                                   {0x6C},
                                                   {0xAD},
                                                   {0x32},
                                                   {0x10, 0xAE}}) {
      cpu->Reset();
      Registers();
      std::vector<std::uint8_t> code(op);
      code.push_back(std::uint8_t(postbyte));
      code.insert(code.end(), {0x12, 0x34});
      Program(code);
      memo->Lines.clear();
      const int prefix = int(op.size()) - 1;
      EXPECT_EQ(Step(), 2 + prefix) << postbyte;
      EXPECT_EQ(bus->Accesses.size(), std::size_t(2 + prefix))
          << postbyte;  // opcode and postbyte only
      EXPECT_EQ(cpu->RegPC, Origin + 2 + prefix);
      ExpectRegisters({0xF005, 0x1000, 0x2000, 0x3000, 0x4000, 0, 0});
      EXPECT_FALSE(cpu->GetNMIArmed());
      ASSERT_EQ(memo->Lines.size(), 1u);
      EXPECT_EQ(memo->Lines[0], "Prozessorfehler bei Adresse $" +
                                    Hex4(std::uint16_t(Origin + 1 + prefix)) + ": $" +
                                    Hex2(std::uint8_t(postbyte)) + " ist ungültiges Postbyte;");
    }
  }
  EXPECT_EQ(rejected, 36);
}

}  // namespace
