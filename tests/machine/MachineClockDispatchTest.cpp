// The clock's batches dispatch the processor's instructions in a loop of their own: random
// code, every opcode page, illegal bytes, prefix runs, waits and interrupts, must go exactly as
// one Run after another does.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AddrDecoder.h"
#include "LabComputer.h"
#include "MC6809Fixture.h"
#include "MC6809Mod.h"
#include "MachineClock.h"
#include "RamMod.h"

namespace {

std::string Registers(const TMC6809Module& cpu) {
  char text[96];
  std::snprintf(text, sizeof text, "D%04X X%04X Y%04X U%04X S%04X PC%04X DP%02X CC%02X %d%d%d",
                cpu.RegD, cpu.RegX, cpu.RegY, cpu.RegU, cpu.RegS, cpu.RegPC, cpu.RegDP, cpu.RegCC,
                cpu.GetWaiting(), cpu.GetNMIArmed(), cpu.GetNMIPending());
  return text;
}

// Memory whose every access by the processor moves one of its interrupt inputs within the
// step: the low two address bits choose IRQ, FIRQ or NMI (none at 3), bit 0 of the byte read
// or written is the level.
class TInterruptPage : public TMemoryModule {
 public:
  static constexpr std::uint16_t Base = 0x8000, Size = 0x4000;
  TInterruptPage(TComponent* owner, TMemoryModule& processor)
      : TMemoryModule(owner), FProcessor(processor) {}
  int Accesses = 0;
  std::uint8_t GetValue(std::uint16_t address, bool peek) override {
    const std::uint8_t value = FBytes[address - Base];
    if (!peek) Move(address, value);
    return value;
  }
  void SetValue(std::uint16_t address, std::uint8_t value) override {
    FBytes[address - Base] = value;
    Move(address, value);
  }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t cycles) override { return cycles; }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  // Every input high.
  void Release() {
    for (std::uint16_t input : {iiIRQ, iiFIRQ, iiNMI}) FProcessor.SetIRQInput(this, 0, input, true);
  }

 private:
  void Move(std::uint16_t address, std::uint8_t value) {
    ++Accesses;
    if ((address & 3) != 3)
      FProcessor.SetIRQInput(this, 0, std::uint16_t(iiIRQ + (address & 3)), value & 1);
  }
  TMemoryModule& FProcessor;
  std::array<std::uint8_t, Size> FBytes{};
};

// RAM everywhere but a page of logged I/O at $F000, whose every access takes the slow path,
// and with `interruptPage` a TInterruptPage.
struct TBareMachine {
  TComponent form{nullptr};
  TAddressDecoder* decoder = new TAddressDecoder(&form);
  TFakeMemo* memo = new TFakeMemo(&form);
  TBusRecorder* io = new TBusRecorder(&form);
  TMC6809Module* cpu = new TMC6809Module(&form);
  TInterruptPage* interrupts = nullptr;

  explicit TBareMachine(std::mt19937& random, bool interruptPage = false) {
    decoder->SetOutputMemo(memo);
    decoder->SetMaxMemoLines(60000);
    decoder->AcousticStatusMessages = 0;
    for (int base = 0; base < 0x10000; base += 0x2000) {
      TRamModule* ram = new TRamModule(&form);
      ram->SetBaseAddress(std::uint16_t(base));
      ram->SetAddressDecoder(decoder);
    }
    io->SetAddressDecoder(decoder);
    cpu->SetAddressDecoder(decoder);
    form.LoadOwnedComponents();
    // Over the RAM, which registers as it loads.
    decoder->RegisterMemModule(0xF000, 0x100, io);
    if (interruptPage) {
      interrupts = new TInterruptPage(&form, *cpu);
      decoder->RegisterMemModule(TInterruptPage::Base, TInterruptPage::Size, interrupts);
    }
    for (int a = 0; a < 0x10000; ++a) decoder->SetValue(std::uint16_t(a), std::uint8_t(random()));
    io->Accesses.clear();
    if (interrupts) interrupts->Release();
    cpu->Reset();
  }
  std::string State() const {
    std::string text = Registers(*cpu) + " memo " + std::to_string(memo->Lines.size());
    if (!memo->Lines.empty()) text += " " + memo->Lines.back();
    text += " io " + std::to_string(io->Accesses.size());
    if (!io->Accesses.empty())
      text += " " + std::to_string(io->Accesses.back().Address) + "=" +
              std::to_string(io->Accesses.back().Value);
    unsigned hash = 0;
    for (int a = 0; a < 0xF000; ++a) hash = hash * 31 + decoder->GetValue(std::uint16_t(a), true);
    return text + " ram " + std::to_string(hash);
  }
};

// The same on both machines between batches: an interrupt input changed, a jump elsewhere.
void Disturb(std::mt19937& random, TBareMachine& a, TBareMachine& b) {
  const unsigned what = random() % 8;
  const std::uint16_t input = std::uint16_t(iiIRQ + random() % 3);
  const bool level = random() % 2;
  const std::uint16_t pc = std::uint16_t(random());
  for (TBareMachine* machine : {&a, &b}) {
    TMC6809Module& cpu = *machine->cpu;
    if (what < 3) cpu.SetIRQInput(machine->io, 0, input, level);
    if (what == 3) cpu.RegPC = pc;
    if (what == 4) cpu.SetRegS(pc);
  }
}

// How many of `full` random scenarios a test runs: the sanitizers make every step many times
// slower, so their build runs two in five.
constexpr unsigned Scenarios(unsigned full) {
#ifdef SANITIZED_BUILD
  return full * 2 / 5;
#else
  return full;
#endif
}

// Every fourth scenario from the parameter on: four tests that may run side by side.
class MachineClockDispatchGroup : public testing::TestWithParam<unsigned> {};

TEST_P(MachineClockDispatchGroup, BatchesOfRandomCodeGoAsOneRunAfterAnother) {
  constexpr unsigned scenarios = Scenarios(40);
  for (unsigned scenario = GetParam(); scenario < scenarios; scenario += 4) {
    SCOPED_TRACE(testing::Message() << "scenario " << scenario);
    std::mt19937 fill(scenario), fill2(scenario), random(100 + scenario);
    TBareMachine batched(fill), single(fill2);
    TMachineClock clock(*batched.decoder, {batched.cpu}, batched.cpu->RegPC);
    for (int batch = 0; batch < 200; ++batch) {
      Disturb(random, batched, single);
      const int steps = 1 + int(random() % 300);
      const TMachineClock::TBatch done = clock.RunSteps(steps);
      std::uint32_t cycles = 0;
      for (int i = 0; i < steps; ++i) cycles += single.cpu->Run(0);
      ASSERT_EQ(done.Steps, steps);
      ASSERT_EQ(done.Cycles, cycles) << "batch " << batch;
      ASSERT_EQ(batched.State(), single.State()) << "batch " << batch;
      ASSERT_TRUE(batched.io->Accesses == single.io->Accesses) << "batch " << batch;
      batched.io->Accesses.clear();
      single.io->Accesses.clear();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, MachineClockDispatchGroup, testing::Range(0u, 4u));

// Accesses to the interrupt page move the inputs within a batch, so the step after one may
// have to serve them; breakpoints come and go between batches, which then stop on them midway.
TEST(MachineClockDispatch, InterruptsMovedWithinABatchAndBreakpointsGoAsOneRunAfterAnother) {
  constexpr unsigned scenarios = Scenarios(20);
  int breakpointStops = 0, pageAccesses = 0;
  for (unsigned scenario = 0; scenario < scenarios; ++scenario) {
    SCOPED_TRACE(testing::Message() << "scenario " << scenario);
    std::mt19937 fill(300 + scenario), fill2(300 + scenario), random(400 + scenario);
    TBareMachine batched(fill, true), single(fill2, true);
    TMachineClock clock(*batched.decoder, {batched.cpu}, batched.cpu->RegPC);
    std::vector<std::uint16_t> breakpoints;
    for (int batch = 0; batch < 200; ++batch) {
      Disturb(random, batched, single);
      if (random() % 4 == 0) {
        const bool on = breakpoints.empty();
        if (on)
          for (int i = 0; i < 256; ++i) breakpoints.push_back(std::uint16_t(random()));
        for (std::uint16_t a : breakpoints)
          for (TBareMachine* machine : {&batched, &single}) machine->decoder->SetBreakpoint(a, on);
        if (!on) breakpoints.clear();
      }
      const int steps = 1 + int(random() % 300);
      const TMachineClock::TBatch done = clock.RunSteps(steps);
      std::uint32_t cycles = 0;
      int stepped = 0;
      bool stop = false;
      while (stepped < steps && !stop) {
        cycles += single.cpu->Run(0);
        ++stepped;
        stop = single.decoder->GetBreakpoint(single.cpu->RegPC);
      }
      breakpointStops += stop;
      ASSERT_EQ(done.Steps, stepped) << "batch " << batch;
      ASSERT_EQ(done.Breakpoint, stop) << "batch " << batch;
      ASSERT_EQ(done.Cycles, cycles) << "batch " << batch;
      ASSERT_EQ(batched.State(), single.State()) << "batch " << batch;
    }
    pageAccesses += single.interrupts->Accesses;
  }
  // The runs did meet what they are meant to.
  EXPECT_GT(breakpointStops, 40);
  EXPECT_GT(pageAccesses, 40000);
}

// Each instruction with the page under every address it may reach, its access asserting IRQ,
// FIRQ or NMI: the next step serves the interrupt, in the batch's own dispatch as in Run.
TEST(MachineClockDispatch, AnInterruptAnInstructionAssertsIsServedAtTheNextStep) {
  std::mt19937 fill(600), fill2(600);
  TBareMachine batched(fill, true), single(fill2, true);
  TMachineClock clock(*batched.decoder, {batched.cpu}, batched.cpu->RegPC);
  constexpr std::uint16_t at = 0x1000;
  // Prefix 0: page 1.
  for (int prefix : {0x00, 0x10, 0x11})
    for (int opcode = 0; opcode < 256; ++opcode)
      for (std::uint8_t input = 0; input < 3; ++input) {
        // Extended, direct and indexed operands and both stacks all lead to the target.
        const std::uint8_t place = std::uint8_t(0x80 + input * 0x11);
        const std::uint16_t target = std::uint16_t(place << 8 | place);
        std::vector<std::uint8_t> code;
        if (prefix) code.push_back(std::uint8_t(prefix));
        code.insert(code.end(), {std::uint8_t(opcode), place, place, place, 0x12, 0x12});
        for (TBareMachine* machine : {&batched, &single}) {
          for (int a = -4; a < 4; ++a) machine->decoder->SetValue(std::uint16_t(target + a), 0);
          for (std::size_t i = 0; i < code.size(); ++i)
            machine->decoder->SetValue(std::uint16_t(at + i), code[i]);
          machine->interrupts->Release();
          // No NMI left pending.
          TMC6809Module& cpu = *machine->cpu;
          cpu.Reset();
          cpu.RegD = 0;
          cpu.RegX = cpu.RegY = cpu.RegU = target;
          cpu.SetRegS(target);  // arms NMI
          cpu.RegDP = place;
          cpu.RegCC = 0;
          cpu.RegPC = at;
        }
        SCOPED_TRACE(testing::Message()
                     << "opcode $" << std::hex << (prefix << 8 | opcode) << " target $" << target);
        const TMachineClock::TBatch done = clock.RunSteps(3);
        std::uint32_t cycles = 0;
        for (int i = 0; i < 3; ++i) cycles += single.cpu->Run(0);
        ASSERT_EQ(done.Cycles, cycles);
        ASSERT_EQ(Registers(*batched.cpu), Registers(*single.cpu));
      }
  ASSERT_EQ(batched.State(), single.State());
}

// Prefix runs of either page and of every length before every byte: the batch's own dispatch
// picks the page and ends an endless run as Run does.
TEST(MachineClockDispatch, PrefixRunsOnBothPagesGoAsOneRunAfterAnother) {
  std::mt19937 fill(500), fill2(500), random(501);
  TBareMachine batched(fill), single(fill2);
  // An endless run reports every prefix after the first.
  for (TBareMachine* machine : {&batched, &single}) machine->decoder->SetMaxMemoLines(100);
  TMachineClock clock(*batched.decoder, {batched.cpu}, batched.cpu->RegPC);
  std::vector<std::uint8_t> endless;
  for (int i = 0; i < 300; ++i) endless.push_back(i % 3 ? 0x10 : 0x11);
  const std::vector<std::uint8_t> runs[] = {
      {0x10},       {0x11},       {0x10, 0x10},       {0x10, 0x11},
      {0x11, 0x10}, {0x11, 0x11}, {0x11, 0x10, 0x11}, endless};
  constexpr std::uint16_t at = 0x1000;
  const auto seen = [](const TBareMachine& m) {
    return Registers(*m.cpu) + " memo " + std::to_string(m.memo->Lines.size()) + " " +
           (m.memo->Lines.empty() ? "" : m.memo->Lines.back());
  };
  for (const std::vector<std::uint8_t>& run : runs) {
    SCOPED_TRACE(testing::Message()
                 << "run of " << run.size() << " from $" << std::hex << int(run[0]));
    for (int opcode = 0; opcode < 256; ++opcode) {
      std::vector<std::uint8_t> bytes = run;
      bytes.push_back(std::uint8_t(opcode));
      for (int i = 0; i < 3; ++i) bytes.push_back(std::uint8_t(random()));
      for (TBareMachine* machine : {&batched, &single}) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
          machine->decoder->SetValue(std::uint16_t(at + i), bytes[i]);
        machine->cpu->RegPC = at;
      }
      const TMachineClock::TBatch done = clock.RunSteps(2);
      const std::uint32_t cycles = single.cpu->Run(0) + single.cpu->Run(0);
      ASSERT_EQ(done.Cycles, cycles) << "opcode " << opcode;
      ASSERT_EQ(seen(batched), seen(single)) << "opcode " << opcode;
    }
    ASSERT_EQ(batched.State(), single.State());
  }
}

// The lab computer runs its devices lazily within a batch; per step the processor runs
// instruction by instruction.
TEST(MachineClockDispatch, ALabComputerRunsRandomCodeAsWithEveryDeviceRunAfterEveryStep) {
  for (unsigned scenario = 0; scenario < 12; ++scenario) {
    SCOPED_TRACE(testing::Message() << "scenario " << scenario);
    std::mt19937 random(200 + scenario);
    TComponent form{nullptr};
    // An unreadable ROM file: the built-in monitor.
    TLabComputer lazy(&form, TEST_BINARY_DIR "/no such folder/6809.rom"),
        stepped(&form, TEST_BINARY_DIR "/no such folder/6809.rom");
    TFakeMemo* memos[] = {new TFakeMemo(&form), new TFakeMemo(&form)};
    TLabComputer* labs[] = {&lazy, &stepped};
    for (int i = 0; i < 2; ++i) {
      labs[i]->AddressDecoder->SetOutputMemo(memos[i]);
      labs[i]->AddressDecoder->SetMaxMemoLines(60000);
      labs[i]->AddressDecoder->AcousticStatusMessages = 0;
    }
    form.LoadOwnedComponents();
    auto clockOf = [](TLabComputer& lab) {
      const auto modules = lab.ClockedModules();
      return std::make_unique<TMachineClock>(
          *lab.AddressDecoder, std::vector<TMemoryModule*>(modules.begin(), modules.end()),
          lab.MC6809Module->RegPC);
    };
    std::unique_ptr<TMachineClock> clocks[] = {clockOf(lazy), clockOf(stepped)};
    clocks[1]->SetLazy(false);
    for (int a = 0; a < 0x2000; ++a) {
      const std::uint8_t value = std::uint8_t(random());
      for (TLabComputer* lab : labs) lab->AddressDecoder->SetValue(std::uint16_t(a), value);
    }
    const std::uint16_t start = std::uint16_t(random() % 0x2000);
    for (TLabComputer* lab : labs) lab->MC6809Module->RegPC = start;
    auto state = [](TLabComputer& lab, TFakeMemo& memo) {
      std::string text =
          Registers(*lab.MC6809Module) + " memo " + std::to_string(memo.Lines.size());
      if (!memo.Lines.empty()) text += " " + memo.Lines.back();
      for (int a = 0; a < 0x2000; ++a)
        text += char(lab.AddressDecoder->GetValue(std::uint16_t(a), true));
      for (int a = 0xF000; a < 0xF030; ++a)
        text += char(lab.AddressDecoder->GetValue(std::uint16_t(a), true));
      return text;
    };
    for (int batch = 0; batch < 150; ++batch) {
      if (random() % 4 == 0) {
        const std::uint16_t pc = std::uint16_t(random() % 0x2000);
        for (TLabComputer* lab : labs) lab->MC6809Module->RegPC = pc;
      }
      const int steps = 1 + int(random() % 300);
      const TMachineClock::TBatch a = clocks[0]->RunSteps(steps), b = clocks[1]->RunSteps(steps);
      ASSERT_EQ(a.Steps, b.Steps);
      ASSERT_EQ(a.Cycles, b.Cycles) << "batch " << batch;
      ASSERT_EQ(clocks[0]->GetNow(), clocks[1]->GetNow());
      ASSERT_EQ(state(lazy, *memos[0]), state(stepped, *memos[1])) << "batch " << batch;
    }
  }
}

}  // namespace
