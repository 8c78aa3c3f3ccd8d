// The processor's bus accesses: byte order, one read and one write for read-modify-write,
// no read by stores, pushes low byte first.
#include "MC6809Fixture.h"

namespace {

using TAccesses = std::vector<TBusRecorder::TAccess>;

struct MC6809Bus : MC6809Test {
  // The accesses after the instruction bytes (which are fetched first, in order).
  TAccesses DataAccesses(std::size_t instructionBytes) {
    EXPECT_GE(bus->Accesses.size(), instructionBytes);
    for (std::size_t i = 0; i < instructionBytes && i < bus->Accesses.size(); ++i)
      EXPECT_EQ(bus->Accesses[i], Rd(std::uint16_t(Origin + i), bus->Memory[Origin + i]));
    return TAccesses(
        bus->Accesses.begin() + std::ptrdiff_t(std::min(instructionBytes, bus->Accesses.size())),
        bus->Accesses.end());
  }
};

TEST_F(MC6809Bus, SixteenBitOperandsHighByteFirstAndWrapping) {
  bus->Memory[0xFFFF] = 0x12;
  bus->Memory[0x0000] = 0x34;
  Program({0xFC, 0xFF, 0xFF});  // LDD $FFFF
  Step();
  EXPECT_EQ(cpu->RegD, 0x1234);
  EXPECT_EQ(DataAccesses(3), (TAccesses{Rd(0xFFFF, 0x12), Rd(0x0000, 0x34)}));

  cpu->RegD = 0xABCD;
  Program({0xFD, 0xFF, 0xFF});  // STD $FFFF
  Step();
  EXPECT_EQ(DataAccesses(3), (TAccesses{Wr(0xFFFF, 0xAB), Wr(0x0000, 0xCD)}));

  cpu->RegDP = 0x12;
  Poke(0x12FF, {0x56, 0x78});
  Program({0x9E, 0xFF});  // LDX <$FF: the low byte from the next page
  Step();
  EXPECT_EQ(cpu->RegX, 0x5678);
  EXPECT_EQ(DataAccesses(2), (TAccesses{Rd(0x12FF, 0x56), Rd(0x1300, 0x78)}));
}

TEST_F(MC6809Bus, StoresNeverRead) {
  struct Store {
    std::initializer_list<std::uint8_t> code;
    std::size_t bytes;  // written
  };
  // STA, STB, STD, STX, STU, STY, STS in the direct, indexed (,X) and extended forms.
  const Store stores[] = {
      {{0x97, 0x50}, 1},       {{0xA7, 0x84}, 1},       {{0xB7, 0x20, 0x00}, 1},
      {{0xD7, 0x50}, 1},       {{0xE7, 0x84}, 1},       {{0xF7, 0x20, 0x00}, 1},
      {{0xDD, 0x50}, 2},       {{0xED, 0x84}, 2},       {{0xFD, 0x20, 0x00}, 2},
      {{0x9F, 0x50}, 2},       {{0xAF, 0x84}, 2},       {{0xBF, 0x20, 0x00}, 2},
      {{0xDF, 0x50}, 2},       {{0xEF, 0x84}, 2},       {{0xFF, 0x20, 0x00}, 2},
      {{0x10, 0x9F, 0x50}, 2}, {{0x10, 0xAF, 0x84}, 2}, {{0x10, 0xBF, 0x20, 0x00}, 2},
      {{0x10, 0xDF, 0x50}, 2}, {{0x10, 0xEF, 0x84}, 2}, {{0x10, 0xFF, 0x20, 0x00}, 2},
  };
  for (const Store& s : stores) {
    cpu->RegX = 0x3000;
    cpu->RegD = 0x1122;
    cpu->RegY = cpu->RegU = cpu->RegS = 0x3344;
    Program(s.code);
    Step();
    const TAccesses data = DataAccesses(s.code.size());
    ASSERT_EQ(data.size(), s.bytes) << Hex2(*s.code.begin()) << Hex2(*(s.code.begin() + 1));
    for (const auto& a : data) EXPECT_TRUE(a.Write);
  }
}

TEST_F(MC6809Bus, ReadModifyWriteReadsOnceAndWritesOnce) {
  for (std::uint8_t low : {0x0, 0x3, 0x4, 0x6, 0x7, 0x8, 0x9, 0xA, 0xC, 0xF})
    for (std::uint8_t row : {0x00, 0x60, 0x70}) {
      const std::uint8_t opcode = std::uint8_t(row | low);
      cpu->RegX = 0x2000;
      cpu->RegDP = 0x20;
      bus->Memory[0x2000] = 0x81;
      if (row == 0x00)
        Program({opcode, 0x00});
      else if (row == 0x60)
        Program({opcode, 0x84});
      else
        Program({opcode, 0x20, 0x00});
      Step();
      const TAccesses data = DataAccesses(row == 0x70 ? 3 : 2);
      ASSERT_EQ(data.size(), 2u) << Hex2(opcode);
      EXPECT_EQ(data[0], Rd(0x2000, 0x81)) << Hex2(opcode);
      EXPECT_TRUE(data[1].Write);
      EXPECT_EQ(data[1].Address, 0x2000);
    }
  // TST reads once and writes nothing; JMP touches no data.
  cpu->RegX = 0x2000;
  Program({0x6D, 0x84});
  Step();
  EXPECT_EQ(DataAccesses(2), (TAccesses{Rd(0x2000, bus->Memory[0x2000])}));
  Program({0x7E, 0x20, 0x00});
  Step();
  EXPECT_TRUE(DataAccesses(3).empty());
  EXPECT_EQ(cpu->RegPC, 0x2000);
}

TEST_F(MC6809Bus, PushesLowByteFirstAndPullsHighByteFirst) {
  SetRegisters({0x1122, 0x4455, 0x6677, 0x8899, 0x1000, 0x33, 0x0F});
  Program({0x34, 0xFF});  // PSHS all
  EXPECT_EQ(Step(), 17);
  EXPECT_EQ(DataAccesses(2),
            (TAccesses{Wr(0x0FFF, 0x02), Wr(0x0FFE, 0x04), Wr(0x0FFD, 0x99), Wr(0x0FFC, 0x88),
                       Wr(0x0FFB, 0x77), Wr(0x0FFA, 0x66), Wr(0x0FF9, 0x55), Wr(0x0FF8, 0x44),
                       Wr(0x0FF7, 0x33), Wr(0x0FF6, 0x22), Wr(0x0FF5, 0x11), Wr(0x0FF4, 0x0F)}));
  EXPECT_EQ(cpu->RegS, 0x0FF4);
  SetRegisters({0, 0, 0, 0, 0x0FF4, 0, 0});
  Program({0x35, 0x7F}, 0x0500);  // PULS all but PC
  EXPECT_EQ(Step(), 15);
  const TAccesses pulls = DataAccesses(0);
  ASSERT_EQ(pulls.size(), 12u);
  for (std::size_t i = 0; i < 10; ++i)
    EXPECT_EQ(pulls[i + 2], Rd(std::uint16_t(0x0FF4 + i), bus->Memory[0x0FF4 + i]));
  ExpectRegisters({0x1122, 0x4455, 0x6677, 0x8899, 0x0FFE, 0x33, 0x0F});

  // The other stack pointer: PSHU S, PULU S (arms NMI), PSHS U.
  cpu->Reset();
  cpu->RegS = 0x1234;
  cpu->RegU = 0x2000;
  Program({0x36, 0x40, 0x37, 0x40, 0x34, 0x40});
  Step();
  EXPECT_EQ(Peek16(0x1FFE), 0x1234);
  EXPECT_FALSE(cpu->GetNMIArmed());  // U moved, S did not
  cpu->RegS = 0;
  Step();
  EXPECT_EQ(cpu->RegS, 0x1234);
  EXPECT_EQ(cpu->RegU, 0x2000);
  EXPECT_TRUE(cpu->GetNMIArmed());
  Step();
  EXPECT_EQ(Peek16(0x1232), 0x2000);
}

TEST_F(MC6809Bus, CallsPushTheReturnAddressLowByteFirst) {
  cpu->RegS = 0x1000;
  Program({0xBD, 0x20, 0x00});  // JSR $2000
  Poke(0x2000, {0x39});         // RTS
  EXPECT_EQ(Step(), 8);
  EXPECT_EQ(DataAccesses(3), (TAccesses{Wr(0x0FFF, 0x03), Wr(0x0FFE, 0x04)}));
  EXPECT_EQ(cpu->RegPC, 0x2000);
  bus->Accesses.clear();
  EXPECT_EQ(Step(), 5);
  EXPECT_EQ(bus->Accesses, (TAccesses{Rd(0x2000, 0x39), Rd(0x0FFE, 0x04), Rd(0x0FFF, 0x03)}));
  EXPECT_EQ(cpu->RegPC, 0x0403);
  EXPECT_EQ(cpu->RegS, 0x1000);
}

}  // namespace
