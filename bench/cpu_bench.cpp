// Emulated E cycles per host second of processor, decoder, RAM and ROM, stepped as the run
// loop steps them: Run through the device interface, cycle counter, breakpoint test.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "AddrDecoder.h"
#include "MC6809Mod.h"
#include "MixedWorkload.h"
#include "RamMod.h"
#include "RomMod.h"

namespace {

// Counts status messages: a correct workload produces none.
class TCountingMemo : public TMessageMemo {
 public:
  using TMessageMemo::TMessageMemo;
  int Lines = 0;
  int GetLineCount() const override { return 0; }
  void DeleteLine(int) override {}
  void AppendLine(const std::string&) override { ++Lines; }
};

}  // namespace

int main(int argc, char** argv) {
  const long steps = argc > 1 ? std::atol(argv[1]) : 200000000L;
  TComponent form(nullptr);
  auto* decoder = new TAddressDecoder(&form);
  auto* ram = new TRamModule(&form);
  auto* rom = new TRomModule(&form);
  auto* cpu = new TMC6809Module(&form);
  auto* memo = new TCountingMemo(&form);
  decoder->SetOutputMemo(memo);
  for (TMemoryModule* m : {static_cast<TMemoryModule*>(ram), static_cast<TMemoryModule*>(rom),
                           static_cast<TMemoryModule*>(cpu)})
    m->SetAddressDecoder(decoder);
  decoder->AcousticStatusMessages = 0;
  form.LoadOwnedComponents();
  LoadMixedWorkload(*decoder);
  cpu->SetRegPC(MixedWorkloadStart);

  TMemoryModule* device = cpu;  // the run loop sees the devices through their base class
  std::uint16_t counter = 0;
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    std::uint64_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < steps; ++i) {
      const std::uint8_t cycles = device->Run(0);
      counter = std::uint16_t(counter + cycles);
      total += cycles;
      if (decoder->GetBreakpoint(cpu->RegPC)) break;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = double(total) / seconds;
    if (rate > best) best = rate;
    std::printf(
        "round %d: %ld steps, %llu E cycles in %.3f s: %.1f million E cycles/s (%.1f "
        "cycles/step)\n",
        round + 1, steps, static_cast<unsigned long long>(total), seconds, rate / 1e6,
        double(total) / double(steps));
  }
  std::printf(
      "best: %.1f million E cycles per second (target 400); cycle counter $%04X, %d status "
      "messages\n",
      best / 1e6, unsigned(counter), memo->Lines);
  return memo->Lines == 0 ? 0 : 1;
}
