#include "RunLoop.h"

#include <utility>

#include "AddrDecoder.h"

TRunLoop::TRunLoop(TAddressDecoder& decoder, std::vector<TMemoryModule*> clockedModules,
                   const std::uint16_t& programCounter)
    : FDecoder(decoder),
      FClockedModules(std::move(clockedModules)),
      FProgramCounter(programCounter) {}

bool TRunLoop::ApplicationIdle() {
  if (!FRunning) return true;
  std::uint8_t cycles = 0;
  // The panel shows the counter once per call; nothing can look at it in between.
  std::uint16_t counter = FCycleCounter;
  // No device changes the list while it runs: held in locals, it is not read again after
  // every virtual call.
  TMemoryModule* const* const first = FClockedModules.data();
  TMemoryModule* const* const last = first + FClockedModules.size();
  for (int step = 0; step < StepsPerIdle; ++step) {
    for (TMemoryModule* const* module = first; module != last; ++module)
      cycles = (*module)->Run(cycles);
    counter = std::uint16_t(counter + cycles);
    if (FDecoder.GetBreakpoint(FProgramCounter)) {
      EndCall(counter);
      TestBreakpoint();
      return true;
    }
  }
  EndCall(counter);
  return false;
}

void TRunLoop::EndCall(std::uint16_t counter) {
  // One call runs at most 100 x 255 cycles, so the wrapped difference is exact.
  FTotalCycles += std::uint16_t(counter - FCycleCounter);
  SetCycleCounter(counter);
}

bool TRunLoop::TestBreakpoint() {
  if (!FDecoder.GetBreakpoint(FProgramCounter)) return false;
  FDecoder.ShowMessage("Breakpoint bei Adresse ($" + Hex4(FProgramCounter) +
                       ") erreicht: System wird angehalten;");
  SetRunning(false);
  return true;
}

void TRunLoop::ResetSystem() {
  for (TMemoryModule* module : FClockedModules) module->Reset();
  if (OnReleaseBreak) OnReleaseBreak();
  TestBreakpoint();
  SetCycleCounter(0);
}

void TRunLoop::SetRunning(bool running) {
  FRunning = running;
  if (OnRunningChanged) OnRunningChanged(running);
}

void TRunLoop::SetCycleCounter(std::uint16_t value) {
  if (value == FCycleCounter) return;
  FCycleCounter = value;
  if (OnCycleCounterChanged) OnCycleCounterChanged(value);
}
