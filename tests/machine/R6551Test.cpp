#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "AddrDecoder.h"
#include "MachineFakes.h"
#include "MessageBox.h"
#include "R6551Mod.h"

namespace {

constexpr std::uint16_t Base = 0xF008;

// The baud clock stepped one E cycle at a time, as the chip's data sheet rate asks.
struct TTickClock {
  std::int64_t Ticks = 0;
  int Accumulator = 0;
  void Cycle() {
    Accumulator += 1152;
    while (Accumulator > 625) {
      Accumulator -= 625;
      ++Ticks;
    }
  }
};

// Cycles from the first cycle of a character to the cycle in which it ends, inclusive,
// for a character started `idle` cycles after reset with frame length `frame` ticks.
std::uint64_t FrameCycles(std::uint64_t idle, std::int64_t frame) {
  TTickClock clock;
  if (idle > 0) clock.Cycle();
  // Every 625 cycles the accumulator comes back to where it was, 1152 ticks later.
  clock.Ticks += std::int64_t((idle - (idle > 0)) / 625) * 1152;
  for (std::uint64_t i = 0; i < (idle - (idle > 0)) % 625; ++i) clock.Cycle();
  const std::int64_t end = clock.Ticks + frame;
  std::uint64_t cycles = 1;
  while (clock.Ticks < end) {
    clock.Cycle();
    ++cycles;
  }
  return cycles;
}

void RunFor(TR6551Module& acia, std::uint64_t cycles, unsigned chunk = 255) {
  bool allReturned = true;
  while (cycles > 0) {
    const unsigned n = unsigned(std::min<std::uint64_t>(cycles, chunk));
    allReturned &= acia.Run(std::uint8_t(n)) == n;
    cycles -= n;
  }
  EXPECT_TRUE(allReturned) << "Run(n) returns n";
}

std::vector<std::pair<std::uint16_t, std::uint32_t>> Runs(const TSignalTrace& trace) {
  std::vector<std::pair<std::uint16_t, std::uint32_t>> runs;
  if (trace.GetSavedCycles() == 0) return runs;
  for (std::uint32_t i = trace.GetOldestIndex();; i = (i + 1) % TSignalTrace::RingSize) {
    runs.emplace_back(trace.GetRunValue(i), trace.GetRunDuration(i));
    if (i == trace.GetCurrentIndex()) break;
  }
  return runs;
}

// The level last sent; released when none was.
bool LastLevel(const TFakeIRQDest& destination) {
  return destination.Calls.empty() || destination.Calls.back().Level;
}

class TFakeSerialWindow : public ISerialWindow {
 public:
  std::vector<std::string> Calls;
  bool Visible = false;
  void Reset() override { Calls.push_back("Reset"); }
  void UpdateTDR() override { Calls.push_back("TDR"); }
  void UpdateRDR() override { Calls.push_back("RDR"); }
  void UpdateSR() override { Calls.push_back("SR"); }
  void UpdateCOM() override { Calls.push_back("COM"); }
  void UpdateCON() override { Calls.push_back("CON"); }
  void ShowWindow() override { Visible = true; }
  void HideWindow() override { Visible = false; }
};

class TFakeSerialWindowFactory : public ISerialWindowFactory {
 public:
  TFakeSerialWindow* Made = nullptr;
  std::uint16_t MadeBase = 0;
  std::unique_ptr<ISerialWindow> CreateSerialWindow(TR6551Module*, std::uint16_t base) override {
    MadeBase = base;
    auto window = std::make_unique<TFakeSerialWindow>();
    Made = window.get();
    return window;
  }
};

// The ACIA on a decoder with the processor's place taken by a fake, loaded as the main window does.
struct Acia : ::testing::Test, TBusBoard {
  TFakeIRQDest* cpu = new TFakeIRQDest(&form);
  TR6551Module* acia = new TR6551Module(&form);

  void SetUp() override {
    acia->SetAddressDecoder(decoder);
    acia->SetIRQDest(cpu);
    acia->SetIRQDestNum(1);
    form.LoadOwnedComponents();
  }

  void Write(unsigned offset, std::uint8_t value) { decoder->SetValue(Base + offset, value); }
  std::uint8_t Read(unsigned offset) { return decoder->GetValue(Base + offset, false); }

  // Sends one frame into RxD, LSB first, one bit per `bitCycles` E cycles.
  void Receive(const std::vector<int>& bits, std::uint64_t bitCycles) {
    for (int bit : bits) {
      acia->SetRxDLevel(std::uint8_t(bit));
      RunFor(*acia, bitCycles, 7);
    }
  }
};

// Start bit, `count` data bits of `data`, optional parity bit, stop bits.
std::vector<int> Frame(unsigned data, int count, int parity, int stopBits, int stopLevel = 1) {
  std::vector<int> bits{0};
  for (int i = 0; i < count; ++i) bits.push_back((data >> i) & 1);
  if (parity >= 0) bits.push_back(parity);
  for (int i = 0; i < stopBits; ++i) bits.push_back(stopLevel);
  return bits;
}

TEST_F(Acia, LoadedRegistersAndResets) {
  EXPECT_EQ(decoder->GetModule(0xF008), acia);
  EXPECT_EQ(decoder->GetModule(0xF00B), acia);
  EXPECT_EQ(decoder->GetModule(0xF00C), nullptr);
  EXPECT_EQ(acia->GetNumOfBytes(), 4);
  EXPECT_EQ(acia->PeekSR(), 0x10);
  EXPECT_EQ(acia->PeekCOM(), 0);
  EXPECT_EQ(acia->PeekCON(), 0);
  EXPECT_EQ(acia->GetSerialWnd(), nullptr);
  EXPECT_EQ(acia->Run(200), 200);
}

TEST_F(Acia, ResetTurnsTheSwitchesOnAndTheStatusFollows) {
  acia->GetDSRSwitch().SetChecked(false);
  acia->GetDCDSwitch().SetChecked(false);
  EXPECT_EQ(acia->PeekSR() & 0x60, 0x60);
  Write(2, 0x0B);
  Write(3, 0x1E);
  acia->GetCTSSwitch().SetChecked(false);
  acia->Reset();
  EXPECT_TRUE(acia->GetDSRSwitch().GetChecked());
  EXPECT_TRUE(acia->GetDCDSwitch().GetChecked());
  EXPECT_TRUE(acia->GetCTSSwitch().GetChecked());
  EXPECT_EQ(acia->PeekSR(), 0x10);
  EXPECT_EQ(acia->PeekCOM(), 0);
  EXPECT_EQ(acia->PeekCON(), 0);
  EXPECT_EQ(acia->GetCycleCount(), 0u);
  EXPECT_EQ(acia->GetTicks(), 0);
}

// Frame length in ticks and the time the transmitter stays busy, at several formats.
TEST_F(Acia, FrameTimingFollowsRateWordLengthParityAndStopBits) {
  struct TCase {
    std::uint8_t con, com;
    std::int64_t frameTicks;
  };
  const TCase cases[] = {
      {0x1E, 0x0B, 10 * 192},                      // 9600 8N1
      {0x3F, 0x6B, 8 * 96 + 96 + 96},              // 19200 7E1
      {0xE6, 0x0B, 6 * 6144 + 3 * 3072},           // 300 5N1.5
      {0xC6, 0x2B, 7 * 6144 + 6144 + 4 * 3072},    // 300 6O2
      {0x83, 0x2B, 9 * 16769 + 16769 + 2 * 8384},  // 110 8O1: two stop bits only without parity
      {0xA4, 0x0B, 8 * 13704 + 4 * 6852},          // 134.58 7N2
  };
  for (const TCase& c : cases) {
    for (std::uint64_t idle : {0u, 333u}) {
      SCOPED_TRACE(::testing::Message() << "CON " << int(c.con) << " idle " << idle);
      acia->Reset();
      Write(2, c.com);
      Write(3, c.con);
      RunFor(*acia, idle);
      Write(0, 0x41);
      EXPECT_EQ(acia->PeekSR() & 0x10, 0);
      const std::uint64_t cycles = FrameCycles(idle, c.frameTicks);
      acia->Run(1);
      EXPECT_TRUE(acia->GetTransmitting());
      EXPECT_EQ(acia->PeekSR() & 0x10, 0x10) << "TDRE comes back at the start with CTS on";
      RunFor(*acia, cycles - 2, 97);
      EXPECT_TRUE(acia->GetTransmitting());
      acia->Run(1);
      EXPECT_FALSE(acia->GetTransmitting());
    }
  }
}

TEST_F(Acia, NineSixHundredBaudCharacterLastsAbout1042Cycles) {
  Write(3, 0x1E);
  Write(2, 0x0B);
  Write(0, 0x41);
  RunFor(*acia, 1041);
  EXPECT_TRUE(acia->GetTransmitting());
  RunFor(*acia, 2);
  EXPECT_FALSE(acia->GetTransmitting());
}

// A reset clears COM and CON but keeps the frame timing until one of them is written again.
TEST_F(Acia, ResetKeepsTheFrameTimingUntilTheNextFormatWrite) {
  Write(3, 0x1E);
  Write(2, 0x0B);
  acia->Reset();
  Write(0, 0x41);
  RunFor(*acia, 1000);
  EXPECT_TRUE(acia->GetTransmitting()) << "still a 9600-baud frame";
  RunFor(*acia, 100);
  EXPECT_FALSE(acia->GetTransmitting());
}

TEST_F(Acia, TxDTraceShowsEachBitForThirtySamples) {
  Write(3, 0x1E);
  Write(2, 0x0B);
  Write(0, 0x41);
  RunFor(*acia, 1100, 13);
  const std::vector<std::pair<std::uint16_t, std::uint32_t>> expected = {
      {0x41 * 64 + 0x22, 30}, {1, 30}, {0, 150}, {1, 30}, {0, 30}, {8 | 1, 30}};
  EXPECT_EQ(Runs(acia->GetFloatingTxDGraph()), expected);
  // COM $0B: /DTR and /RTS low all the time.
  const std::vector<std::pair<std::uint16_t, std::uint32_t>> low = {{0, 300}};
  EXPECT_EQ(Runs(acia->GetDTRFloatingScaledGraph()), low);
  EXPECT_EQ(Runs(acia->GetRTSFloatingScaledGraph()), low);
  EXPECT_TRUE(acia->GetTxDLed().GetValue());
}

TEST_F(Acia, ParityBitInTheTransmittedFrame) {
  struct TCase {
    std::uint8_t com, con, data;
    int parityBit;  // -1: no parity position used
  };
  const TCase cases[] = {
      {0x2B, 0x1E, 0x07, 0},                         // odd, three ones
      {0x2B, 0x1E, 0x03, 1},                         // odd, two ones
      {0x6B, 0x1E, 0x07, 1},                         // even
      {0x6B, 0x1E, 0x03, 0}, {0xAB, 0x1E, 0x00, 1},  // mark
      {0xEB, 0x1E, 0xFF, 0},                         // space
      {0x2B, 0x7E, 0xE3, 1},  // odd, 5 data bits: only the low five count (two ones)
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "COM " << int(c.com) << " data " << int(c.data));
    acia->Reset();
    Write(2, c.com);
    Write(3, c.con);
    Write(0, c.data);
    acia->Run(1);
    const int d = 8 - ((c.con >> 5) & 3);
    const std::uint16_t word = acia->PeekTSR();
    EXPECT_EQ(word & 1, 0);
    EXPECT_EQ((word >> 1) & ((1 << d) - 1), c.data & ((1 << d) - 1));
    EXPECT_EQ((word >> (d + 1)) & 1, c.parityBit);
    EXPECT_EQ(word >> (d + 2), 3);
  }
}

// The transmitter looped back into the receiver: every format must arrive intact.
TEST_F(Acia, LoopbackDeliversEveryFormat) {
  for (std::uint8_t con : {0x1F, 0x3F, 0x5F, 0x7F, 0x9F, 0xFF, 0x1C}) {
    for (std::uint8_t parity : {0x00, 0x20, 0x60, 0xA0, 0xE0}) {
      SCOPED_TRACE(::testing::Message() << "CON " << int(con) << " parity " << int(parity));
      acia->Reset();
      Write(2, std::uint8_t(0x0B | parity));
      Write(3, con);
      const std::uint8_t data = 0xB5;
      Write(0, data);
      for (int i = 0; i < 3000 && (acia->GetTransmitting() || acia->GetReceiving() || i < 2); ++i) {
        acia->SetRxDLevel(acia->PeekTSR() & 1);
        acia->Run(1);
      }
      const int d = 8 - ((con >> 5) & 3);
      EXPECT_EQ(acia->PeekSR() & 0x0F, 0x08);
      EXPECT_EQ(Read(0), data & ((1 << d) - 1));
      EXPECT_EQ(acia->PeekSR() & 0x0F, 0x00);
    }
  }
}

TEST_F(Acia, ReceiveErrors) {
  Write(2, 0x6B);  // even parity, receiver interrupt off
  Write(3, 0x1E);
  const std::uint64_t bit = 104;
  // Wrong parity bit.
  Receive(Frame(0x03, 8, 1, 2), bit);
  EXPECT_EQ(acia->PeekSR() & 0x0F, 0x09);
  EXPECT_EQ(Read(0), 0x03);
  // Stop bit low: framing error.
  Receive(Frame(0x21, 8, 0, 1, 0), bit);
  Receive({1, 1}, bit);
  EXPECT_EQ(acia->PeekSR() & 0x0F, 0x0A);
  EXPECT_EQ(Read(0), 0x21);
  // Good character: the errors are gone.
  Receive(Frame(0x11, 8, 0, 2), bit);
  EXPECT_EQ(acia->PeekSR() & 0x0F, 0x08);
  EXPECT_EQ(Read(0), 0x11);
}

TEST_F(Acia, OverrunKeepsTheFirstCharacterUntilRead) {
  Write(2, 0x0B);
  Write(3, 0x1E);
  Receive(Frame(0x41, 8, -1, 2), 104);
  Receive(Frame(0x42, 8, -1, 2), 104);
  EXPECT_EQ(acia->PeekSR() & 0x0C, 0x0C);
  EXPECT_EQ(acia->PeekRDR(), 0x41);
  EXPECT_EQ(Read(0), 0x41);
  EXPECT_EQ(acia->PeekSR() & 0x0F, 0);
  Receive(Frame(0x43, 8, -1, 2), 104);
  EXPECT_EQ(acia->PeekSR() & 0x0F, 0x08);
  EXPECT_EQ(acia->PeekRDR(), 0x43);
}

TEST_F(Acia, FasterRateInTheMiddleOfACharacterKeepsTheReceiverSane) {
  Write(2, 0x0B);
  Write(3, 0x16);  // 300 baud
  acia->SetRxDLevel(0);
  RunFor(*acia, 2000);  // past the middle of the start bit
  Write(3, 0x1F);       // 19200 baud: hundreds of samples fall into the data bits
  acia->SetRxDLevel(1);
  RunFor(*acia, 40000);
  EXPECT_FALSE(acia->GetReceiving());
  EXPECT_EQ(acia->PeekSR() & 0x08, 0x08);
  EXPECT_EQ(Read(0), 0xFF);
}

TEST_F(Acia, FalseStartBitIsIgnored) {
  Write(2, 0x0B);
  Write(3, 0x1E);
  acia->SetRxDLevel(0);
  RunFor(*acia, 20);
  acia->SetRxDLevel(1);
  RunFor(*acia, 2000);
  EXPECT_FALSE(acia->GetReceiving());
  EXPECT_EQ(acia->PeekSR() & 0x08, 0);
}

TEST_F(Acia, WithoutCTSTheSameCharacterGoesOutAgain) {
  Write(2, 0x0B);
  Write(3, 0x1F);
  acia->GetCTSSwitch().SetChecked(false);
  Write(0, 0x55);
  RunFor(*acia, 3 * 521 + 10);
  EXPECT_EQ(acia->PeekSR() & 0x10, 0);
  int starts = 0;
  for (auto [word, duration] : Runs(acia->GetFloatingTxDGraph()))
    starts += word == 0x55 * 64 + 0x22;
  EXPECT_EQ(starts, 4);
  acia->GetCTSSwitch().SetChecked(true);
  RunFor(*acia, 600);
  EXPECT_EQ(acia->PeekSR() & 0x10, 0x10);
}

TEST_F(Acia, ReceiveInterruptAndStatusReadRelease) {
  Write(2, 0x09);  // receiver interrupt on, transmitter interrupt on
  Write(3, 0x1E);
  cpu->Calls.clear();
  Receive(Frame(0x5A, 8, -1, 2), 104);
  ASSERT_FALSE(cpu->Calls.empty());
  EXPECT_FALSE(LastLevel(*cpu));
  EXPECT_EQ(cpu->Calls.back().Source, acia);
  EXPECT_EQ(cpu->Calls.back().SourceLine, 1);
  EXPECT_EQ(cpu->Calls.back().Input, 1);
  // Peeking changes nothing.
  EXPECT_EQ(decoder->GetValue(Base + 1, true) & 0x88, 0x88);
  EXPECT_EQ(decoder->GetValue(Base, true), 0x5A);
  EXPECT_EQ(acia->PeekSR() & 0x88, 0x88);
  EXPECT_FALSE(LastLevel(*cpu));
  EXPECT_EQ(Read(1) & 0x88, 0x88);
  EXPECT_TRUE(LastLevel(*cpu));
  EXPECT_EQ(acia->PeekSR() & 0x80, 0);
  EXPECT_EQ(Read(0), 0x5A);
}

TEST_F(Acia, TransmitInterruptWhenTDREReturns) {
  Write(3, 0x1E);
  Write(2, 0x07);  // transmitter interrupt on, receiver interrupt off
  Read(1);
  cpu->Calls.clear();
  Write(0, 0x30);
  acia->Run(1);
  ASSERT_FALSE(cpu->Calls.empty());
  EXPECT_FALSE(LastLevel(*cpu));
  EXPECT_EQ(acia->PeekSR() & 0x90, 0x90);
}

TEST_F(Acia, TransmitInterruptIsALevelWhileTDREIsSet) {
  Write(3, 0x1E);
  Write(2, 0x0B);
  Read(1);
  cpu->Calls.clear();
  // Turned on with TDRE set: at once.
  Write(2, 0x07);
  EXPECT_FALSE(LastLevel(*cpu));
  // A status read releases it and it comes back, until TDR is written.
  EXPECT_EQ(Read(1) & 0x90, 0x90);
  EXPECT_FALSE(LastLevel(*cpu));
  EXPECT_EQ(acia->PeekSR() & 0x80, 0x80);
  // Writing TDR takes TDRE away, and with it the interrupt.
  Write(0, 0x41);
  EXPECT_TRUE(LastLevel(*cpu));
  EXPECT_EQ(Read(1) & 0x90, 0x00);
  // TDRE back: the interrupt too; turned off, it ends at once.
  acia->Run(1);
  EXPECT_FALSE(LastLevel(*cpu));
  Write(2, 0x0B);
  EXPECT_TRUE(LastLevel(*cpu));
  EXPECT_EQ(acia->PeekSR() & 0x80, 0);
  // An interrupt of another cause is not the transmitter's to end.
  acia->GetDSRSwitch().SetChecked(!acia->GetDSRSwitch().GetChecked());
  EXPECT_FALSE(LastLevel(*cpu));
  Write(2, 0x07);
  Write(0, 0x42);
  Write(2, 0x0B);
  EXPECT_FALSE(LastLevel(*cpu));
  EXPECT_EQ(acia->PeekSR() & 0x80, 0x80);
}

TEST_F(Acia, WritingTDREndsOnlyAnInterruptThatTheTransmitterAloneHolds) {
  Write(3, 0x1E);
  // A second command write with the transmit interrupt still on: the interrupt is still the
  // transmitter's, and the next TDR write ends it.
  Write(2, 0x07);
  Write(2, 0x07);
  EXPECT_FALSE(LastLevel(*cpu));
  Write(0, 0x41);
  EXPECT_TRUE(LastLevel(*cpu));
  // A character that arrives while the transmitter holds the interrupt holds it too: the
  // handler that writes TDR before it reads the status must not lose it.
  RunFor(*acia, 20000);
  Write(2, 0x05);
  EXPECT_FALSE(LastLevel(*cpu));
  Receive(Frame(0x5A, 8, -1, 2), 104);
  Write(0, 0x42);
  EXPECT_FALSE(LastLevel(*cpu));
  EXPECT_EQ(Read(1) & 0x88, 0x88);
  EXPECT_EQ(Read(0), 0x5A);
  // So does a DSR change that waited for the status read that released the transmitter's.
  Write(2, 0x07);
  RunFor(*acia, 20000);
  EXPECT_FALSE(LastLevel(*cpu));
  const std::uint8_t dsr = acia->PeekSR() & 0x40;
  acia->GetDSRSwitch().SetChecked(!acia->GetDSRSwitch().GetChecked());
  Read(1);
  EXPECT_NE(acia->PeekSR() & 0x40, dsr);
  Write(0, 0x43);
  EXPECT_FALSE(LastLevel(*cpu));
  EXPECT_EQ(Read(1) & 0x80, 0x80);
}

TEST_F(Acia, DSRChangeInterruptsOnlyWithCOMBit1Set) {
  Write(2, 0x02);
  Read(1);
  cpu->Calls.clear();
  acia->GetDSRSwitch().SetChecked(false);
  EXPECT_EQ(acia->PeekSR() & 0xC0, 0xC0);
  EXPECT_FALSE(LastLevel(*cpu));
  // A change while the interrupt is pending waits for the status read, and interrupts then.
  acia->GetDSRSwitch().SetChecked(true);
  EXPECT_EQ(acia->PeekSR() & 0x40, 0x40);
  EXPECT_EQ(Read(1) & 0xC0, 0xC0);
  EXPECT_EQ(acia->PeekSR() & 0xC0, 0x80);
  EXPECT_FALSE(LastLevel(*cpu));
  EXPECT_EQ(Read(1) & 0xC0, 0x80);
  EXPECT_TRUE(LastLevel(*cpu));
  // Flipped there and back before the read: no change to tell.
  acia->GetDSRSwitch().SetChecked(false);
  acia->GetDSRSwitch().SetChecked(true);
  acia->GetDSRSwitch().SetChecked(false);
  EXPECT_EQ(Read(1) & 0xC0, 0xC0);
  EXPECT_TRUE(LastLevel(*cpu));
  EXPECT_EQ(acia->PeekSR() & 0xC0, 0x40);
  // COM bit 1 clear: the level is taken, no interrupt.
  Write(2, 0x00);
  cpu->Calls.clear();
  acia->GetDCDSwitch().SetChecked(false);
  EXPECT_EQ(acia->PeekSR() & 0x20, 0x20);
  EXPECT_TRUE(cpu->Calls.empty());
}

TEST_F(Acia, IdleTransmitterSetsTheInterruptBitWithoutAssertingTheOutput) {
  RunFor(*acia, 10);
  EXPECT_EQ(acia->PeekSR() & 0x80, 0x80);
  Read(1);
  EXPECT_EQ(acia->PeekSR() & 0x80, 0);
  acia->Run(1);
  EXPECT_EQ(acia->PeekSR() & 0x80, 0x80);
  for (const auto& level : cpu->Calls) EXPECT_TRUE(level.Level);
  // With a real rate the bit comes back one frame time later.
  Write(3, 0x1E);
  Write(2, 0x0B);
  acia->Run(1);
  Read(1);
  RunFor(*acia, 1000);
  EXPECT_EQ(acia->PeekSR() & 0x80, 0);
  RunFor(*acia, 100);
  EXPECT_EQ(acia->PeekSR() & 0x80, 0x80);
}

TEST_F(Acia, BreakHoldsTxDLowUntilTheCommandEndsIt) {
  Write(3, 0x1E);
  Write(2, 0x0F);
  RunFor(*acia, 5000);
  EXPECT_TRUE(acia->GetBreakActive());
  EXPECT_TRUE(acia->GetTransmitting());
  EXPECT_EQ(acia->PeekTSR() & 1, 0);
  Write(2, 0x0B);
  RunFor(*acia, 300);
  EXPECT_FALSE(acia->GetBreakActive());
  EXPECT_EQ(acia->PeekTSR() & 1, 1);
  RunFor(*acia, 300);
  EXPECT_FALSE(acia->GetTransmitting());
}

TEST_F(Acia, ProgrammedResetClearsOverrunAndCommandLowBits) {
  Write(2, 0xFF);
  Write(3, 0x1E);
  Receive(Frame(1, 8, 0, 2), 104);
  Receive(Frame(2, 8, 0, 2), 104);
  ASSERT_EQ(acia->PeekSR() & 0x04, 0x04);
  window->Values.clear();
  Write(1, 0x00);
  EXPECT_EQ(acia->PeekSR() & 0x04, 0);
  EXPECT_EQ(acia->PeekCOM(), 0xE0);
  EXPECT_EQ(acia->PeekTSR(), 1);
  EXPECT_EQ(acia->PeekCON(), 0x1E);
  EXPECT_EQ(window->Values, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{
                                {Base + 1, acia->PeekSR()}, {Base + 2, 0xE0}}));
}

TEST_F(Acia, ReportsShowWhatAReadReturns) {
  Write(2, 0x0B);
  Write(3, 0x1E);
  Receive(Frame(0x66, 8, -1, 2), 104);
  window->Values.clear();
  Write(0, 0x41);
  std::map<std::uint16_t, std::uint8_t> last;
  for (auto [address, value] : window->Values) last[address] = value;
  EXPECT_EQ(last[Base + 0], 0x66);
  EXPECT_EQ(last[Base + 1], acia->PeekSR());
  window->Values.clear();
  Write(2, 0x0B);
  Write(3, 0x1F);
  EXPECT_EQ(window->Values, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{
                                {Base + 2, 0x0B}, {Base + 3, 0x1F}}));
  // A read that clears status bits tells the windows too.
  window->Values.clear();
  Read(0);
  ASSERT_FALSE(window->Values.empty());
  EXPECT_EQ(window->Values.back(), std::make_pair(std::uint16_t(Base + 1), acia->PeekSR()));
}

// Past 2^31 ticks (about 19.4 minutes of emulated time) a character still takes its time.
TEST_F(Acia, KeepsTimeAfterTwentyMinutes) {
  const std::uint64_t idle = 1'200'000'000;
  RunFor(*acia, idle);
  EXPECT_GT(acia->GetTicks(), std::int64_t(1) << 31);
  Write(2, 0x0B);
  Write(3, 0x1E);
  Write(0, 0x41);
  const std::uint64_t cycles = FrameCycles(idle, 10 * 192);
  RunFor(*acia, cycles - 1);
  EXPECT_TRUE(acia->GetTransmitting());
  acia->Run(1);
  EXPECT_FALSE(acia->GetTransmitting());
}

// Everything the outside can see, for comparing two runs.
struct TObserved {
  std::vector<std::tuple<int, int, int, int, int, int, int, int>> Samples;
  std::vector<std::pair<std::uint16_t, std::uint8_t>> Reports;
  std::vector<bool> Levels;
  bool operator==(const TObserved&) const = default;
};

// `cycles` at once, or one at a time with the receive clock brought up to date after each.
void RunInSteps(TR6551Module& acia, std::uint8_t cycles, bool eachCycle) {
  if (!eachCycle) {
    acia.Run(cycles);
    return;
  }
  for (int i = 0; i < cycles; ++i) {
    acia.Run(1);
    acia.GetRxCCount();
  }
}

// Skipping between events gives the same result as stepping every cycle, whatever the
// chunks the processor hands over.
TEST_F(Acia, SkippingAheadChangesNothingObservable) {
  auto scenario = [](bool exact, unsigned chunk) {
    TBusBoard board;
    auto* dest = new TFakeIRQDest(&board.form);
    auto* a = new TR6551Module(&board.form);
    a->SetAddressDecoder(board.decoder);
    a->SetIRQDest(dest);
    board.form.LoadOwnedComponents();
    TObserved seen;
    // Actions at fixed cycles; the chunks are split there.
    std::map<std::uint64_t, std::function<void()>> script;
    script[0] = [&] {
      a->SetValue(Base + 3, 0x3F);
      a->SetValue(Base + 2, 0x65);
    };
    script[10] = [&] { a->SetValue(Base, 0x5A); };
    script[300] = [&] { a->SetValue(Base, 0xC3); };
    script[900] = [&] { a->GetValue(Base + 1, false); };
    script[1500] = [&] { a->SetValue(Base + 2, 0x0D); };
    script[2600] = [&] { a->SetValue(Base + 2, 0x61); };
    script[3000] = [&] {
      a->GetCTSSwitch().SetChecked(false);
      a->SetValue(Base, 0x0F);
    };
    // New rates in the middle of a bit.
    script[3250] = [&] { a->SetValue(Base + 3, 0x3E); };
    script[3400] = [&] { a->SetValue(Base + 3, 0x30); };
    script[3410] = [&] { a->SetValue(Base + 3, 0x3F); };
    script[4000] = [&] { a->GetCTSSwitch().SetChecked(true); };
    std::uint64_t at = 5000;
    for (int bit : Frame(0x96, 7, 1, 1)) {
      script[at] = [&, bit] { a->SetRxDLevel(std::uint8_t(bit)); };
      at += 52;
    }
    script[6000] = [&] {
      a->GetValue(Base + 1, false);
      a->GetValue(Base, false);
    };
    script[6001] = [&] { a->SetValue(Base + 3, 0x00); };
    script[6100] = [&] { a->GetValue(Base + 1, false); };
    const std::uint64_t end = 7000;
    std::uint64_t now = 0;
    while (now < end) {
      if (auto it = script.find(now); it != script.end()) it->second();
      std::uint64_t n = std::min<std::uint64_t>(chunk, end - now);
      if (auto next = script.upper_bound(now); next != script.end())
        n = std::min<std::uint64_t>(n, next->first - now);
      RunInSteps(*a, std::uint8_t(n), exact);
      now += n;
      seen.Samples.emplace_back(a->PeekSR(), a->PeekRDR(), a->PeekTSR(), a->GetRxCLed().GetValue(),
                                a->GetTxDLed().GetValue(), int(a->GetTicks()),
                                int(a->GetFloatingTxDGraph().GetSavedCycles()),
                                int(a->GetRTSFloatingScaledGraph().GetSavedCycles()));
    }
    for (const TSignalTrace* t : {&a->GetFloatingTxDGraph(), &a->GetRTSFloatingScaledGraph(),
                                  &a->GetDTRFloatingScaledGraph()})
      for (auto [word, duration] : Runs(*t))
        seen.Samples.emplace_back(word, int(duration), 0, 0, 0, 0, 0, 0);
    // Repeats of an unchanged byte are no news to a memory window.
    for (auto report : board.window->Values)
      if (seen.Reports.empty() || seen.Reports.back() != report) seen.Reports.push_back(report);
    for (const auto& level : dest->Calls) seen.Levels.push_back(level.Level);
    return seen;
  };
  for (unsigned chunk : {1u, 3u, 17u, 255u}) {
    SCOPED_TRACE(chunk);
    const TObserved exact = scenario(true, chunk);
    EXPECT_FALSE(exact.Levels.empty());
    const TObserved skipped = scenario(false, chunk);
    EXPECT_EQ(skipped.Samples, exact.Samples);
    EXPECT_EQ(skipped.Reports, exact.Reports);
    EXPECT_EQ(skipped.Levels, exact.Levels);
  }
}

// New rates, breaks and characters at random moments: the receive clock, caught up over the
// cycles between events, counts as stepping every cycle does, also when a new rate leaves it
// behind the baud clock.
TEST_F(Acia, ReceiveClockAfterNewRatesCountsAsSteppingEveryCycle) {
  using TSeen = std::tuple<std::uint32_t, bool, bool, int, int, bool, bool>;
  auto scenario = [](bool exact, unsigned seed) {
    TComponent form{nullptr};
    auto* a = new TR6551Module(&form);
    form.LoadOwnedComponents();
    std::mt19937 random(seed);
    constexpr std::uint8_t commands[] = {0x0B, 0x0F, 0x09, 0x2B, 0x0D};
    std::vector<TSeen> seen;
    for (int chunk = 0; chunk < 120; ++chunk) {
      switch (random() % 6) {
        case 0: a->SetValue(Base + 3, std::uint8_t(random() % 2 ? random() & 0xFF : 0xF0)); break;
        case 1: a->SetValue(Base + 2, commands[random() % 5]); break;
        case 2: a->SetValue(Base, std::uint8_t(random())); break;
        default: break;
      }
      RunInSteps(*a, std::uint8_t(1 + random() % 255), exact);
      seen.emplace_back(a->GetRxCCount(), a->GetRxCLed().GetValue(), a->GetTxDLed().GetValue(),
                        a->PeekTSR(), a->PeekSR(), a->GetTransmitting(), a->GetBreakActive());
    }
    return seen;
  };
  for (unsigned seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    ASSERT_EQ(scenario(false, seed), scenario(true, seed));
  }
}

TEST_F(Acia, SerialWindowThroughTheFactory) {
  TComponent owner{nullptr};
  auto* a = new TR6551Module(&owner);
  TFakeSerialWindowFactory factory;
  a->SetSerialWindowFactory(&factory);
  a->SetBaseAddress(0xF108);
  owner.LoadOwnedComponents();
  ASSERT_NE(factory.Made, nullptr);
  EXPECT_EQ(a->GetSerialWnd(), factory.Made);
  EXPECT_EQ(factory.MadeBase, 0xF108);
  EXPECT_FALSE(factory.Made->Visible);
  EXPECT_EQ(factory.Made->Calls.back(), "Reset");
  factory.Made->Calls.clear();
  a->SetValue(0xF10A, 0x0B);
  a->SetValue(0xF10B, 0x1E);
  a->SetValue(0xF108, 0x41);
  EXPECT_EQ(factory.Made->Calls, (std::vector<std::string>{"COM", "CON", "CON", "SR", "TDR"}));
  EXPECT_FALSE(a->GetDTRLed().GetValue());
  EXPECT_FALSE(a->GetRTSLed().GetValue());
  a->SetValue(0xF10A, 0x00);
  EXPECT_TRUE(a->GetDTRLed().GetValue());
  EXPECT_TRUE(a->GetRTSLed().GetValue());
  TFakeMenuItem item;
  a->ShowSerialWnd(&item);
  EXPECT_TRUE(factory.Made->Visible);
  EXPECT_TRUE(item.Checked);
  a->HideSerialWnd();
  EXPECT_FALSE(factory.Made->Visible);
  EXPECT_FALSE(item.Checked);
}

TEST_F(Acia, IRQDestinationForgottenWhenItGoes) {
  delete cpu;
  EXPECT_EQ(acia->GetIRQDest(), nullptr);
  Write(2, 0x09);
  Write(3, 0x1E);
  Receive(Frame(1, 8, -1, 2), 104);
  EXPECT_EQ(acia->PeekSR() & 0x88, 0x88);
}

TEST_F(Acia, ResetReleasesAnAssertedInterrupt) {
  Write(2, 0x09);
  Write(3, 0x1E);
  Receive(Frame(1, 8, -1, 2), 104);
  ASSERT_FALSE(LastLevel(*cpu));
  acia->Reset();
  EXPECT_TRUE(LastLevel(*cpu));
}

TEST(AciaWeight, CountsOnesInARange) {
  EXPECT_EQ(TR6551Module::weight(0xFF, 7, 0), 8);
  EXPECT_EQ(TR6551Module::weight(0xF0, 3, 0), 0);
  EXPECT_EQ(TR6551Module::weight(0x1F0, 8, 4), 5);
  EXPECT_EQ(TR6551Module::weight(~0ull, 63, 0), 64);
}

TEST_F(Acia, LineSettingsForAPCPort) {
  std::vector<std::string> boxes;
  TMessageBoxHandler previous = SetMessageBoxHandler(
      [&](const std::string&, const std::string& text) { boxes.push_back(text); });
  struct TCase {
    std::uint8_t con, com;
    unsigned baud;
    int dataBits;
    TSerialParity parity;
    TSerialStopBits stop;
    bool dtr, rts;
    const char* box;
  };
  const TCase cases[] = {
      {0x1E, 0x0B, 9600, 8, TSerialParity::None, TSerialStopBits::One, true, true, nullptr},
      {0x1D, 0x0B, 0, 8, TSerialParity::None, TSerialStopBits::One, true, true,
       "7200 Baud nicht unterstützt bei Ausgabe über ser. Schnittstelle"},
      {0x00, 0x00, 0, 8, TSerialParity::None, TSerialStopBits::One, false, false,
       "externe Taktung nicht unterstützt bei Ausgabe über ser. Schnittstelle"},
      {0x14, 0x04, 134, 8, TSerialParity::None, TSerialStopBits::One, false, true,
       "134,58 Baud nicht unterstützt bei Ausgabe über ser. Schnittstelle"},
      {0xE3, 0x21, 110, 5, TSerialParity::Odd, TSerialStopBits::Two, true, false, nullptr},
      {0xE6, 0x08, 300, 5, TSerialParity::None, TSerialStopBits::OneAndHalf, false, true, nullptr},
      {0x9F, 0x6C, 19200, 8, TSerialParity::Even, TSerialStopBits::One, false, true, nullptr},
      {0xAF, 0xA0, 19200, 7, TSerialParity::Mark, TSerialStopBits::Two, false, false, nullptr},
      {0x4F, 0xE0, 19200, 6, TSerialParity::Space, TSerialStopBits::One, false, false, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "CON " << int(c.con) << " COM " << int(c.com));
    Write(3, c.con);
    Write(2, c.com);
    boxes.clear();
    const TSerialSettings dcb = acia->updateDCB();
    EXPECT_EQ(dcb.Baud, c.baud);
    EXPECT_EQ(dcb.DataBits, c.dataBits);
    EXPECT_EQ(dcb.Parity, c.parity);
    EXPECT_EQ(dcb.StopBits, c.stop);
    EXPECT_EQ(dcb.DTR, c.dtr);
    EXPECT_EQ(dcb.RTS, c.rts);
    EXPECT_EQ(boxes, c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{});
  }
  SetMessageBoxHandler(std::move(previous));
}

}  // namespace
