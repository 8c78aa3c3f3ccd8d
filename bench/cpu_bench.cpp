// Emulated E cycles per host second, stepped as the run loop steps the machine: Run through
// the device interface, cycle counter, breakpoint test.
//   cpu_bench [steps]            processor, decoder, RAM and ROM
//   cpu_bench --machine [steps]  the whole lab computer, PIA, PTM and ACIA clocked too
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <cstring>

#include "LabComputer.h"
#include "MixedWorkload.h"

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
  const bool machine = argc > 1 && std::strcmp(argv[1], "--machine") == 0;
  if (machine) --argc, ++argv;
  const long steps = argc > 1 ? std::atol(argv[1]) : 200000000L;
  TComponent form(nullptr);
  TLabComputer lab(&form, "");
  auto* memo = new TCountingMemo(&form);
  TAddressDecoder* decoder = lab.AddressDecoder;
  TMC6809Module* cpu = lab.MC6809Module;
  decoder->SetOutputMemo(memo);
  decoder->AcousticStatusMessages = 0;
  form.LoadOwnedComponents();
  LoadMixedWorkload(*decoder);
  cpu->SetRegPC(MixedWorkloadStart);

  const auto clocked = lab.ClockedModules();
  const std::size_t devices = machine ? clocked.size() : 1;
  std::uint16_t counter = 0;
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    std::uint64_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < steps; ++i) {
      // The run loop sees the devices through their base class.
      std::uint8_t cycles = clocked[0]->Run(0);
      for (std::size_t d = 1; d < devices; ++d) cycles = clocked[d]->Run(cycles);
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
      "best: %.1f million E cycles per second (%s); cycle counter $%04X, %d status "
      "messages\n",
      best / 1e6, machine ? "whole machine, target 200" : "processor and memory, target 400", unsigned(counter), memo->Lines);
  return memo->Lines == 0 ? 0 : 1;
}
