// Emulated E cycles per host second, stepped as the run loop steps the machine (TMachineClock:
// batches of steps, cycle counter, breakpoint test).
//   cpu_bench [steps]                       processor, decoder, RAM and ROM
//   cpu_bench --machine [--per-step] [steps]  the whole lab computer, PIA, PTM and ACIA
//                                             clocked too, lazily or after every step
//   cpu_bench --devices [steps]               the whole lab computer running the program that
//                                             keeps the devices busy, as app_bench's device
//                                             workload without the windows
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "LabComputer.h"
#include "MachineClock.h"
#include "MixedWorkload.h"

namespace {

// The run loop's steps per idle call.
constexpr long StepsPerBatch = 100;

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
  const bool devices = argc > 1 && std::strcmp(argv[1], "--devices") == 0;
  const bool machine = devices || (argc > 1 && std::strcmp(argv[1], "--machine") == 0);
  if (machine) --argc, ++argv;
  const bool perStep = argc > 1 && std::strcmp(argv[1], "--per-step") == 0;
  if (perStep) --argc, ++argv;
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
  LoadDeviceWorkload(*decoder);
  cpu->SetRegPC(devices ? DeviceWorkloadStart : MixedWorkloadStart);

  const auto clocked = lab.ClockedModules();
  // Stepped as the run loop steps it: batches of its steps per idle call.
  TMachineClock clock(*decoder,
                      machine ? std::vector<TMemoryModule*>(clocked.begin(), clocked.end())
                              : std::vector<TMemoryModule*>{cpu},
                      cpu->RegPC);
  if (perStep) clock.SetLazy(false);
  std::uint16_t counter = 0;
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    std::uint64_t total = 0;
    long done = 0;
    const auto start = std::chrono::steady_clock::now();
    while (done < steps) {
      const TMachineClock::TBatch batch =
          clock.RunSteps(int(std::min<long>(StepsPerBatch, steps - done)));
      done += batch.Steps;
      counter = std::uint16_t(counter + batch.Cycles);
      total += batch.Cycles;
      if (batch.Breakpoint) break;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = double(total) / seconds;
    if (rate > best) best = rate;
    std::printf(
        "round %d: %ld steps, %llu E cycles in %.3f s: %.1f million E cycles/s (%.1f "
        "cycles/step)\n",
        round + 1, done, static_cast<unsigned long long>(total), seconds, rate / 1e6,
        double(total) / double(done));
  }
  std::printf(
      "best: %.1f million E cycles per second (%s); cycle counter $%04X, %d status "
      "messages\n",
      best / 1e6,
      devices   ? "whole machine, device workload"
      : machine ? "whole machine, target 200"
                : "processor and memory, target 400",
      unsigned(counter), memo->Lines);
  // The device workload sets timer 1 up anew.
  const bool timerCounted = !machine || devices || CheckTimer1Counted(*lab.MC6840Module);
  return memo->Lines == 0 && timerCounted ? 0 : 1;
}
