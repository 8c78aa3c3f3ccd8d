/*
 * Checks the PTM module through an address decoder at kBase: register reads, writes and peeks go
 * through the decoder, Run advances the timers by E cycles, and interrupt changes land on a
 * recording destination. The fixture wires the module before the form loads its components. The
 * early tests pin down the reset and start-up timing, the shared MSB and LSB buffers, output
 * waveforms, gate edges, and the flag-clearing sequence. A seeded random test then compares bulk
 * Run calls against ReferenceTimer, a model stepped one cycle at a time, including traces and
 * memory-window reports. The window tests use a logging factory to see which timer window each
 * update reaches.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "AddrDecoder.h"
#include "MC6840Mod.h"
#include "MachineFakes.h"

namespace {

// Base of the module's eight register addresses; every helper below adds an offset of 0 to 7.
constexpr std::uint16_t kBase = 0xF018;

// The PTM on a decoder, its interrupt output on a recording destination, no timer windows.
struct Ptm : ::testing::Test, TBusBoard {
  // Both objects are constructed with &form; the fixture never deletes them.
  TFakeIRQDest* cpu = new TFakeIRQDest(&form);
  TMC6840Module* ptm = new TMC6840Module(&form);

  // The decoder, the destination and input number 3 are set before LoadOwnedComponents;
  // TimeOutRaisesNMIAndFlagClearsOnlyAfterAStatusRead expects interrupt calls to carry Input 3.
  void SetUp() override {
    ptm->SetAddressDecoder(decoder);
    ptm->SetIRQDest(cpu);
    ptm->SetIRQDestNum(3);
    form.LoadOwnedComponents();
  }

  void Write(int offset, std::uint8_t value) {
    decoder->SetValue(std::uint16_t(kBase + offset), value);
  }
  // Read passes false and has the side effects of a processor read; Peek passes true, and
  // PeekReadsChangeNothing checks that it leaves buffers, flags and reports alone.
  std::uint8_t Read(int offset) { return decoder->GetValue(std::uint16_t(kBase + offset), false); }
  std::uint8_t Peek(int offset) { return decoder->GetValue(std::uint16_t(kBase + offset), true); }
  // Timers 1 and 3 share base+0; CR2 bit 0 picks one.
  void SetCR(int timer, std::uint8_t value) {
    if (timer == 2) return Write(1, value);
    // Keeps CR2's upper seven bits and sets bit 0 for timer 1 or clears it for timer 3. With CR2 =
    // 0x80 and timer 3, it writes 0x80 and base+0 then reaches CR3.
    Write(1, std::uint8_t((ptm->GetRegCR2() & 0xFE) | (timer == 1 ? 1 : 0)));
    Write(0, value);
  }
  // High byte first, as the processor stores a 16-bit value.
  void SetLatch(int timer, std::uint16_t value) {
    // For timer 1 and latch 0x1234, this writes 0x12 at base+2 and then 0x34 at base+3. The MSB
    // goes into a shared buffer that the LSB write transfers, so the order matters.
    Write(2 * timer, value >> 8);
    Write(2 * timer + 1, value & 0xFF);
  }
  std::uint16_t ReadCounter(int timer) {
    // The MSB read is a separate statement because it loads the LSB buffer; inside one expression
    // with the second Read, the evaluation order would be unspecified.
    const std::uint8_t high = Read(2 * timer);
    return std::uint16_t(high << 8 | Read(2 * timer + 1));
  }
  std::uint16_t Counter1() {
    // Uses the register getters rather than the decoder, so no buffer load and no flag clear
    // happens.
    return std::uint16_t(ptm->GetRegMSBZaehler1() << 8 | ptm->GetRegLSBZaehler1());
  }
  // Passes the start-up after the internal reset is released; counts nothing.
  void PassStartup() {
    // After the internal reset is released, the whole first Run call passes uncounted, and so do
    // the first two cycles of the next call. Run(7) and then Run(2) use up both, so the next Run
    // counts from its first cycle.
    ptm->Run(7);
    ptm->Run(2);
  }
  // Timer 1 with the given control register and latch, counting from the next cycle.
  void StartTimer1(std::uint8_t cr, std::uint16_t latch) {
    // The latch is written while CR1 still holds its internal-reset bit; the CR write then
    // releases the timers.
    SetLatch(1, latch);
    SetCR(1, cr);
    PassStartup();
  }
  // The level is false while the module asserts its interrupt and true once it is released. Calls
  // must not be empty.
  bool LastLevel() const { return cpu->Calls.back().Level; }
};

TEST_F(Ptm, ResetHoldsTheTimersUntilTheProgramReleasesThem) {
  // After reset, only CR1 bit 0 (the internal reset) is set, and the latches and counters all read
  // 0xFFFF.
  EXPECT_EQ(ptm->GetRegCR1(), 0x01);
  EXPECT_EQ(ptm->GetRegCR2(), 0x00);
  EXPECT_EQ(ptm->GetRegCR3(), 0x00);
  EXPECT_EQ(ptm->GetRegStatus(), 0x00);
  EXPECT_EQ(ptm->GetRegMSBLatch2(), 0xFF);
  EXPECT_EQ(ptm->GetRegLSBLatch3(), 0xFF);
  EXPECT_EQ(Counter1(), 0xFFFF);
  EXPECT_EQ(Read(3), 0xFF);  // the LSB buffer before any MSB read
  // While CR1 bit 0 holds the internal reset, timers 2 and 3 stay preset through 10000 cycles even
  // with bit 1 set.
  SetCR(2, 0x02);
  SetCR(3, 0x02);
  for (int i = 0; i < 50; ++i) ptm->Run(200);
  EXPECT_EQ(ReadCounter(2), 0xFFFF);
  EXPECT_EQ(ReadCounter(3), 0xFFFF);

  SetCR(1, 0x02);
  ptm->Run(5);  // the whole call passes uncounted
  EXPECT_EQ(Counter1(), 0xFFFF);
  ptm->Run(5);  // its first two cycles too
  // Of the second Run(5), the first two cycles are skipped, leaving 3 counted: 0xFFFF - 3. Timer 2
  // counts from the same release.
  EXPECT_EQ(Counter1(), 0xFFFF - 3);
  EXPECT_EQ(ReadCounter(2), 0xFFFF - 3);
  // Run reports the number of cycles it ran.
  EXPECT_EQ(ptm->Run(200), 200);
  EXPECT_EQ(Counter1(), 0xFFFF - 203);

  // Setting the internal reset again presets the counters and restarts the start-up.
  SetCR(1, 0x03);
  EXPECT_EQ(Counter1(), 0xFFFF);
  // These ten cycles pass while the internal reset is set. After the release, the first Run(10)
  // passes uncounted and the second counts 8.
  ptm->Run(10);
  SetCR(1, 0x02);
  ptm->Run(10);
  ptm->Run(10);
  EXPECT_EQ(Counter1(), 0xFFFF - 8);
}

TEST_F(Ptm, ControlRegisterAddressReadsZeroButPeeksTheSelectedRegister) {
  SetCR(3, 0x42);
  SetCR(1, 0x83);
  // A processor read of base+0 gives 0, but a peek shows CR1 or CR3 according to CR2 bit 0.
  EXPECT_EQ(Read(0), 0);
  EXPECT_EQ(Peek(0), 0x83);
  Write(1, 0x00);
  EXPECT_EQ(Peek(0), 0x42);
  // Past the eight registers, a peek straight at the module gives 0.
  EXPECT_EQ(ptm->GetValue(kBase + 9, true), 0);
}

TEST_F(Ptm, LatchWriteInitializesTheCounterOnlyInModesWithBit4Clear) {
  SetCR(1, 0x02);
  PassStartup();
  Write(2, 0x12);
  Write(3, 0x34);
  EXPECT_EQ(ptm->GetRegMSBLatch1(), 0x12);
  EXPECT_EQ(ptm->GetRegLSBLatch1(), 0x34);
  // With CR 0x02 (bit 4 clear), the LSB write loads the counter from the new latch.
  EXPECT_EQ(Counter1(), 0x1234);

  // With bit 4 set, the latch changes but the counter keeps counting: 0x1234 - 4 = 0x1230.
  SetCR(1, 0x12);
  ptm->Run(4);
  SetLatch(1, 0x5678);
  EXPECT_EQ(ptm->GetRegMSBLatch1(), 0x56);
  EXPECT_EQ(Counter1(), 0x1230);

  // The MSB buffer is shared: timer 2's latch takes the byte written at timer 1's address.
  Write(2, 0xAB);
  Write(5, 0xCD);
  EXPECT_EQ(ptm->GetRegMSBLatch2(), 0xAB);
  EXPECT_EQ(ptm->GetRegLSBLatch2(), 0xCD);
}

// Start 0x1234; after 0x40 cycles the counter is 0x11F4, so the MSB read returns 0x11 and fills
// the buffer with 0xF4.
TEST_F(Ptm, CounterReadsHighByteFirstThroughTheLSBBuffer) {
  StartTimer1(0x02, 0x1234);
  ptm->Run(0x40);
  EXPECT_EQ(Read(2), 0x11);
  ptm->Run(0x10);  // the buffer keeps the LSB of the moment the MSB was read
  EXPECT_EQ(Read(3), 0xF4);
  EXPECT_EQ(Read(5), 0xF4);  // one buffer for all three timers
  // 0x50 cycles in total: 0x11E4.
  EXPECT_EQ(ReadCounter(1), 0x1234 - 0x50);
}

TEST_F(Ptm, PeekReadsChangeNothing) {
  // CR 0xC2 with latch 5 times out on the sixth counted cycle. Status 0x81 is timer 1's flag plus
  // bit 7 for the interrupt.
  StartTimer1(0xC2, 5);
  ptm->Run(6);  // time-out: flag set
  ASSERT_EQ(ptm->GetRegStatus(), 0x81);
  const std::size_t reports = window->Values.size();
  const std::size_t calls = cpu->Calls.size();
  std::vector<std::uint8_t> before;
  for (int offset = 0; offset < 8; ++offset) before.push_back(Peek(offset));
  for (int offset = 0; offset < 8; ++offset) EXPECT_EQ(Peek(offset), before[offset]);
  // Peeking the status register did not arm the flag clear.
  EXPECT_FALSE(ptm->GetStatusRead1());
  EXPECT_EQ(ptm->GetRegLSBPuffer(), 0xFF);
  EXPECT_EQ(window->Values.size(), reports);
  EXPECT_EQ(cpu->Calls.size(), calls);
  Read(3);  // no status read armed the clear
  EXPECT_EQ(ptm->GetRegStatus(), 0x81);
}

// Output and flag of one timer, cycle by cycle, worked out by hand for each mode.
struct Waveform {
  int Timer;
  std::uint8_t CR;
  std::uint16_t Latch;
  const char* Output;
  const char* Flag;
};

TEST_F(Ptm, OutputWaveformsAndFlags) {
  const Waveform cases[] = {
      {1, 0x82, 2, "001110001110", "001111111111"},       // continuous: toggles every N+1
      {1, 0x02, 2, "000000000000", "001111111111"},       // output disabled
      {1, 0xA2, 3, "1110000000000", "0001111111111"},     // single-shot
      {1, 0x86, 0x0201, "000110000110", "000001111111"},  // dual 8-bit: high for L+1
      {1, 0xA6, 0x0101, "011000000", "000111111"},        // dual 8-bit single-shot
      {1, 0x8A, 2, "001110001110", "000000000000"},       // frequency comparison: no flag
      {2, 0x9A, 1, "011001", "000000"},                   // pulse-width comparison
      {3, 0x83, 0, "000000011111111000000001", "000000011111111111111111"},  // ÷8
      {3, 0x82, 0, "101010", "111111"},
  };
  // Each case starts from Reset, so the cases do not affect one another.
  for (const Waveform& w : cases) {
    SCOPED_TRACE(testing::Message() << "timer " << w.Timer << " CR $" << Hex2(w.CR));
    ptm->Reset();
    SetLatch(w.Timer, w.Latch);
    SetCR(w.Timer, w.CR);
    // For timer 1 this writes the same CR again without bit 0; for timers 2 and 3, CR1 = 0
    // releases the internal reset and leaves timer 1 stopped.
    SetCR(1, w.Timer == 1 ? w.CR : 0x00);  // releases the internal reset
    PassStartup();
    std::string output, flag;
    // Member-function pointers indexed by Timer - 1 pick the output getter.
    bool (TMC6840Module::*outputOf[])() const = {
        &TMC6840Module::GetOutput1, &TMC6840Module::GetOutput2, &TMC6840Module::GetOutput3};
    for (std::size_t c = 0; c < std::string(w.Output).size(); ++c) {
      ptm->Run(1);
      output += (ptm->*outputOf[w.Timer - 1])() ? '1' : '0';
      flag += ptm->GetRegStatus() & (1 << (w.Timer - 1)) ? '1' : '0';
    }
    EXPECT_EQ(output, w.Output);
    EXPECT_EQ(flag, w.Flag);
  }
}

// With LSB latch 0, dual 8-bit mode falls back to 16-bit counting. Both runs must match, with the
// first toggle after 0x200 + 1 = 513 cycles, at index 512.
TEST_F(Ptm, DualCountingWithLSBLatchZeroCountsSixteenBits) {
  std::string outputs[2];
  for (int dual = 0; dual < 2; ++dual) {
    ptm->Reset();
    StartTimer1(dual ? 0x86 : 0x82, 0x0200);
    for (int c = 0; c < 1100; ++c) {
      ptm->Run(1);
      outputs[dual] += ptm->GetOutput1() ? '1' : '0';
    }
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_EQ(outputs[0].find('1'), 512u);  // toggles after 513 cycles
}

TEST_F(Ptm, TimeOutRaisesNMIAndFlagClearsOnlyAfterAStatusRead) {
  StartTimer1(0xC2, 5);
  cpu->Calls.clear();
  // Five cycles leave one count before the time-out, so no flag and no interrupt call yet.
  ptm->Run(5);
  EXPECT_EQ(ptm->GetRegStatus(), 0x00);
  EXPECT_TRUE(cpu->Calls.empty());
  ptm->Run(1);
  EXPECT_EQ(ptm->GetRegStatus(), 0x81);
  ASSERT_FALSE(cpu->Calls.empty());
  EXPECT_EQ(cpu->Calls.back().Source, ptm);
  EXPECT_EQ(cpu->Calls.back().SourceLine, 1);
  EXPECT_EQ(cpu->Calls.back().Input, 3);
  // A false level means the interrupt is asserted; bit 7 of CR 0xC2 drives the output high at this
  // first toggle.
  EXPECT_FALSE(LastLevel());
  EXPECT_TRUE(ptm->GetOutput1());

  Read(3);  // a counter read alone does not clear
  EXPECT_EQ(ptm->GetRegStatus(), 0x81);
  // Reading status at base+1 while the flag is set arms the clear; the counter read that follows
  // then clears it and releases the interrupt.
  EXPECT_EQ(Read(1), 0x81);
  ReadCounter(1);
  EXPECT_EQ(ptm->GetRegStatus(), 0x00);
  EXPECT_TRUE(LastLevel());

  ptm->Run(6);  // from now until the next initialization every counter read clears
  EXPECT_EQ(ptm->GetRegStatus(), 0x81);
  EXPECT_FALSE(ptm->GetOutput1());
  Read(3);
  EXPECT_EQ(ptm->GetRegStatus(), 0x00);

  SetLatch(1, 5);  // initialization disarms it
  ptm->Run(6);
  EXPECT_EQ(ptm->GetRegStatus(), 0x81);
  Read(3);
  EXPECT_EQ(ptm->GetRegStatus(), 0x81);
  Read(1);
  Read(3);
  EXPECT_EQ(ptm->GetRegStatus(), 0x00);
}

TEST_F(Ptm, InterruptFollowsTheEnableBitAndTheLatchWriteClearsTheFlag) {
  // CR 0x82 has bit 6 clear, so the time-out sets flag bit 0 but neither bit 7 nor the interrupt.
  StartTimer1(0x82, 3);
  ptm->Run(4);
  EXPECT_EQ(ptm->GetRegStatus(), 0x01);
  EXPECT_TRUE(LastLevel());
  SetCR(1, 0xC2);  // enabling re-evaluates the output at once
  EXPECT_EQ(ptm->GetRegStatus(), 0x81);
  EXPECT_FALSE(LastLevel());
  // Bit 4 is clear, so this latch write also initializes the counter; the next time-out again
  // comes after 3 + 1 cycles.
  Write(2, 0);
  Write(3, 3);
  EXPECT_EQ(ptm->GetRegStatus(), 0x00);
  EXPECT_TRUE(LastLevel());

  // Without a destination the composite bit still shows the interrupt.
  ptm->SetIRQDest(nullptr);
  ptm->Run(4);
  EXPECT_EQ(ptm->GetRegStatus(), 0x81);
}

TEST_F(Ptm, PrescalerDividesTimer3ByEight) {
  SetLatch(3, 0);
  // CR3 0x03 sets the prescaler bit with internal clocking. Latch 0 times out on each counted
  // cycle, so with the prescaler it times out on every eighth.
  SetCR(3, 0x03);
  SetCR(1, 0x00);
  PassStartup();
  int timeOuts = 0;
  for (int c = 1; c <= 64; ++c) {
    ptm->Run(1);
    // A status read that sees bit 2 arms the clear, and the timer 3 LSB read at base+7 clears it,
    // so each time-out is counted once.
    if (Read(1) & 0x04) {
      ++timeOuts;
      EXPECT_EQ(c % 8, 0) << c;
      Read(7);
    }
  }
  EXPECT_EQ(timeOuts, 8);
}

TEST_F(Ptm, GateHighStopsOnlyContinuousTimers) {
  // Mode is bits 5 to 3. Mask 0x28 is zero only for 0x02 (mode 0) and 0x12 (mode 2), the
  // continuous modes, which hold while the gate is high; the other modes count all 20 cycles.
  for (std::uint8_t cr : {0x02, 0x12, 0x22, 0x0A, 0x1A, 0x2A, 0x3A}) {
    SCOPED_TRACE(testing::Message() << "CR1 $" << Hex2(cr));
    ptm->Reset();
    StartTimer1(cr, 1000);
    ptm->SetGate1(true);
    const std::uint16_t before = Counter1();
    ptm->Run(20);
    EXPECT_EQ(before - Counter1(), (cr & 0x28) == 0 ? 0 : 20);
  }
}

// Gate edges after `cycles` counted cycles with latch 100 (time-out after 101).
struct GateCase {
  std::uint8_t CR;
  int Cycles;
  const char* Edges;  // R = rising, F = falling, + = 150 more cycles
  std::uint16_t Counter;
  bool Flag;
};

TEST_F(Ptm, GateEdgesByMode) {
  const GateCase cases[] = {
      {0x02, 10, "R", 90, false},    {0x02, 10, "RF", 100, false},  // continuous
      {0x12, 10, "RF", 100, false},  {0x22, 10, "RF", 100, false},
      {0x0A, 10, "RF", 90, true},     // 1: gate before time-out
      {0x0A, 150, "RF", 100, false},  // 1: after it
      {0x0A, 10, "RF+RF", 41, true},  // 1: after it, the first gate's flag still set
      {0x1A, 10, "R", 90, true},     {0x1A, 10, "RF", 90, true},  // 3
      {0x1A, 150, "RF", 100, false}, {0x2A, 10, "RF", 100, false},
      {0x2A, 150, "RF", 51, true},                                  // 5
      {0x3A, 10, "R", 100, false},   {0x3A, 10, "RF", 100, false},  // 7
      {0x3A, 150, "R", 51, true},
  };
  for (const GateCase& g : cases) {
    SCOPED_TRACE(testing::Message()
                 << "CR1 $" << Hex2(g.CR) << " after " << g.Cycles << " " << g.Edges);
    ptm->Reset();
    StartTimer1(g.CR, 100);
    // Every Cycles value fits in a uint8_t.
    ptm->Run(std::uint8_t(g.Cycles));
    for (const char* e = g.Edges; *e; ++e)
      if (*e == '+')
        ptm->Run(150);
      else
        ptm->SetGate1(*e == 'R');
    EXPECT_EQ(Counter1(), g.Counter);
    EXPECT_EQ(ptm->GetRegStatus() & 1, g.Flag);
  }
}

TEST_F(Ptm, RepeatedGateLevelIsNoEdge) {
  StartTimer1(0x1A, 100);
  // In mode 3 a rising edge before the time-out sets the flag; the status read and then the
  // counter read clear it.
  ptm->SetGate1(true);  // mode 3, rising edge before time-out: flag
  Read(1);
  Read(3);
  ASSERT_EQ(ptm->GetRegStatus(), 0x00);
  // The gate is already high, so this call is no edge and sets no flag.
  ptm->SetGate1(true);
  EXPECT_EQ(ptm->GetRegStatus(), 0x00);
  // Reset lowers the gate.
  ptm->Reset();
  EXPECT_FALSE(ptm->GetGate1());
}

TEST_F(Ptm, GateSwitchAndZoomAreStatesThatAResetTurnsBackWithoutAWindow) {
  TSwitchState& gate = ptm->GetGateSwitch(2);
  TZoomState& zoom = ptm->GetZoom(2);
  std::vector<std::string> seen;
  // A window hears of a change before the timer does.
  gate.OnViewChanged = [&] {
    seen.push_back(ptm->GetGate2() ? "shown, gate high" : "shown, gate low");
  };
  // Sets the timer 2 gate only; the first entry shows the gate still low.
  gate.SetChecked(true);
  EXPECT_TRUE(ptm->GetGate2());
  EXPECT_FALSE(ptm->GetGate1());
  ptm->SetGate2(true);  // the same level: no one hears
  zoom.SetPosition(23);
  EXPECT_EQ(zoom.GetZoomMultiplier(), 128);
  // Positions 0 and 24 are refused and leave 23 in place.
  for (int outside : {0, 24}) zoom.SetPosition(outside);
  EXPECT_EQ(zoom.GetPosition(), 23);
  ptm->Reset();
  EXPECT_FALSE(gate.GetChecked());
  EXPECT_FALSE(ptm->GetGate2());
  EXPECT_EQ(zoom.GetPosition(), TZoomState::OneToOne);
  // The second entry comes from Reset unchecking the switch while the gate was still high.
  EXPECT_EQ(seen, (std::vector<std::string>{"shown, gate low", "shown, gate high"}));
}

TEST_F(Ptm, MemoryWindowsSeeWhatAPeekReads) {
  StartTimer1(0x02, 0x0300);
  // CR2 bit 0 set, so base+0 shows CR1.
  Write(1, 0x01);
  window->Values.clear();
  ptm->Run(0x80);
  ptm->Run(0x80);
  ptm->Run(0x05);
  // The counter goes 0x0300 to 0x01FB. Only changes of the MSB at base+2 are reported (0x02, then
  // 0x01), because the LSB addresses show the buffer, not the counter.
  EXPECT_EQ(window->Values, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{
                                {kBase + 2, 0x02}, {kBase + 2, 0x01}}));
  window->Values.clear();
  Read(2);
  // One MSB read loads the shared buffer, which every LSB address shows, so all three are
  // reported.
  EXPECT_EQ(window->Values, (std::vector<std::pair<std::uint16_t, std::uint8_t>>{
                                {kBase + 3, 0xFB}, {kBase + 5, 0xFB}, {kBase + 7, 0xFB}}));
  window->Values.clear();
  Write(1, 0x00);  // base+0 now shows CR3
  ASSERT_FALSE(window->Values.empty());
  EXPECT_EQ(window->Values.front(), (std::pair<std::uint16_t, std::uint8_t>{kBase, 0x00}));
  window->Values.clear();
  Write(4, 0x77);  // a buffer write shows the counter MSB again
  EXPECT_EQ(window->Values,
            (std::vector<std::pair<std::uint16_t, std::uint8_t>>{{kBase + 4, 0xFF}}));
}

// ---- Counting in bulk against a cycle-by-cycle model ----

// The counting rules applied one E cycle at a time, written out independently of the module.
struct ReferenceTimer {
  std::uint8_t CR = 0;
  std::uint16_t Latch = 0, Counter = 0;
  bool Gate = false, Output = false, TimedOut = false, Flag = false;

  // Mode is CR bits 5 to 3; bit 1 (clock source), bit 4 (latch-write behaviour) and bit 0
  // (prescaler for timer 3) are handled by the caller.
  std::uint8_t Mode() const { return (CR >> 3) & 7; }
  void Recycle() {
    Counter = Latch;
    const std::uint8_t m = Mode();
    // Even modes set the flag on every time-out; modes 5 and 7 set it only on the first; modes 1
    // and 3 never set it here.
    if (m % 2 == 0 || ((m == 5 || m == 7) && !TimedOut)) Flag = true;
    TimedOut = true;
  }
  // Toggles only when CR bit 7 enables the output; otherwise the output is forced low.
  void Toggle() { Output = (CR & 0x80) ? !Output : false; }
  // Dual 8-bit step; true at the time-out.
  bool Dual8() {
    // Counts the low byte down to 0, then reloads it from the latch's LSB and lowers the high
    // byte. Latch 0x0201 goes 0x0201, 0x0200, 0x0101, 0x0100, 0x0001, 0x0000, and then times out
    // on the next cycle, after 3 × 2 = 6 cycles.
    if (Counter & 0xFF) return --Counter, false;
    Counter = std::uint16_t((Counter & 0xFF00) | (Latch & 0xFF));
    if (Counter >> 8) return Counter -= 0x100, false;
    Recycle();
    return true;
  }
  void Sixteen() {
    // A count of N times out on the N+1th cycle: latch 2 toggles on cycles 3, 6 and 9, as in the
    // first waveform.
    if (Counter) return void(--Counter);
    Recycle();
    Toggle();
  }
  void Step() {
    const std::uint8_t m = Mode();
    const bool cr7 = CR & 0x80, dual = CR & 0x04;
    if (m == 0 || m == 2) {
      if (Gate) return;
      // Dual counting with LSB latch 0 takes the 16-bit path, as
      // DualCountingWithLSBLatchZeroCountsSixteenBits expects.
      if (dual && (Latch & 0xFF)) {
        Dual8();
        Output = cr7 && (Counter >> 8) == 0;
      } else {
        Sixteen();
      }
    } else if (m & 1) {
      // Odd modes ignore the gate here.
      if (!dual) return Sixteen();
      if (Dual8()) Toggle();
    } else if (dual) {
      Dual8();
      // Single-shot outputs go high only before the first time-out.
      Output = cr7 && (Counter >> 8) == 0 && !TimedOut;
    } else if (Counter) {
      --Counter;
      Output = cr7 && !TimedOut;
    } else {
      Recycle();
      Output = false;
    }
  }
};

// Run-length history, as a trace holds it.
using Runs = std::vector<std::pair<bool, std::uint32_t>>;
// Lengthens the last run when the level repeats; otherwise starts a new one.
void AddSample(Runs& runs, bool level) {
  if (!runs.empty() && runs.back().first == level)
    ++runs.back().second;
  else
    runs.emplace_back(level, 1);
}
Runs RunsOf(const TSignalTrace& trace) {
  Runs runs;
  // Walks the ring from the oldest entry through the current one, wrapping modulo RingSize and
  // skipping runs of zero length.
  for (std::uint32_t i = trace.GetOldestIndex();; i = (i + 1) % TSignalTrace::RingSize) {
    if (trace.GetRunDuration(i))
      runs.emplace_back(trace.GetRunValue(i) != 0, trace.GetRunDuration(i));
    if (i == trace.GetCurrentIndex()) break;
  }
  return runs;
}

TEST_F(Ptm, BulkCountingMatchesCycleByCycleCounting) {
  // A fixed seed makes every scenario repeat from run to run.
  std::mt19937 random(6840);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  for (int scenario = 0; scenario < 300; ++scenario) {
    SCOPED_TRACE(testing::Message() << "scenario " << scenario);
    ptm->Reset();
    ReferenceTimer model[3];
    int prescaler = 0;
    const bool recording = pick(4) == 0;
    for (int t = 0; t < 3; ++t) {
      ReferenceTimer& m = model[t];
      // Small latches make events dense; some full-width ones cross MSB boundaries.
      m.Latch = pick(3) ? std::uint16_t(pick(4) << 8 | pick(6)) : std::uint16_t(pick(0x10000));
      // Bit 0 is cleared so that writing CR1 releases the internal reset, and bit 1 selects
      // internal clocking.
      m.CR = std::uint8_t(pick(256) & 0xFE) | 0x02;
      if (pick(5) == 0) m.CR &= 0xFD;  // external clock: stands still
      if (t == 2) m.CR = std::uint8_t((m.CR & 0xFE) | pick(2));
      m.Counter = m.Latch;
      SetLatch(t + 1, m.Latch);
      m.Gate = pick(4) == 0;
    }
    // Gates go high while all timers are in mode 0, which ignores rising edges.
    if (model[0].Gate) ptm->SetGate1(true);
    if (model[1].Gate) ptm->SetGate2(true);
    if (model[2].Gate) ptm->SetGate3(true);
    SetCR(3, model[2].CR);
    // Bit 0 of CR2 makes the base+0 write below reach CR1, which releases the internal reset last.
    SetCR(2, std::uint8_t(model[1].CR | 0x01));
    model[1].CR |= 0x01;
    Write(0, model[0].CR);
    PassStartup();
    Runs outRuns[3], intRuns[3];
    if (recording)
      for (std::uint8_t t = 1; t <= 3; ++t) ptm->SetRecording(t, true);

    for (int chunk = 0; chunk < 40; ++chunk) {
      // One chunk in eight changes a latch. The flag clears, as after a latch write in
      // InterruptFollowsTheEnableBitAndTheLatchWriteClearsTheFlag, and with CR bit 4 clear the
      // counter, output and time-out state restart.
      if (pick(8) == 0) {
        // A new latch between two runs; without initialization a dual 8-bit count can sit
        // above its new LSB latch.
        ReferenceTimer& m = model[pick(3)];
        // Pointer difference within model gives the 0-based timer index.
        const int timer = int(&m - model) + 1;
        m.Latch = std::uint16_t(pick(4) << 8 | pick(6));
        m.Flag = false;
        if (!(m.CR & 0x10)) {
          m.Counter = m.Latch;
          m.Output = false;
          m.TimedOut = false;
        }
        SetLatch(timer, m.Latch);
      }
      // Usually 0 to 11 cycles, one time in three up to 255; Run takes a uint8_t.
      const int cycles = pick(3) ? pick(12) : pick(256);
      ptm->Run(std::uint8_t(cycles));
      for (int c = 0; c < cycles; ++c)
        for (int t = 0; t < 3; ++t) {
          ReferenceTimer& m = model[t];
          // A timer with CR bit 1 clear neither steps nor records, which matches traces holding
          // only counted cycles.
          if (!(m.CR & 0x02)) continue;
          bool skip = false;
          if (t == 2) {
            if (m.CR & 0x01)
              skip = prescaler < 7 ? (++prescaler, true) : (prescaler = 0, false);
            else
              prescaler = 0;
          }
          if (!skip) m.Step();
          if (recording) {
            AddSample(outRuns[t], m.Output);
            AddSample(intRuns[t], m.Flag);
          }
        }
      // Only sometimes look, so that quiet stretches add up unobserved.
      if (pick(3)) continue;
      const std::uint16_t counters[3] = {
          Counter1(), std::uint16_t(ptm->GetRegMSBZaehler2() << 8 | ptm->GetRegLSBZaehler2()),
          std::uint16_t(ptm->GetRegMSBZaehler3() << 8 | ptm->GetRegLSBZaehler3())};
      const bool outputs[3] = {ptm->GetOutput1(), ptm->GetOutput2(), ptm->GetOutput3()};
      for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(testing::Message() << "chunk " << chunk << " timer " << t + 1 << " CR $"
                                        << Hex2(model[t].CR) << " latch $" << Hex4(model[t].Latch));
        ASSERT_EQ(counters[t], model[t].Counter);
        ASSERT_EQ(outputs[t], model[t].Output);
        ASSERT_EQ(bool(ptm->GetRegStatus() & (1 << t)), model[t].Flag);
      }
      ASSERT_EQ(ptm->GetPrescaler(), prescaler);
      // Every memory window shows what a peek reads.
      std::map<std::uint16_t, std::uint8_t> shown;
      for (auto [address, value] : window->Values) shown[address] = value;
      for (int offset = 0; offset < 8; ++offset) {
        const auto it = shown.find(std::uint16_t(kBase + offset));
        if (it != shown.end()) {
          ASSERT_EQ(it->second, Peek(offset)) << offset;
        }
      }
    }
    if (recording)
      for (std::uint8_t t = 1; t <= 3; ++t) {
        EXPECT_EQ(RunsOf(ptm->GetOutFloatingGraph(t)), outRuns[t - 1]) << "timer " << int(t);
        EXPECT_EQ(RunsOf(ptm->GetIntFloatingGraph(t)), intRuns[t - 1]) << "timer " << int(t);
      }
  }
}

TEST_F(Ptm, TracesRecordOnlyCountedCyclesWhileRecording) {
  // CR 0x82 with bit 0 clear starts timer 1; CR2 stays 0, so timer 2 is on external clocking and
  // does not count.
  SetLatch(1, 2);
  SetCR(1, 0x82);
  ptm->Run(100);  // the start-up cycles
  ptm->Run(100);
  ptm->Run(100);
  EXPECT_EQ(ptm->GetOutFloatingGraph(1).GetSavedCycles(), 0u);  // not recording
  ptm->SetRecording(1, true);
  ptm->SetRecording(2, true);
  ptm->Run(3);
  ptm->Run(9);
  // Only the 3 + 9 counted cycles after recording began are saved.
  EXPECT_EQ(ptm->GetOutFloatingGraph(1).GetSavedCycles(), 12u);
  EXPECT_EQ(ptm->GetIntFloatingGraph(1).GetSavedCycles(), 12u);
  EXPECT_EQ(ptm->GetOutFloatingGraph(2).GetSavedCycles(), 0u);  // timer 2 does not count
  ptm->SetRecording(1, false);
  ptm->Run(50);
  EXPECT_EQ(ptm->GetOutFloatingGraph(1).GetSavedCycles(), 12u);  // the history stays
  ptm->SetRecording(1, true);
  // Turning recording back on starts an empty history.
  EXPECT_EQ(ptm->GetOutFloatingGraph(1).GetSavedCycles(), 0u);
}

// ---- Windows ----

struct FakeTimerWindow : ITimerWindow {
  // Every window of one factory appends to the factory's Log, prefixed with its timer number.
  std::vector<std::string>* Log;
  int Timer;
  FakeTimerWindow(std::vector<std::string>* log, int timer) : Log(log), Timer(timer) {}
  void Note(const std::string& what) { Log->push_back(std::to_string(Timer) + " " + what); }
  void Reset() override { Note("Reset"); }
  void UpdateCR(std::uint8_t v) override { Note("CR " + Hex2(v)); }
  void UpdateLatchMSB(std::uint8_t v) override { Note("MSB " + Hex2(v)); }
  void UpdateLatchLSB(std::uint8_t v) override { Note("LSB " + Hex2(v)); }
  void UpdateSR(std::uint8_t v) override { Note("SR " + Hex2(v)); }
  void UpdateOutput(bool level) override { Note(level ? "Out 1" : "Out 0"); }
  void ShowWindow() override { Note("Show"); }
  void HideWindow() override { Note("Hide"); }
};

struct FakeTimerWindowFactory : ITimerWindowFactory {
  std::vector<std::string> Log;
  std::unique_ptr<ITimerWindow> CreateTimerWindow(TMC6840Module*, std::uint8_t timer,
                                                  std::uint16_t base) override {
    Log.push_back("Create " + std::to_string(timer) + " $" + Hex4(base));
    // The window writes into the factory's own Log, so the factory must outlive it.
    return std::make_unique<FakeTimerWindow>(&Log, timer);
  }
};

TEST(PtmWindows, LoadCreatesThreeWindowsAndTheUpdatesReachTheRightOnes) {
  TComponent form(nullptr);
  FakeTimerWindowFactory factory;
  auto* ptm = new TMC6840Module(&form);
  ptm->SetTimerWindowFactory(&factory);
  form.LoadOwnedComponents();
  ASSERT_GE(factory.Log.size(), 3u);
  EXPECT_EQ(factory.Log[0], "Create 1 $F018");
  // All three windows are created with the base the module passes, $F018 here.
  EXPECT_EQ(factory.Log[2], "Create 3 $F018");
  EXPECT_EQ(factory.Log.back(), "3 Reset");
  ASSERT_NE(ptm->GetTimer2Wnd(), nullptr);

  factory.Log.clear();
  ptm->SetValue(kBase + 1, 0x80);
  // The CR2 write reaches only timer 2's window, while every window is told the status register.
  EXPECT_EQ(factory.Log, (std::vector<std::string>{"2 CR 80", "1 SR 00", "2 SR 00", "3 SR 00"}));
  factory.Log.clear();
  ptm->SetValue(kBase + 6, 0x12);
  ptm->SetValue(kBase + 7, 0x34);
  // The MSB write is buffered, so both latch bytes reach timer 3's window on the LSB write, LSB
  // first.
  EXPECT_EQ(factory.Log[0], "3 LSB 34");
  EXPECT_EQ(factory.Log[1], "3 MSB 12");

  TFakeMenuItem item;
  factory.Log.clear();
  ptm->ShowTimer2Wnd(&item);
  EXPECT_TRUE(item.Checked);
  ptm->HideTimer2Wnd();
  EXPECT_FALSE(item.Checked);
  // A second hide still reaches the window.
  ptm->HideTimer2Wnd();
  EXPECT_EQ(factory.Log, (std::vector<std::string>{"2 Show", "2 Hide", "2 Hide"}));
}

TEST(PtmWindows, RemovedInterruptDestinationIsForgotten) {
  TComponent form(nullptr);
  auto* ptm = new TMC6840Module(&form);
  auto* cpu = new TFakeIRQDest(&form);
  ptm->SetIRQDest(cpu);
  form.LoadOwnedComponents();
  // After the destination is deleted, the module holds no pointer to it, so Reset has nothing to
  // notify.
  delete cpu;
  EXPECT_EQ(ptm->GetIRQDest(), nullptr);
  ptm->Reset();  // sends nothing to the freed destination
}

}  // namespace
