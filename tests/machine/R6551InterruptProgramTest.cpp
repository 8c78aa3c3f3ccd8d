// The ACIA's interrupts as a program on the lab computer meets them, with the devices clocked
// lazily and after every step alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Asm6809.h"
#include "LabComputer.h"
#include "MachineClock.h"
#include "ScratchFolder.h"

namespace {

using namespace ACIARegisters;

// The lab computer with the built-in monitor, running a program assembled into its RAM from
// its first address, IRQs led through the monitor's user vector to the symbol HANDLER.
struct TProgramRig {
  TComponent form{nullptr};
  TLabComputer lab{&form, TEST_BINARY_DIR "/no such folder/6809.rom"};
  TAsm6809 assembler;
  std::unique_ptr<TMachineClock> clock;

  TProgramRig(const std::string& source, bool lazy) {
    form.LoadOwnedComponents();
    EXPECT_TRUE(assembler.Assemble(source)) << assembler.ErrorText();
    std::uint16_t first = 0, last = 0;
    EXPECT_TRUE(assembler.UsedRange(first, last));
    for (unsigned a = first; a <= last; ++a)
      lab.AddressDecoder->SetValue(std::uint16_t(a), assembler.GetByte(std::uint16_t(a), 0));
    const std::uint16_t handler = Symbol("HANDLER");
    lab.AddressDecoder->SetValue(0x00E2, std::uint8_t(handler >> 8));
    lab.AddressDecoder->SetValue(0x00E3, std::uint8_t(handler));
    lab.MC6809Module->SetRegPC(first);
    const auto modules = lab.ClockedModules();
    clock = std::make_unique<TMachineClock>(
        *lab.AddressDecoder, std::vector<TMemoryModule*>(modules.begin(), modules.end()),
        lab.MC6809Module->RegPC);
    clock->SetLazy(lazy);
  }
  std::uint16_t Symbol(const char* name) const {
    std::uint16_t value = 0;
    EXPECT_TRUE(assembler.GetSymbol(name, value)) << name;
    return value;
  }
  std::uint8_t Byte(const char* name) { return lab.RamModule1->GetMemory(Symbol(name)); }
  void Run(int steps) { clock->RunSteps(steps); }
  // The characters the serial window's TxD trace has shown, oldest first.
  std::string Sent() const {
    const TSignalTrace& trace = lab.R6551Module->GetFloatingTxDGraph();
    std::string text;
    if (trace.GetSavedCycles() == 0) return text;
    for (std::uint32_t i = trace.GetOldestIndex();; i = (i + 1) % TSignalTrace::RingSize) {
      if (trace.GetRunValue(i) & TraceShowCharacter)
        text += char(TraceCharacter(trace.GetRunValue(i)));
      if (i == trace.GetCurrentIndex()) break;
    }
    return text;
  }
};

const char* Clocking(bool lazy) { return lazy ? "lazy" : "per step"; }

// COM $0B: DSR and DCD changes interrupt. The loop polls the status, which takes the idle
// transmitter's interrupt bit away; the handler reads it too, as it must, and counts.
constexpr const char* StatusChangeCounter = R"(
        ORG     $0400
START   LDS     #$1F00
        CLR     COUNT
        LDA     #$18
        STA     $F00B
        LDA     #$0B
        STA     $F00A
        ANDCC   #$EF
LOOP    LDA     $F009
        BRA     LOOP
HANDLER LDA     $F009
        INC     COUNT
        RTI
COUNT   RMB     1
)";

TEST(AciaInterruptProgram, EachDSRAndDCDChangeInterruptsOnceAndAStayingLevelNever) {
  for (bool lazy : {true, false}) {
    SCOPED_TRACE(Clocking(lazy));
    TProgramRig rig(StatusChangeCounter, lazy);
    TR6551Module& acia = *rig.lab.R6551Module;
    rig.Run(2000);
    EXPECT_EQ(rig.Byte("COUNT"), 0);
    // Each switch flipped and left as it is for many frame times at 1200 baud.
    const std::pair<TSwitchState*, bool> flips[] = {{&acia.GetDSRSwitch(), false},
                                                    {&acia.GetDSRSwitch(), true},
                                                    {&acia.GetDCDSwitch(), false},
                                                    {&acia.GetDSRSwitch(), false},
                                                    {&acia.GetDCDSwitch(), true}};
    int expected = 0;
    for (auto [input, checked] : flips) {
      input->SetChecked(checked);
      rig.Run(60000);
      EXPECT_EQ(rig.Byte("COUNT"), ++expected);
    }
  }
}

// The usual interrupt-driven transmitter: the text waits in a buffer, the transmit interrupt
// is turned on with the interrupts masked, and the handler sends the next byte or turns the
// transmit interrupt off at the end. The handler serves one cause per entry, the receiver
// first.
constexpr const char* BufferedTransmitter = R"(
        ORG     $0400
START   LDS     #$1F00
        LDX     #TEXT
        STX     NEXT
        CLR     RXCOUNT
        ORCC    #$10
        LDA     #$1F
        STA     $F00B
        LDA     #$05
        STA     $F00A
        LDX     #1000
WAIT    LEAX    -1,X
        BNE     WAIT
        ANDCC   #$EF
LOOP    BRA     LOOP
HANDLER LDA     $F009
        BITA    #$08
        BEQ     TX
        LDB     $F008
        STB     RECEIVED
        INC     RXCOUNT
        RTI
TX      BITA    #$10
        BEQ     DONE
        LDX     NEXT
        LDB     ,X+
        BEQ     OFF
        STB     $F008
        STX     NEXT
DONE    RTI
OFF     LDA     #$09
        STA     $F00A
        RTI
TEXT    FCC     "HELLO"
        FCB     0
NEXT    RMB     2
RECEIVED RMB    1
RXCOUNT RMB     1
)";

// A replay that sends `character` into RxD at 19200 baud, 8N1, after `idle` cycles, with the
// partner's /DTR and /RTS low: DSR and CTS active. Each line's levels hold for the time the
// next one gives.
std::string ReceivedCharacter(std::uint8_t character, int idle) {
  std::vector<std::pair<char, int>> levels{{'1', idle}, {'0', 52}};
  for (int bit = 0; bit < 8; ++bit) levels.emplace_back((character >> bit) & 1 ? '1' : '0', 52);
  levels.emplace_back('1', 52);
  std::string text = "TxD RxC DTR RTS      Zeit\r\n";
  int time = 1;
  char line[64];
  for (auto [level, duration] : levels) {
    std::snprintf(line, sizeof line, "%c   -   0   0   %10d # %10d\r\n", level, time, 0);
    text += line;
    time = duration;
  }
  std::snprintf(line, sizeof line, "1   -   0   0   %10d # %10d\r\n", time, 0);
  return text + line;
}

TEST(AciaInterruptProgram, AnInterruptDrivenTransmitterSendsItsBufferWhole) {
  TScratchFolder scratch(TScratchFolder::TPlace::Memory);
  scratch.Write("z.sia", ReceivedCharacter('Z', 300));
  for (bool receive : {false, true})
    for (bool lazy : {true, false}) {
      SCOPED_TRACE(std::string(Clocking(lazy)) + (receive ? ", a character received" : ""));
      TProgramRig rig(BufferedTransmitter, lazy);
      // The character arrives while the interrupts are masked: the first entry finds both
      // causes and serves the receiver.
      if (receive) {
        ASSERT_TRUE(rig.lab.R6551Module->StartReading(scratch.Path("z.sia")));
      }
      rig.Run(20000);
      EXPECT_EQ(rig.Sent(), "HELLO");
      EXPECT_EQ(rig.Byte("RXCOUNT"), receive ? 1 : 0);
      if (receive) {
        EXPECT_EQ(rig.Byte("RECEIVED"), 'Z');
      }
      // The handler turned the transmit interrupt off; nothing more comes.
      EXPECT_EQ(rig.lab.R6551Module->PeekCOM(), 0x09);
      EXPECT_EQ(rig.lab.MC6809Module->IRQInputLevel, 1);
    }
}

// A transmitter whose handler never reads the status: writing the next byte, or turning the
// transmit interrupt off, is what ends the interrupt, as TDRE or the enable goes away.
constexpr const char* StatusFreeTransmitter = R"(
        ORG     $0400
START   LDS     #$1F00
        LDX     #TEXT
        STX     NEXT
        CLR     LOOPS
        LDA     #$1F
        STA     $F00B
        LDA     #$05
        STA     $F00A
        ANDCC   #$EF
LOOP    INC     LOOPS
        BRA     LOOP
HANDLER LDX     NEXT
        LDB     ,X+
        BEQ     OFF
        STB     $F008
        STX     NEXT
        RTI
OFF     LDA     #$09
        STA     $F00A
        RTI
TEXT    FCC     "HELLO"
        FCB     0
NEXT    RMB     2
LOOPS   RMB     1
)";

TEST(AciaInterruptProgram, WritingTheNextByteOrTurningTheInterruptOffEndsIt) {
  for (bool lazy : {true, false}) {
    SCOPED_TRACE(Clocking(lazy));
    TProgramRig rig(StatusFreeTransmitter, lazy);
    rig.Run(20000);
    EXPECT_EQ(rig.Sent(), "HELLO");
    EXPECT_EQ(rig.lab.MC6809Module->IRQInputLevel, 1);
    // The program is back in its loop, not in the handler again and again.
    const std::uint8_t loops = rig.Byte("LOOPS");
    rig.Run(1000);
    EXPECT_NE(rig.Byte("LOOPS"), loops);
  }
}

}  // namespace
