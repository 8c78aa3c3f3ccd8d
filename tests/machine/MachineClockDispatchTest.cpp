// The clock's batches dispatch the processor's instructions in a loop of their own: random
// code, every opcode page, illegal bytes, prefix runs, waits and interrupts, must go exactly as
// one Run after another does.
#include <gtest/gtest.h>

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

// RAM everywhere but a page of logged I/O at $F000, whose every access takes the slow path.
struct TBareMachine {
  TComponent form{nullptr};
  TAddressDecoder* decoder = new TAddressDecoder(&form);
  TFakeMemo* memo = new TFakeMemo(&form);
  TBusRecorder* io = new TBusRecorder(&form);
  TMC6809Module* cpu = new TMC6809Module(&form);

  explicit TBareMachine(std::mt19937& random) {
    decoder->SetOutputMemo(memo);
    decoder->SetMaxMemoLines(60000);
    decoder->AcousticStatusMessages = 0;
    for (int base = 0; base < 0x10000; base += 0x2000) {
      TRamModule* ram = new TRamModule(&form);
      ram->SetBaseAddress(std::uint16_t(base));
      ram->SetAddressDecoder(decoder);
    }
    io->SetAddressDecoder(decoder);
    decoder->RegisterMemModule(0xF000, 0x100, io);
    cpu->SetAddressDecoder(decoder);
    form.LoadOwnedComponents();
    for (int a = 0; a < 0x10000; ++a) decoder->SetValue(std::uint16_t(a), std::uint8_t(random()));
    io->Accesses.clear();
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

TEST(MachineClockDispatch, BatchesOfRandomCodeGoAsOneRunAfterAnother) {
  for (unsigned scenario = 0; scenario < 40; ++scenario) {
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
    }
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
