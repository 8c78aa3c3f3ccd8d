// The built-in monitor on the assembled machine, driven through the keypad and read back from
// the display bytes, as a student meets it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Asm6809.h"
#include "LabComputer.h"
#include "MachineFakes.h"
#include "ScratchFolder.h"

namespace {

// The monitor's own source, for the addresses of its key wait loop.
const TAsm6809& MonitorSymbols() {
  static const TAsm6809 assembler = [] {
    TAsm6809 a;
    std::ifstream in(TEST_SOURCE_DIR "/../rom/monitor.asm");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(a.Assemble(text.str(), "monitor.asm")) << a.ErrorText();
    return a;
  }();
  return assembler;
}

std::uint16_t Symbol(const char* name) {
  std::uint16_t value = 0;
  EXPECT_TRUE(MonitorSymbols().GetSymbol(name, value)) << name;
  return value;
}

// Segment patterns as the display shows them; S and 5 look alike, so do I and 1.
char SegmentChar(std::uint8_t pattern) {
  static const std::pair<std::uint8_t, char> table[] = {
      {0x00, ' '}, {0x3F, '0'}, {0x06, '1'}, {0x5B, '2'}, {0x4F, '3'}, {0x66, '4'}, {0x6D, '5'},
      {0x7D, '6'}, {0x07, '7'}, {0x7F, '8'}, {0x6F, '9'}, {0x77, 'A'}, {0x7C, 'b'}, {0x39, 'C'},
      {0x5E, 'd'}, {0x79, 'E'}, {0x71, 'F'}, {0x3D, 'G'}, {0x76, 'H'}, {0x54, 'n'}, {0x5C, 'o'},
      {0x73, 'P'}, {0x50, 'r'}, {0x78, 't'}, {0x3E, 'U'}, {0x6E, 'y'}, {0x38, 'L'}, {0x40, '-'}};
  for (auto [p, c] : table)
    if (p == (pattern & 0x7F)) return c;
  return '?';
}

// Sits in front of the ACIA and keeps every byte the processor writes to its transmit register.
class TSerialTap : public TMemoryModule {
 public:
  TSerialTap(TComponent* owner, TMemoryModule* acia) : TMemoryModule(owner), FAcia(acia) {
    FBaseAddress = 0xF008;
    FNumOfBytes = 4;
  }
  std::string Sent;
  std::uint8_t GetValue(std::uint16_t address, bool peek) override {
    return FAcia->GetValue(address, peek);
  }
  void SetValue(std::uint16_t address, std::uint8_t value) override {
    if (address == FBaseAddress) Sent += char(value);
    FAcia->SetValue(address, value);
  }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t cycles) override { return cycles; }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}

 private:
  TMemoryModule* FAcia;
};

// The machine as the main window assembles it, with the ACIA's transmit register tapped.
struct Monitor : ::testing::Test {
  TComponent form{nullptr};
  // An unreadable ROM file: the built-in image.
  TLabComputer lab{&form, TEST_BINARY_DIR "/no such folder/6809.rom"};
  TFakeMemo* memo = new TFakeMemo(&form);
  TBeepCounter beeps;
  TAddressDecoder* decoder = lab.AddressDecoder;
  TRamModule* ram = lab.RamModule1;
  TRomModule* rom = lab.RomModule;
  TSevenSegmentModule* display = lab.SevenSegmentModule;
  TKeyboardModule* keypad = lab.KeyboardModule;
  TMC6809Module* cpu = lab.MC6809Module;
  TMC6821Module* pia = lab.MC6821Module;
  TMC6840Module* ptm = lab.MC6840Module;
  TR6551Module* acia = lab.R6551Module;
  TSerialTap* tap = new TSerialTap(&form, acia);

  void SetUp() override {
    decoder->SetOutputMemo(memo);
    form.LoadOwnedComponents();
    decoder->RegisterMemModule(tap->GetBaseAddress(), tap->GetNumOfBytes(), tap);
    beeps.Count = 0;
    pia->SetCA1Input(true);
    ASSERT_TRUE(RunUntil(Symbol("GETK1"))) << "no prompt after reset";
  }

  void TearDown() override {
    for (const std::string& line : memo->Lines)
      EXPECT_EQ(line.find("Schreibversuch"), std::string::npos) << line;
  }

  // One step of the run loop: the processor, then the peripherals by its cycles.
  std::uint8_t Step() {
    std::uint8_t cycles = cpu->Run(0);
    pia->Run(cycles);
    ptm->Run(cycles);
    acia->Run(cycles);
    return cycles;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  void RunCycles(std::uint64_t cycles) {
    for (std::uint64_t done = 0; done < cycles;) done += Step();
  }
  // L leaves the monitor's key loop until the transfer ends, so it is pressed by hand.
  void PressLoad() {
    auto [row, line] = KeyOf('l');
    keypad->KeyPressed(row, line);
    Steps(2000);
    keypad->KeyReleased(row, line);
  }
  bool RunUntil(std::uint16_t pc, int limit = 4000000) {
    for (int i = 0; i < limit; ++i) {
      if (cpu->RegPC == pc) return true;
      Step();
    }
    return false;
  }

  // Keys by one character: hex digits are the data keys; a Address, d Data, g Go, t Trace,
  // r Register, s Save, l Load, i Insert (F1), x Delete (F2), u Dump (F3), + and -.
  static std::pair<TKeyboardButtonPosition, TKeyboardButtonValue> KeyOf(char key) {
    static const TKeyboardButtonValue lines[] = {kbvX1, kbvX2, kbvX4, kbvX8};
    if (std::isxdigit(static_cast<unsigned char>(key)) &&
        !std::islower(static_cast<unsigned char>(key))) {
      int digit = std::stoi(std::string(1, key), nullptr, 16);
      return {TKeyboardButtonPosition(kbp1 + digit % 4), lines[digit / 4]};
    }
    switch (key) {
      case 't': return {kbp0, kbvX8};
      case 'i': return {kbp0, kbvX4};
      case 'x': return {kbp0, kbvX2};
      case 'u': return {kbp0, kbvX1};
      case 's': return {kbp5, kbvX8};
      case 'r': return {kbp5, kbvX4};
      case 'a': return {kbp5, kbvX2};
      case '+': return {kbp5, kbvX1};
      case 'l': return {kbp6, kbvX8};
      case 'g': return {kbp6, kbvX4};
      case 'd': return {kbp6, kbvX2};
      case '-': return {kbp6, kbvX1};
    }
    ADD_FAILURE() << "no key " << key;
    return {kbp0, kbvX1};
  }
  // Presses and releases each key, waiting until the monitor asks for the next one; Go and
  // Trace leave the monitor, so after them the machine just runs a while.
  void Keys(const std::string& keys) {
    for (char key : keys) {
      auto [row, line] = KeyOf(key);
      keypad->KeyPressed(row, line);
      if (key == 'g' || key == 't') {
        Steps(2000);
        keypad->KeyReleased(row, line);
        Steps(2000);
        continue;
      }
      ASSERT_TRUE(RunUntil(Symbol("GETKEY"))) << "key " << key;
      keypad->KeyReleased(row, line);
      ASSERT_TRUE(RunUntil(Symbol("GETK1"))) << "key " << key;
    }
  }
  void Break() {
    pia->SetCA1Input(false);
    Steps(500);
    pia->SetCA1Input(true);
    ASSERT_TRUE(RunUntil(Symbol("GETK1")));
  }

  // S7 .. S0 as text.
  std::string Display() const {
    std::string text;
    for (int digit = 7; digit >= 0; --digit) text += SegmentChar(display->GetMemory(digit));
    return text;
  }
  // Bright: the pattern in both segment bytes; dim: only in the first.
  bool Dim(int digit, std::uint8_t segments) const {
    return (display->GetMemory(digit) & segments) == segments &&
           (display->GetMemory(digit + 8) & segments) == 0;
  }
  std::uint8_t Image(std::uint16_t address) { return ram->GetMemory(address); }
  std::uint16_t ImageWord(std::uint16_t address) {
    return std::uint16_t(Image(address) << 8 | Image(address + 1));
  }

  void Load(const std::string& source) {
    TAsm6809 assembler;
    ASSERT_TRUE(assembler.Assemble(source, "program.asm")) << assembler.ErrorText();
    std::uint16_t first = 0, last = 0;
    ASSERT_TRUE(assembler.UsedRange(first, last));
    for (std::uint32_t a = first; a <= last; ++a)
      if (assembler.IsUsed(std::uint16_t(a)))
        ram->SetMemory(int(a), assembler.GetByte(std::uint16_t(a)));
  }
};

TEST_F(Monitor, ShowsThePromptAfterReset) {
  EXPECT_EQ(Display(), "--      ");
  for (int digit = 0; digit < 8; ++digit)
    EXPECT_EQ(display->GetMemory(digit), display->GetMemory(digit + 8));
  EXPECT_EQ(ImageWord(0xFE), 0x0400);  // PC
  EXPECT_EQ(ImageWord(0xF2), 0x0400);  // S
}

TEST_F(Monitor, AddressAndDataKeysChangeRam) {
  Keys("a0410");
  EXPECT_EQ(Display().substr(0, 6), "Ad0410");
  EXPECT_TRUE(Dim(2, 0x80));  // the cursor: a dim point on the address field
  Keys("d42");
  EXPECT_EQ(ram->GetMemory(0x0410), 0x42);
  EXPECT_EQ(Display(), "dA041042");
  EXPECT_TRUE(Dim(0, 0x80));
  Keys("+7");
  EXPECT_EQ(ram->GetMemory(0x0411), 0x07);
  EXPECT_EQ(Display(), "dA041107");
  Keys("--");
  EXPECT_EQ(Display(), "dA040F00");
  // Digits typed without A start a new address too.
  Keys("a1FFF");
  EXPECT_EQ(Display().substr(0, 6), "Ad1FFF");
}

TEST_F(Monitor, RefusesToWriteRomAndKeypad) {
  for (const char* address : {"E000", "F010"}) {
    SCOPED_TRACE(address);
    Keys(std::string("a") + address + "d5");
    EXPECT_EQ(Display(), "Er    01");
  }
  EXPECT_TRUE(memo->Lines.empty());
}

TEST_F(Monitor, GoRunsAProgramUntilSwiAndTheImageHoldsItsRegisters) {
  Load(
      " ORG $0400\n LDA #$5A\n LDB #$A5\n LDX #$1234\n LDY #$5678\n LDU #$9ABC\n"
      " ORCC #$01\n SWI\n");
  Keys("g");
  ASSERT_TRUE(RunUntil(Symbol("GETK1")));
  EXPECT_EQ(Display(), "51041100");  // stopped after SWI
  EXPECT_EQ(Image(0xF5), 0x5A);
  EXPECT_EQ(Image(0xF6), 0xA5);
  EXPECT_EQ(ImageWord(0xF8), 0x1234);
  EXPECT_EQ(ImageWord(0xFA), 0x5678);
  EXPECT_EQ(ImageWord(0xFC), 0x9ABC);
  EXPECT_EQ(ImageWord(0xFE), 0x0411);
  EXPECT_EQ(ImageWord(0xF2), 0x0400);
  EXPECT_EQ(Image(0xF4) & 0x01, 0x01);
}

TEST_F(Monitor, GoFromTheTypedAddressAndImageEditsTakeEffect) {
  Load(" ORG $0500\n STA $0600\n STX $0602\n SWI\n");
  // The processor window's Trace page writes the image through the bus.
  decoder->SetValue(0xF5, 0x77);
  decoder->SetValue(0xF8, 0xBE);
  decoder->SetValue(0xF9, 0xEF);
  Keys("a0500g");
  ASSERT_TRUE(RunUntil(Symbol("GETK1")));
  EXPECT_EQ(ram->GetMemory(0x0600), 0x77);
  EXPECT_EQ(ram->GetMemory(0x0602), 0xBE);
  EXPECT_EQ(ram->GetMemory(0x0603), 0xEF);
  EXPECT_EQ(ImageWord(0xFE), 0x0507);
  // An S outside RAM would put the frame into ROM: refused.
  decoder->SetValue(0xF2, 0xE0);
  Keys("g");
  EXPECT_EQ(Display(), "Er    06");
}

TEST_F(Monitor, RegisterKeyStepsThroughAndEditsTheImage) {
  Keys("r");
  EXPECT_EQ(Display(), "PC0400  ");
  Keys("0500");
  EXPECT_EQ(ImageWord(0xFE), 0x0500);
  Keys("r");
  EXPECT_EQ(Display(), "A     00");
  Keys("3C");
  EXPECT_EQ(Image(0xF5), 0x3C);
  Keys("+");
  EXPECT_EQ(Display(), "b     00");
  Keys("-");
  EXPECT_EQ(Display(), "A     3C");
  Keys("--");
  EXPECT_EQ(Display(), "CC    00");
  Keys("rrr");  // wraps round to B
  EXPECT_EQ(Display(), "b     00");
}

struct TTraceCase {
  const char* Program;
  std::uint16_t NextPC;
};

TEST_F(Monitor, TraceExecutesExactlyOneInstruction) {
  const TTraceCase cases[] = {
      {" NOP", 0x0401},       {" LDA #1", 0x0402},      {" BRA *", 0x0400},
      {" BRA *+$20", 0x0420}, {" LBRA *+$300", 0x0700}, {" JSR $0800", 0x0800},
      {" FCB $01", 0x0401},  // an illegal opcode costs one cycle and is skipped
      {" MUL", 0x0401},
  };
  for (const TTraceCase& c : cases) {
    SCOPED_TRACE(c.Program);
    Load(std::string(" ORG $0400\n") + c.Program + "\n");
    decoder->SetValue(0xFE, 0x04);
    decoder->SetValue(0xFF, 0x00);
    Keys("t");
    ASSERT_TRUE(RunUntil(Symbol("GETK1")));
    EXPECT_EQ(ImageWord(0xFE), c.NextPC);
    EXPECT_EQ(Display().substr(0, 6), "tr" + Hex4(c.NextPC));
  }
}

TEST_F(Monitor, TraceStepsOnThroughAProgram) {
  Load(" ORG $0400\n LDA #1\n INCA\n INCA\n SWI\n");
  Keys("t");
  EXPECT_EQ(ImageWord(0xFE), 0x0402);
  EXPECT_EQ(Image(0xF5), 1);
  Keys("t");
  EXPECT_EQ(ImageWord(0xFE), 0x0403);
  EXPECT_EQ(Image(0xF5), 2);
  EXPECT_EQ(ImageWord(0xF2), 0x0400);  // the frames leave the stack as it was
  Keys("tt");
  // The traced SWI enters the monitor as a SWI stop would.
  EXPECT_EQ(Display().substr(0, 6), "510405");
  EXPECT_EQ(Image(0xF5), 3);
}

TEST_F(Monitor, TraceOfAnInterruptEntryEndsAtItsHandler) {
  Load(" ORG $0400\n SWI2\n SWI3\n NOP\n ORG $0600\n RTI\n");
  decoder->SetValue(0xE6, 0x06);  // SWI2 vector: $0600
  decoder->SetValue(0xE7, 0x00);
  Keys("t");
  EXPECT_EQ(Display().substr(0, 6), "tr0600");
  EXPECT_EQ(ImageWord(0xF2), 0x03F4);  // below the SWI2 frame
  Keys("t");                           // the handler's RTI
  EXPECT_EQ(ImageWord(0xFE), 0x0402);
  EXPECT_EQ(ImageWord(0xF2), 0x0400);
  Keys("t");  // SWI3 with the monitor's own vector stops as SWI3
  EXPECT_EQ(Display().substr(0, 6), "530404");
  EXPECT_EQ(ImageWord(0xF2), 0x0400);
  // An IRQ that is waiting is taken before the instruction; the step ends at the handler.
  decoder->SetValue(0xE2, 0x06);
  decoder->SetValue(0xE3, 0x00);
  decoder->SetValue(0xF003, 0x05);  // CRB: CB1 falling edge, IRQB on
  pia->SetCB1Input(true);
  pia->SetCB1Input(false);
  Keys("t");
  EXPECT_EQ(Display().substr(0, 6), "tr0600");
  EXPECT_EQ(ImageWord(0xF2), 0x03F4);
}

TEST_F(Monitor, BreakStopsARunningLoop) {
  Load(" ORG $0400\n LDX #0\nLOOP LEAX 1,X\n BRA LOOP\n");
  Keys("g");
  EXPECT_EQ(Display(), "Go      ");
  Break();
  EXPECT_EQ(Display().substr(0, 2), "br");
  std::uint16_t pc = ImageWord(0xFE);
  EXPECT_TRUE(pc == 0x0403 || pc == 0x0405) << Hex4(pc);
  EXPECT_GT(ImageWord(0xF8), 0);
  // Go continues where it stopped.
  std::uint16_t x = ImageWord(0xF8);
  Keys("g");
  Break();
  EXPECT_GT(ImageWord(0xF8), x);
}

TEST_F(Monitor, UserIrqVectorReceivesThePiaInterrupt) {
  Load(
      " ORG $0400\n LDX #HANDLER\n STX $E2\n LDA #$05\n STA $F003\n ANDCC #$EF\nLOOP BRA LOOP\n"
      "HANDLER LDA $F002\n INC $0500\n RTI\n");
  Keys("g");
  for (int i = 0; i < 3; ++i) {
    pia->SetCB1Input(true);
    Steps(200);
    pia->SetCB1Input(false);  // the active (falling) edge
    Steps(200);
  }
  EXPECT_EQ(ram->GetMemory(0x0500), 3);
  Break();  // Break still reaches the monitor past the user's vector
  EXPECT_EQ(Display().substr(0, 2), "br");
}

TEST_F(Monitor, TimerNmiGoesThroughItsRamVector) {
  // Timer 1 continuous with interrupt; the handler clears the flag (status, then counter LSB).
  const std::string program =
      " ORG $0400\n LDA #$01\n STA $F019\n LDD #$0100\n STD $F01A\n LDA #$42\n STA $F018\n"
      "LOOP BRA LOOP\n"
      " ORG $0500\nHANDLER LDA $F019\n LDA $F01B\n INC $0600\n RTI\n";
  Load(program);
  Keys("g");  // the monitor's own vector: the first NMI stops the program
  ASSERT_TRUE(RunUntil(Symbol("GETK1")));
  EXPECT_EQ(Display().substr(0, 2), "n1");
  decoder->SetValue(0xE0, 0x05);
  decoder->SetValue(0xE1, 0x00);
  Keys("a0400g");
  Steps(20000);
  EXPECT_GT(ram->GetMemory(0x0600), 10);
  Break();
  EXPECT_EQ(Display().substr(0, 2), "br");
}

TEST_F(Monitor, ARunawayProgramLandsBackInTheMonitor) {
  Load(" ORG $0400\n JMP $E800\n");
  Keys("g");
  ASSERT_TRUE(RunUntil(Symbol("GETK1")));
  EXPECT_EQ(Display().substr(0, 6), "51E801");
}

TEST_F(Monitor, InsertAndDeleteShiftProgramMemory) {
  Load(" ORG $0400\n FCB 1,2,3\n ORG $1FFF\n FCB $99\n");
  Keys("a0401i");
  EXPECT_EQ(Display(), "dA040100");
  EXPECT_EQ(ram->GetMemory(0x0400), 1);
  EXPECT_EQ(ram->GetMemory(0x0402), 2);
  EXPECT_EQ(ram->GetMemory(0x0403), 3);
  EXPECT_EQ(ram->GetMemory(0x1FFF), 0);  // pushed out
  Keys("x");
  EXPECT_EQ(ram->GetMemory(0x0401), 2);
  EXPECT_EQ(ram->GetMemory(0x0402), 3);
  Keys("a0300i");
  EXPECT_EQ(Display(), "Er    01");
}

TEST_F(Monitor, DumpShowsThreeBytesBehindTheLowAddressByte) {
  Load(" ORG $0410\n FCB $11,$22,$33,$44\n");
  Keys("a0410u");
  EXPECT_EQ(Display(), "10112233");
  EXPECT_TRUE(Dim(7, 0x06) && Dim(6, 0x3F));  // "10" dim
  Keys("+");
  EXPECT_EQ(Display().substr(0, 4), "1344");
}

TEST_F(Monitor, SaveSendsIntelHexThroughTheAcia) {
  Load(" ORG $0400\n FCB 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\n");
  Keys("a0400s0410s");
  ASSERT_TRUE(RunUntil(Symbol("GETK1")));
  EXPECT_EQ(Display(), "--040001");
  EXPECT_EQ(tap->Sent,
            ":100400000102030405060708090A0B0C0D0E0F1064\r\n:0104100011DA\r\n:00000001FF\r\n");
}

struct TLoadCase {
  const char* Text;
  const char* Display;
  std::uint8_t At0400;
};

TEST_F(Monitor, LoadReadsIntelHexIntoProgramMemory) {
  const TLoadCase cases[] = {
      {"junk:03040000010203F3\r\n:00000001FF\r\n", "--040001", 1},
      {":03040000010203F4\r\n", "Er    04", 1},  // checksum
      {":0104000G", "Er    04", 0},
      {":0103FF0001FC\r\n", "Er    05", 0},  // below program memory
      {":0104000001", "Er    03", 1},        // the partner stops in the middle
  };
  for (const TLoadCase& c : cases) {
    SCOPED_TRACE(c.Text);
    ram->SetMemory(0x0400, 0);
    // Once L waits, the partner hands over the next character whenever the receiver is empty.
    std::string text = c.Text;
    std::size_t next = 0;
    bool waiting = false;
    auto [row, line] = KeyOf('l');
    keypad->KeyPressed(row, line);
    for (int i = 0; i < 4000000 && cpu->RegPC != Symbol("GETKEY"); ++i) {
      Step();
      waiting = waiting || cpu->RegPC == Symbol("GETFST");
      if (waiting && next < text.size() && !(acia->GetValue(0xF009, true) & 0x08))
        acia->SetRegRDR(std::uint8_t(text[next++]));
    }
    keypad->KeyReleased(row, line);
    ASSERT_TRUE(RunUntil(Symbol("GETK1")));
    EXPECT_EQ(Display(), c.Display);
    EXPECT_EQ(ram->GetMemory(0x0400), c.At0400);
  }
  EXPECT_EQ(ram->GetMemory(0x0401), 2);
  EXPECT_EQ(ram->GetMemory(0x0402), 3);
}

// A student presses L, then starts the replay in the serial window; a recording begins with
// whatever idle time passed before its S. Both waits are far longer than a partner may pause
// between characters.
TEST_F(Monitor, LoadTakesASaveRecordingReplayedLongAfterItTwiceInARowByteExact) {
  TScratchFolder scratch;
  std::string source = " ORG $0400\n";
  for (int i = 0; i < 40; ++i) source += " FCB " + std::to_string((i * 37 + 11) % 256) + "\n";
  Load(source);
  std::vector<std::uint8_t> sent;
  for (int a = 0x0400; a < 0x0428; ++a) sent.push_back(ram->GetMemory(a));

  ASSERT_TRUE(acia->StartRecording(scratch.Path("save.sia")));
  RunCycles(3000000);
  Keys("a0400s0427s");
  ASSERT_TRUE(RunUntil(Symbol("GETK1"), 20000000));
  ASSERT_EQ(Display(), "--04000b");
  ASSERT_TRUE(acia->StopReadingAndRecording());

  // Twice in a row: the CR LF after the first end record must not start the second load.
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load);
    for (int a = 0x0400; a < 0x0428; ++a) ram->SetMemory(a, 0);
    Keys("a1000");
    PressLoad();
    RunCycles(3000000);
    EXPECT_EQ(Display().substr(0, 2), "Lo");
    ASSERT_TRUE(acia->StartReading(scratch.Path("save.sia")));
    ASSERT_TRUE(RunUntil(Symbol("GETK1"), 20000000));
    EXPECT_EQ(Display().substr(0, 2), "--");
    std::vector<std::uint8_t> received;
    for (int a = 0x0400; a < 0x0428; ++a) received.push_back(ram->GetMemory(a));
    EXPECT_EQ(received, sent);
    RunCycles(1000000);  // the rest of the recording plays out
  }
}

TEST_F(Monitor, SerialTransfersWithoutPartnerWaitForBreakOrShowAnErrorInsteadOfHanging) {
  // L waits for its first character until Break, which a Break pressed before L does not cut.
  Break();
  PressLoad();
  RunCycles(6000000);
  EXPECT_EQ(Display(), "Lo      ");
  Break();
  EXPECT_EQ(Display().substr(0, 2), "--");
  acia->GetCTSSwitch().SetChecked(false);  // the transmitter never gets rid of its byte
  Keys("a0400s0400s");
  ASSERT_TRUE(RunUntil(Symbol("GETK1"), 20000000));
  EXPECT_EQ(Display(), "Er    03");
  Keys("a0401s0400s");
  EXPECT_EQ(Display(), "Er    02");
}

}  // namespace
