// Whole programs on the machine as the main window assembles it: RAM at $0000, ROM at
// $E000, the processor; each runs until it reaches its final BRA *.
#include "MC6809Fixture.h"
#include "RamMod.h"
#include "RomMod.h"

namespace {

struct MC6809Programs : ::testing::Test {
  TComponent form{nullptr};
  TAddressDecoder* decoder = new TAddressDecoder(&form);
  TFakeMemo* memo = new TFakeMemo(&form);
  TRamModule* ram = new TRamModule(&form);
  TRomModule* rom = new TRomModule(&form);
  TMC6809Module* cpu = new TMC6809Module(&form);

  MC6809Programs() {
    decoder->SetOutputMemo(memo);
    decoder->AcousticStatusMessages = 0;
    for (TMemoryModule* m : {static_cast<TMemoryModule*>(ram), static_cast<TMemoryModule*>(rom),
                             static_cast<TMemoryModule*>(cpu)})
      m->SetAddressDecoder(decoder);
  }
  void Vector(std::uint16_t address, std::uint16_t target) {
    rom->SetMemory(address - 0xE000, std::uint8_t(target >> 8));
    rom->SetMemory(address - 0xE000 + 1, std::uint8_t(target));
  }
  void Load(std::uint16_t at, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) ram->SetMemory(at++, b);
  }
  std::uint16_t Word(std::uint16_t at) {
    return std::uint16_t(ram->GetMemory(at) << 8 | ram->GetMemory(at + 1));
  }
  // Loads the machine with the reset vector at $0400 and runs until PC stays put.
  long RunProgram(int maxSteps = 100000) {
    Vector(0xFFFE, 0x0400);
    form.LoadOwnedComponents();
    long cycles = 0;
    for (int i = 0; i < maxSteps; ++i) {
      const std::uint16_t pc = cpu->RegPC;
      cycles += cpu->Run(0);
      if (cpu->RegPC == pc) return cycles;
    }
    ADD_FAILURE() << "did not stop";
    return cycles;
  }
};

TEST_F(MC6809Programs, CopiesABlockWithAutoIncrement) {
  Load(0x0400, {
                   0x8E, 0x05, 0x00,        // LDX #$0500
                   0x10, 0x8E, 0x06, 0x00,  // LDY #$0600
                   0xC6, 0x20,              // LDB #32
                   0xA6, 0x80,              // loop: LDA ,X+
                   0xA7, 0xA0,              // STA ,Y+
                   0x5A,                    // DECB
                   0x26, 0xF9,              // BNE loop
                   0x20, 0xFE,              // BRA *
               });
  for (int i = 0; i < 32; ++i) ram->SetMemory(0x0500 + i, std::uint8_t(i * 7 + 1));
  const long cycles = RunProgram();
  for (int i = 0; i < 32; ++i) EXPECT_EQ(ram->GetMemory(0x0600 + i), std::uint8_t(i * 7 + 1));
  EXPECT_EQ(cpu->RegX, 0x0520);
  EXPECT_EQ(cpu->RegY, 0x0620);
  EXPECT_EQ(cpu->GetRegB(), 0);
  // 3 + 4 + 2, then 32 x (6 + 6 + 2 + 3), then the BRA *.
  EXPECT_EQ(cycles, 9 + 32 * 17 + 3);
  EXPECT_TRUE(memo->Lines.empty());
}

TEST_F(MC6809Programs, RecursiveFactorialThroughTheStack) {
  Load(0x0400, {
                   0x10, 0xCE, 0x1F, 0x00,  // LDS #$1F00
                   0xC6, 0x05,              // LDB #5
                   0x8D, 0x05,              // BSR fact
                   0xFD, 0x03, 0x00,        // STD $0300
                   0x20, 0xFE,              // BRA *
                   0xC1, 0x01,              // fact: CMPB #1
                   0x23, 0x09,              // BLS one
                   0x34, 0x04,              // PSHS B
                   0x5A,                    // DECB
                   0x8D, 0xF7,              // BSR fact
                   0xA6, 0xE0,              // LDA ,S+
                   0x3D,                    // MUL
                   0x39,                    // RTS
                   0xCC, 0x00, 0x01,        // one: LDD #1
                   0x39,                    // RTS
               });
  RunProgram();
  EXPECT_EQ(Word(0x0300), 120);
  EXPECT_EQ(cpu->RegS, 0x1F00);
  EXPECT_EQ(cpu->RegPC, 0x040B);
}

TEST_F(MC6809Programs, SumsAWordTableThroughAPointer) {
  Load(0x0400, {
                   0xBE, 0x03, 0x10,        // LDX $0310      pointer to the table
                   0xCC, 0x00, 0x00,        // LDD #0
                   0xE3, 0x81,              // loop: ADDD ,X++
                   0xBC, 0x03, 0x12,        // CMPX $0312     end of the table
                   0x25, 0xF9,              // BLO loop
                   0xED, 0x9F, 0x03, 0x14,  // STD [$0314]
                   0x20, 0xFE,              // BRA *
               });
  Load(0x0310, {0x07, 0x00, 0x07, 0x14, 0x08, 0x00});  // table $0700..$0713, result at $0800
  std::uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) {
    const std::uint16_t value = std::uint16_t(0x1111 * i + 0x0F0F);
    ram->SetMemory(0x0700 + 2 * i, std::uint8_t(value >> 8));
    ram->SetMemory(0x0701 + 2 * i, std::uint8_t(value));
    sum = std::uint16_t(sum + value);
  }
  RunProgram();
  EXPECT_EQ(Word(0x0800), sum);
  EXPECT_EQ(cpu->RegX, 0x0714);
}

TEST_F(MC6809Programs, CountsInDecimalAndServesSoftwareInterrupts) {
  Vector(0xFFFA, 0x0480);
  Load(0x0400, {
                   0x10, 0xCE, 0x1F, 0x00,  // LDS #$1F00
                   0x4F,                    // CLRA
                   0xC6, 0x2D,              // LDB #45
                   0x8B, 0x01,              // loop: ADDA #1
                   0x19,                    // DAA
                   0x3F,                    // SWI
                   0x5A,                    // DECB
                   0x26, 0xF9,              // BNE loop
                   0xB7, 0x03, 0x00,        // STA $0300
                   0x20, 0xFE,              // BRA *
               });
  Load(0x0480, {
                   0x7C, 0x03, 0x01,  // INC $0301        count the interrupts
                   0x4F,              // CLRA             RTI brings A back
                   0x3B,              // RTI
               });
  RunProgram();
  EXPECT_EQ(ram->GetMemory(0x0300), 0x45);
  EXPECT_EQ(ram->GetMemory(0x0301), 45);
  EXPECT_EQ(cpu->RegS, 0x1F00);
}

TEST_F(MC6809Programs, WritesToRomAreRefusedButFlagsStand) {
  Load(0x0400, {
                   0x86, 0x80,        // LDA #$80
                   0x1C, 0xF0,        // ANDCC #$F0
                   0xB7, 0xE1, 0x00,  // STA $E100
                   0x7F, 0xE1, 0x01,  // CLR $E101
                   0x20, 0xFE,        // BRA *
               });
  rom->SetMemory(0x0101, 0x42);
  RunProgram();
  EXPECT_EQ(rom->GetMemory(0x0100), 0x00);
  EXPECT_EQ(rom->GetMemory(0x0101), 0x42);
  EXPECT_TRUE(cpu->GetFlagZ());  // from CLR
  EXPECT_FALSE(cpu->GetFlagN());
  EXPECT_EQ(memo->Lines,
            (std::vector<std::string>{"Fehlerhafter Schreibversuch auf ROM-Speicherelement $E100: "
                                      "Element kann nur gelesen werden;",
                                      "Fehlerhafter Schreibversuch auf ROM-Speicherelement $E101: "
                                      "Element kann nur gelesen werden;"}));
}

}  // namespace
