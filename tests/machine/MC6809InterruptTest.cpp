// Reset, dispatch errors, interrupt inputs and entries, SYNC, CWAI and the processor window.
#include <string>

#include "DummyRegMod.h"
#include "MC6809Fixture.h"

namespace {

struct TFakeCPUWindow : ICPUWindow {
  std::vector<std::string>* Log;
  bool* Destroyed;
  TFakeCPUWindow(std::vector<std::string>* log, bool* destroyed) : Log(log), Destroyed(destroyed) {}
  ~TFakeCPUWindow() override { *Destroyed = true; }
  void Add(const char* name, unsigned v) {
    Log->push_back(name + std::string("=") + Hex4(std::uint16_t(v)));
  }
  void UpdateRegA(std::uint8_t v) override { Add("A", v); }
  void UpdateRegB(std::uint8_t v) override { Add("B", v); }
  void UpdateRegD(std::uint16_t v) override { Add("D", v); }
  void UpdateRegPC(std::uint16_t v) override { Add("PC", v); }
  void UpdateRegX(std::uint16_t v) override { Add("X", v); }
  void UpdateRegY(std::uint16_t v) override { Add("Y", v); }
  void UpdateRegU(std::uint16_t v) override { Add("U", v); }
  void UpdateRegS(std::uint16_t v) override { Add("S", v); }
  void UpdateRegDP(std::uint8_t v) override { Add("DP", v); }
  void UpdateRegCC(std::uint8_t v) override { Add("CC", v); }
  void UpdateFIRQInput(std::uint8_t v) override { Add("FIRQ", v); }
  void UpdateIRQInput(std::uint8_t v) override { Add("IRQ", v); }
  void UpdateNMIInput(std::uint8_t v) override { Add("NMI", v); }
  void ShowWindow() override {}
  void HideWindow() override {}
};

struct TFakeFactory : ICPUWindowFactory {
  std::vector<std::string> Log;
  bool Destroyed = false;
  TMC6809Module* Module = nullptr;
  std::unique_ptr<ICPUWindow> CreateCPUWindow(TAddressDecoder*, TMC6809Module* module) override {
    Module = module;
    Destroyed = false;
    return std::make_unique<TFakeCPUWindow>(&Log, &Destroyed);
  }
};

struct MC6809Interrupts : MC6809Test {
  // Two interrupt sources; only their identity matters.
  TDummyRegModule* sources[2] = {new TDummyRegModule(&form), new TDummyRegModule(&form)};
  TMemoryModule* Source(int n) { return sources[n]; }
  void Irq(bool level, int source = 0) { cpu->SetIRQInput(Source(source), 0, iiIRQ, level); }
  void Firq(bool level) { cpu->SetIRQInput(Source(0), 0, iiFIRQ, level); }
  void Nmi(bool level) { cpu->SetIRQInput(Source(0), 0, iiNMI, level); }
  // Registers with recognisable values, S at $1000 (which arms NMI).
  void Prepare(std::uint8_t cc) {
    SetRegisters({0x1122, 0x4455, 0x6677, 0x8899, 0x1000, 0x33, cc});
    cpu->SetRegS(0x1000);
  }
  // CC, A, B, DP, X, Y, U, PC from S upward.
  void ExpectFullFrame(std::uint16_t s, std::uint8_t cc, std::uint16_t pc) {
    const std::vector<std::uint8_t> expected{cc,
                                             0x11,
                                             0x22,
                                             0x33,
                                             0x44,
                                             0x55,
                                             0x66,
                                             0x77,
                                             0x88,
                                             0x99,
                                             std::uint8_t(pc >> 8),
                                             std::uint8_t(pc)};
    EXPECT_EQ(std::vector<std::uint8_t>(&bus->Memory[s], &bus->Memory[s + 12]), expected);
  }
};

TEST_F(MC6809Interrupts, ResetReadsTheVectorMasksAndDisarms) {
  EXPECT_EQ(cpu->RegPC, Origin);
  EXPECT_TRUE(cpu->GetFlagI());
  EXPECT_TRUE(cpu->GetFlagF());
  EXPECT_EQ(cpu->RegDP, 0);
  EXPECT_FALSE(cpu->GetNMIArmed());
  cpu->RegX = 0x1234;
  cpu->SetRegDP(0x12);
  cpu->SetRegCC(0);
  Poke16(0xFFFE, 0xE000);
  cpu->Reset();
  EXPECT_EQ(cpu->RegPC, 0xE000);
  EXPECT_EQ(cpu->RegX, 0x1234);  // kept
  EXPECT_EQ(cpu->RegCC, TMC6809Module::FlagI | TMC6809Module::FlagF);
  EXPECT_EQ(cpu->RegDP, 0);
}

TEST_F(MC6809Interrupts, WithoutDecoderNothingRuns) {
  TMC6809Module lone(nullptr);
  lone.RegPC = 0x1234;
  lone.Reset();
  EXPECT_EQ(lone.RegPC, 0x1234);
  EXPECT_EQ(lone.Run(5), 0);
  EXPECT_EQ(lone.GetValue(0x1234, false), 0xFF);
}

TEST_F(MC6809Interrupts, IrqIsTakenOnlyAfterTheMaskIsCleared) {
  Prepare(TMC6809Module::FlagI | TMC6809Module::FlagF);
  Program({0x12, 0x1C, 0xEF, 0x12});  // NOP; ANDCC #$EF; NOP
  Irq(false);
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(Step(), 3);
  bus->Accesses.clear();
  EXPECT_EQ(Step(), 19);
  EXPECT_EQ(cpu->RegS, 0x1000 - 12);
  EXPECT_EQ(cpu->RegPC, 0xA200);
  ExpectFullFrame(0x1000 - 12, 0x80 | TMC6809Module::FlagF, 0x0403);
  EXPECT_TRUE(cpu->GetFlagI());
  // Pushed from the top: PC low first, CC last; then the vector, high byte first.
  const auto w = Writes();
  ASSERT_EQ(w.size(), 12u);
  EXPECT_EQ(w.front(), Wr(0x0FFF, 0x03));
  EXPECT_EQ(w[1], Wr(0x0FFE, 0x04));
  EXPECT_EQ(w.back(), Wr(0x0FF4, 0xC0));
  EXPECT_EQ(bus->Accesses[12], Rd(0xFFF8, 0xA2));
  EXPECT_EQ(bus->Accesses[13], Rd(0xFFF9, 0x00));
}

TEST_F(MC6809Interrupts, FirqStacksPcAndCcAndRtiReturns) {
  Prepare(TMC6809Module::FlagE);  // E is cleared by the entry
  Program({0x12});
  Poke(0xA300, {0x3B});  // RTI
  Firq(false);
  EXPECT_EQ(Step(), 10);
  EXPECT_EQ(cpu->RegS, 0x1000 - 3);
  EXPECT_EQ(bus->Memory[0x0FFD], 0x00);  // stacked CC: E clear, I and F as before
  EXPECT_EQ(Peek16(0x0FFE), Origin);
  EXPECT_TRUE(cpu->GetFlagF());
  EXPECT_TRUE(cpu->GetFlagI());
  Firq(true);
  EXPECT_EQ(Step(), 6);
  EXPECT_EQ(cpu->RegS, 0x1000);
  EXPECT_EQ(cpu->RegPC, Origin);
  EXPECT_EQ(cpu->RegCC, 0x00);
}

TEST_F(MC6809Interrupts, NmiComesBeforeIrqAndMasksIt) {
  Prepare(0);
  Program({0x12, 0x12});
  Poke(0xA000, {0x12});
  Irq(false);
  Nmi(false);
  EXPECT_EQ(Step(), 19);
  EXPECT_EQ(cpu->RegPC, 0xA000);
  ExpectFullFrame(cpu->RegS, 0x80, Origin);
  EXPECT_EQ(cpu->RegCC & 0xD0, 0xD0);
  EXPECT_EQ(Step(), 2);  // NOP of the handler: IRQ masked now
  EXPECT_EQ(cpu->RegPC, 0xA001);
  EXPECT_FALSE(cpu->GetNMIPending());
}

TEST_F(MC6809Interrupts, PrioritiesAndMasks) {
  struct Case {
    bool nmi, firq, irq;
    std::uint8_t cc;
    std::uint16_t pc;  // where the step leads; $0401 for the NOP
    int cycles;
  };
  constexpr std::uint8_t F = TMC6809Module::FlagF, I = TMC6809Module::FlagI;
  const Case cases[] = {
      {true, true, true, F | I, 0xA000, 19},  // NMI ignores both masks
      {false, true, true, 0, 0xA300, 10},     // FIRQ before IRQ
      {false, true, true, F, 0xA200, 19},     // FIRQ masked: IRQ
      {false, true, true, I, 0xA300, 10},    {false, true, true, F | I, 0x0401, 2},
      {false, false, true, I, 0x0401, 2},    {false, true, false, F, 0x0401, 2},
  };
  for (const Case& c : cases) {
    cpu->Reset();
    Prepare(c.cc);
    Program({0x12});
    Nmi(true);
    Nmi(!c.nmi);
    Firq(!c.firq);
    Irq(!c.irq);
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(cpu->RegPC, c.pc);
  }
}

TEST_F(MC6809Interrupts, NmiWaitsForTheFirstWriteOfS) {
  Program({0x12, 0x10, 0xCE, 0x10, 0x00, 0x12});  // NOP; LDS #$1000; NOP
  cpu->RegCC = 0;
  Nmi(false);
  EXPECT_EQ(Step(), 2);  // not armed: ignored, but remembered
  EXPECT_TRUE(cpu->GetNMIPending());
  EXPECT_EQ(Step(), 4);  // LDS arms
  EXPECT_TRUE(cpu->GetNMIArmed());
  EXPECT_EQ(Step(), 19);
  EXPECT_EQ(cpu->RegPC, 0xA000);
  EXPECT_EQ(Peek16(0x1000 - 2), 0x0405);
  // The level stays low: no second edge, no second entry.
  Poke(0xA000, {0x12});
  EXPECT_EQ(Step(), 2);
  Nmi(true);
  Nmi(false);
  EXPECT_EQ(Step(), 19);
}

TEST_F(MC6809Interrupts, InputsAreTheWiredAndOfTheirSources) {
  TFakeFactory factory;
  cpu->SetWindowFactory(&factory);
  cpu->ShowStateWnd(nullptr);
  Irq(false, 0);
  Irq(true, 1);
  Irq(false, 0);  // repeated: no effect
  EXPECT_EQ(cpu->IRQInputLevel, 0);
  Irq(true, 0);
  EXPECT_EQ(cpu->IRQInputLevel, 1);
  cpu->SetIRQInput(Source(0), 1, iiIRQ, false);  // another line of the same source
  cpu->SetIRQInput(Source(0), 1, 7, true);       // unknown input: ignored
  EXPECT_EQ(cpu->IRQInputLevel, 0);
  EXPECT_EQ(factory.Log, (std::vector<std::string>{"IRQ=0000", "IRQ=0001", "IRQ=0000"}));
  cpu->CloseStateWnd();
}

TEST_F(MC6809Interrupts, SoftwareInterrupts) {
  struct Case {
    std::initializer_list<std::uint8_t> code;
    std::uint16_t vector;
    int cycles;
    std::uint8_t ccAfter;
    std::uint16_t stackedPc;
  };
  for (const Case& c :
       {Case{{0x3F}, 0xA100, 19, 0xD0, 0x0401}, Case{{0x10, 0x3F}, 0xA400, 20, 0x80, 0x0402},
        Case{{0x11, 0x3F}, 0xA500, 20, 0x80, 0x0402}}) {
    Prepare(0);
    Program(c.code);
    EXPECT_EQ(Step(), c.cycles);
    EXPECT_EQ(cpu->RegPC, c.vector);
    EXPECT_EQ(cpu->RegCC, c.ccAfter);
    ExpectFullFrame(0x1000 - 12, 0x80, c.stackedPc);
    // RTI brings everything back: 15 E cycles.
    Poke(c.vector, {0x3B});
    cpu->RegD = cpu->RegX = cpu->RegY = cpu->RegU = 0;
    EXPECT_EQ(Step(), 15);
    ExpectRegisters({0x1122, 0x4455, 0x6677, 0x8899, 0x1000, 0x33, 0x80});
    EXPECT_EQ(cpu->RegPC, c.stackedPc);
  }
}

TEST_F(MC6809Interrupts, IllegalOpcodesAndPrefixesAreReported) {
  Program({0x01, 0x12, 0x10, 0x20, 0x10, 0x11, 0x3F, 0x11, 0x8E});
  cpu->SetRegS(0x1000);
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(cpu->RegPC, 0x0401);
  EXPECT_EQ(Step(), 2);  // the NOP after it runs
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(cpu->RegPC, 0x0404);
  EXPECT_EQ(Step(), 21);  // prefix, prefix, SWI2 on page 2
  EXPECT_EQ(cpu->RegPC, 0xA400);
  cpu->RegPC = 0x0407;
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(
      memo->Lines,
      (std::vector<std::string>{
          "Prozessorfehler bei Adresse $0400: $01 ist ungültiger Opcode;",
          "Prozessorfehler bei Adresse $0403: $1020 ist ungültiger Opcode;",
          "Prozessorfehler bei Adresse $0405: Opcode $11 folgt direkt auf Opcode $10 oder $11;",
          "Prozessorfehler bei Adresse $0408: $118E ist ungültiger Opcode;"}));
  // Every opcode that is not an instruction: 1 E cycle, nothing but PC changes.
  const std::vector<int> illegal{0x01, 0x02, 0x05, 0x0B, 0x14, 0x15, 0x18, 0x1B, 0x38, 0x3E, 0x41,
                                 0x42, 0x45, 0x4B, 0x4E, 0x51, 0x52, 0x55, 0x5B, 0x5E, 0x61, 0x62,
                                 0x65, 0x6B, 0x71, 0x72, 0x75, 0x7B, 0x87, 0x8F, 0xC7, 0xCD, 0xCF};
  for (int op : illegal) {
    Program({std::uint8_t(op)});
    const std::uint8_t cc = cpu->RegCC;
    EXPECT_EQ(Step(), 1) << op;
    EXPECT_EQ(cpu->RegPC, Origin + 1);
    EXPECT_EQ(cpu->RegCC, cc);
    EXPECT_TRUE(Writes().empty());
  }
}

// A memory full of prefixes must not hang the step: a long run ends it and the next step goes on.
TEST_F(MC6809Interrupts, ALongRunOfPrefixesEndsTheStep) {
  cpu->SetRegS(0x1000);
  for (int i = 0; i < 1000; ++i) bus->Memory[Origin + i] = i % 2 ? 0x11 : 0x10;
  Program({0x10}, Origin + 1000);
  Poke(Origin + 1001, {0x3F});  // ends in SWI2 or SWI3
  long cycles = 0;
  int steps = 0;
  cpu->RegPC = Origin;
  while (cpu->RegPC < 0xA000 && steps < 20) {
    const int c = Step();
    EXPECT_LE(c, 220);
    cycles += c;
    ++steps;
  }
  EXPECT_GE(cpu->RegPC, 0xA400);
  EXPECT_GT(steps, 2);
  EXPECT_EQ(cycles, 1001 + 1 + 18);  // one per prefix, SWI2 or SWI3 as always
}

TEST_F(MC6809Interrupts, SyncWaitsAndAHeldRequestEndsIt) {
  Prepare(0);
  Program({0x13, 0x12});
  EXPECT_EQ(Step(), 4);
  EXPECT_TRUE(cpu->GetWaiting());
  EXPECT_EQ(cpu->RegPC, Origin);
  bus->Accesses.clear();
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Step(), 1);
  EXPECT_TRUE(bus->Accesses.empty());
  Irq(false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Step(), 1);
  EXPECT_FALSE(cpu->GetWaiting());
  EXPECT_EQ(cpu->RegPC, Origin + 1);
  EXPECT_EQ(Step(), 19);  // the held request is taken
  EXPECT_EQ(Peek16(cpu->RegS + 10), Origin + 1);
}

TEST_F(MC6809Interrupts, SyncWithAVanishingOrMaskedRequestGoesOn) {
  Prepare(0);
  Program({0x13, 0x12});
  Step();
  Irq(false);
  Step();
  Irq(true);
  EXPECT_EQ(Step(), 1);
  EXPECT_FALSE(cpu->GetWaiting());
  EXPECT_EQ(Step(), 2);  // the NOP, no interrupt
  EXPECT_EQ(cpu->RegPC, Origin + 2);

  Prepare(TMC6809Module::FlagI);
  Program({0x13, 0x12});
  Step();
  Irq(false);
  EXPECT_EQ(Step(), 1);
  EXPECT_FALSE(cpu->GetWaiting());
  EXPECT_EQ(Step(), 2);
  EXPECT_EQ(cpu->RegPC, Origin + 2);

  // A request already present, even a masked one: SYNC ends at once.
  Prepare(TMC6809Module::FlagI);
  Program({0x13, 0x12});
  EXPECT_EQ(Step(), 4);
  EXPECT_FALSE(cpu->GetWaiting());
  EXPECT_EQ(Step(), 2);
}

TEST_F(MC6809Interrupts, CwaiStacksOnceAndRtiReturnsBehindIt) {
  Prepare(TMC6809Module::FlagI | TMC6809Module::FlagF);
  Program({0x3C, 0xEF, 0x12});
  Poke(0xA200, {0x3B});
  EXPECT_EQ(Step(), 20);
  EXPECT_EQ(cpu->RegS, 0x1000 - 12);
  ExpectFullFrame(0x1000 - 12, 0xC0, Origin + 2);  // E set, I cleared by the mask
  EXPECT_EQ(Step(), 1);
  EXPECT_EQ(Step(), 1);
  Irq(false);
  bus->Accesses.clear();
  EXPECT_EQ(Step(), 19);
  EXPECT_TRUE(Writes().empty());  // nothing pushed again
  EXPECT_EQ(cpu->RegPC, 0xA200);
  EXPECT_EQ(cpu->RegS, 0x1000 - 12);
  Irq(true);
  EXPECT_EQ(Step(), 15);
  EXPECT_EQ(cpu->RegS, 0x1000);
  EXPECT_EQ(cpu->RegPC, Origin + 2);

  // A request already there when the mask opens it: served by the next step, on CWAI's frame.
  Prepare(TMC6809Module::FlagI | TMC6809Module::FlagF);
  Program({0x3C, 0xEF, 0x12});
  Irq(false);
  EXPECT_EQ(Step(), 20);
  EXPECT_EQ(cpu->RegPC, Origin + 2);
  bus->Accesses.clear();
  EXPECT_EQ(Step(), 19);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(cpu->RegPC, 0xA200);
}

TEST_F(MC6809Interrupts, CwaiKeepsWaitingWhenTheRequestVanishes) {
  Prepare(TMC6809Module::FlagI);
  Program({0x3C, 0xEF, 0x12});
  Irq(false);  // masked until CWAI clears I
  EXPECT_EQ(Step(), 20);
  EXPECT_EQ(cpu->RegPC, Origin + 2);  // to be served by the next step
  Irq(true);                          // released before it was served
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Step(), 1);
  EXPECT_TRUE(cpu->GetWaiting());
  EXPECT_EQ(cpu->RegS, 0x1000 - 12);
  Firq(false);
  bus->Accesses.clear();
  EXPECT_EQ(Step(), 10);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(cpu->RegPC, 0xA300);
}

TEST_F(MC6809Interrupts, ASecondInterruptAfterCwaiPushesItsOwnFrame) {
  Prepare(0);
  Program({0x3C, 0xFF});
  Poke(0xA200, {0x12});
  Step();
  Irq(false);
  EXPECT_EQ(Step(), 19);  // into the IRQ handler on CWAI's frame
  Nmi(false);
  EXPECT_EQ(Step(), 19);
  EXPECT_EQ(cpu->RegS, 0x1000 - 24);
  EXPECT_EQ(Peek16(0x1000 - 14), 0xA200);  // the NMI frame returns into the IRQ handler
}

TEST_F(MC6809Interrupts, APcMovedDuringAWaitEndsIt) {
  for (std::uint8_t op : {std::uint8_t(0x13), std::uint8_t(0x3C)}) {
    Prepare(0);
    Program({op, 0xFF});
    Poke(0x0500, {0x12, 0x12});
    Step();
    ASSERT_TRUE(cpu->GetWaiting());
    cpu->SetRegPC(0x0500);
    EXPECT_EQ(Step(), 2);
    EXPECT_FALSE(cpu->GetWaiting());
    Irq(false);
    const std::uint16_t s = cpu->RegS;
    EXPECT_EQ(Step(), 19);
    EXPECT_EQ(cpu->RegS, s - 12);  // a frame of its own, also after CWAI
    EXPECT_EQ(Peek16(cpu->RegS + 10), 0x0501);
    Irq(true);
  }
}

TEST_F(MC6809Interrupts, TheWindowHearsOfChangesOnly) {
  TFakeFactory factory;
  TFakeMenuItem item;
  cpu->ShowStateWnd(&item);  // no factory yet: nothing
  EXPECT_EQ(cpu->GetCPUWnd(), nullptr);
  cpu->SetWindowFactory(&factory);
  cpu->ShowStateWnd(&item);
  ASSERT_NE(cpu->GetCPUWnd(), nullptr);
  EXPECT_EQ(factory.Module, cpu);
  EXPECT_TRUE(item.Checked);
  ICPUWindow* first = cpu->GetCPUWnd();
  cpu->ShowStateWnd(&item);
  EXPECT_EQ(cpu->GetCPUWnd(), first);

  cpu->RegD = 0;
  cpu->SetRegA(0);
  cpu->SetRegA(0x12);
  cpu->SetRegB(0x34);
  cpu->SetRegD(0x1234);
  cpu->SetRegX(0x0001);
  cpu->SetRegS(cpu->RegS);  // unchanged, but arms
  EXPECT_TRUE(cpu->GetNMIArmed());
  cpu->SetFlagC(true);
  cpu->SetFlagC(true);
  EXPECT_EQ(factory.Log,
            (std::vector<std::string>{"A=0012", "B=0034", "X=0001", "CC=" + Hex4(cpu->RegCC)}));
  // A step reports each register it changed, once.
  factory.Log.clear();
  Program({0x86, 0x55, 0x34, 0x02});  // LDA #$55; PSHS A
  cpu->RegS = 0x1000;
  cpu->RegCC = TMC6809Module::FlagZ;
  Step();
  Step();
  EXPECT_EQ(factory.Log, (std::vector<std::string>{"A=0055", "PC=0402", "CC=" + Hex4(cpu->RegCC),
                                                   "PC=0404", "S=0FFF"}));
  cpu->CloseStateWnd();
  EXPECT_TRUE(factory.Destroyed);
  EXPECT_FALSE(item.Checked);
  EXPECT_EQ(cpu->GetCPUWnd(), nullptr);
  // Closed by the user: the window tells the processor.
  cpu->ShowStateWnd(&item);
  ICPUWindow* w = cpu->GetCPUWnd();
  cpu->StateWndClosed();
  EXPECT_FALSE(item.Checked);
  EXPECT_EQ(cpu->GetCPUWnd(), nullptr);
  delete w;

  // Opened and closed through its slot, as the main window's commands do, the window is
  // served after every step as well.
  cpu->GetCPUWndSlot().Show(&item);
  ASSERT_NE(cpu->GetCPUWnd(), nullptr);
  factory.Log.clear();
  Program({0x86, 0x66});  // LDA #$66
  Step();
  EXPECT_EQ(factory.Log.front(), "A=0066");
  cpu->GetCPUWndSlot().Hide();
  EXPECT_EQ(cpu->GetCPUWnd(), nullptr);
  Program({0x86, 0x77});
  Step();  // nothing to serve, nothing dangling
  EXPECT_EQ(cpu->RegD >> 8, 0x77);
}

}  // namespace
