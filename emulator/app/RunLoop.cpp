#include "RunLoop.h"

#include <utility>

#include "AddrDecoder.h"
#include "MemoryModule.h"

TRunLoop::TRunLoop(TAddressDecoder& decoder, std::vector<TMemoryModule*> clockedModules,
                   const std::uint16_t& programCounter)
    : FDecoder(decoder),
      FProgramCounter(programCounter),
      FClock(decoder, std::move(clockedModules), programCounter) {}

bool TRunLoop::ApplicationIdle() {
  if (!FRunning) return true;
  const TMachineClock::TBatch batch = FClock.RunSteps(StepsPerIdle);
  // The panel shows the counter once per call; nothing can look at it in between. The
  // 16-bit sum of the steps' cycles is the counter's wrapped advance.
  FTotalCycles += batch.Cycles;
  SetCycleCounter(std::uint16_t(FCycleCounter + batch.Cycles));
  if (batch.Breakpoint) {
    TestBreakpoint();
    return true;
  }
  return false;
}

bool TRunLoop::TestBreakpoint() {
  if (!FDecoder.GetBreakpoint(FProgramCounter)) return false;
  FDecoder.ShowMessage("Breakpoint bei Adresse ($" + Hex4(FProgramCounter) +
                       ") erreicht: System wird angehalten;");
  SetRunning(false);
  return true;
}

void TRunLoop::ResetSystem() {
  for (TMemoryModule* module : FClock.GetClockedModules()) module->Reset();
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
