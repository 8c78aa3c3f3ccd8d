/*
 * Steps the machine. The first listed module is the processor, and every TClockedModule among the
 * rest is attached to run lazily. RunSteps picks its loop by three things: whether any device must
 * run every step, whether the processor is an MC6809, and whether breakpoints are set. After the
 * loop it brings every lazy device up to FNow. The clock writes each lazy device's FDue and
 * FSyncedTo and reads them to decide who runs, while FNextDue holds the earliest FDue so a step
 * calls CatchUpDue only once that time is reached.
 */
#include "MachineClock.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "AddrDecoder.h"
#include "ClockedModule.h"
#include "MC6809Mod.h"

TMachineClock::TMachineClock(TAddressDecoder& decoder, std::vector<TMemoryModule*> clockedModules,
                             const std::uint16_t& programCounter)
    : FDecoder(decoder), FProgramCounter(programCounter), FModules(std::move(clockedModules)) {
  // An empty list leaves FProcessor null, and RunSteps then runs no step.
  if (!FModules.empty()) FProcessor = FModules.front();
  FProcessorIsMC6809 = dynamic_cast<TMC6809Module*>(FProcessor);
  // Lazy stays null until SetLazy below attaches the device.
  for (std::size_t i = 1; i < FModules.size(); ++i) FDevices.push_back({FModules[i], nullptr});
  SetLazy(true);
}

// Detaching catches each lazy device up to FNow before it lets go of the clock.
TMachineClock::~TMachineClock() { SetLazy(false); }

void TMachineClock::SetLazy(bool lazy) {
  for (TDevice& d : FDevices) {
    auto* clocked = dynamic_cast<TClockedModule*>(d.Module);
    if (!clocked) continue;
    if (lazy && !d.Lazy) {
      Attach(*clocked);
      d.Lazy = clocked;
    } else if (!lazy && d.Lazy) {
      Detach(*clocked);
      d.Lazy = nullptr;
    }
  }
  // A module that is not a TClockedModule never gets Lazy set, so any such device sends every step
  // through StepEachDevice even in lazy mode.
  FStepEach =
      std::any_of(FDevices.begin(), FDevices.end(), [](const TDevice& d) { return !d.Lazy; });
  UpdateNextDue();
}

void TMachineClock::Attach(TClockedModule& device) {
  device.FClock = this;
  device.FSyncedTo = FNow;
  // Its quiet cycles are not known yet: it runs after the next step and says.
  device.FDue = FNow;
}

void TMachineClock::Detach(TClockedModule& device) {
  // Brought to now first, so that from here on it runs each step's cycles from where the clock
  // left it.
  device.CatchUp();
  device.FClock = nullptr;
}

void TMachineClock::Forget(TClockedModule& device) {
  device.FClock = nullptr;
  for (TDevice& d : FDevices)
    if (d.Lazy == &device) {
      d.Lazy = nullptr;
      d.Module = nullptr;
    }
  // The entries cleared above are dropped in one pass.
  FDevices.erase(
      std::remove_if(FDevices.begin(), FDevices.end(), [](const TDevice& d) { return !d.Module; }),
      FDevices.end());
  std::erase(FModules, static_cast<TMemoryModule*>(&device));
  UpdateNextDue();
}

TMachineClock::TBatch TMachineClock::RunSteps(int steps) {
  TBatch batch;
  const bool memWindowsOpen = !FDecoder.GetMemWindows().empty();
  // Only a change from closed to open wakes the devices; windows still open in the next batch wake
  // nothing.
  if (std::exchange(FMemWindowsOpen, memWindowsOpen) != memWindowsOpen && memWindowsOpen) WakeAll();
  if (FProcessor && steps > 0) {
    if (FStepEach)
      batch = RunSteps<TStepping::EachDevice>(*FProcessor, steps);
    else if (FProcessorIsMC6809 && !FDevices.empty())
      batch = RunSteps<TStepping::Lazily>(static_cast<TMC6809Module&>(*FProcessor), steps);
    else if (FProcessorIsMC6809)
      batch = RunSteps<TStepping::ProcessorOnly>(static_cast<TMC6809Module&>(*FProcessor), steps);
    else if (!FDevices.empty())
      batch = RunSteps<TStepping::Lazily>(*FProcessor, steps);
    else
      batch = RunSteps<TStepping::ProcessorOnly>(*FProcessor, steps);
  }
  CatchUpAll();
  return batch;
}

template <TMachineClock::TStepping Stepping, class TProcessor>
TMachineClock::TBatch TMachineClock::RunSteps(TProcessor& processor, int steps) {
  return FDecoder.HasBreakpoints() ? RunSteps<Stepping, true>(processor, steps)
                                   : RunSteps<Stepping, false>(processor, steps);
}

template <TMachineClock::TStepping Stepping, bool Breakpoints, class TProcessor>
TMachineClock::TBatch TMachineClock::RunSteps(TProcessor& processor, int steps) {
  TStepEnd<Stepping> end{this, steps};
  if constexpr (!Breakpoints && Stepping != TStepping::EachDevice &&
                std::is_same_v<TProcessor, TMC6809Module>) {
    end = processor.RunThreaded(end);
  } else {
    // Kept at hand: the decoder's tables and the PC's place stay where they are.
    const TBusTables tables = FDecoder.GetTables();
    const std::uint16_t& programCounter = FProgramCounter;
    // Each step hands the processor what the last device returned; it ignores it.
    std::uint8_t cycles = 0;
    do {
      if constexpr (Stepping == TStepping::EachDevice)
        cycles = StepEachDevice(cycles);
      else
        cycles = processor.Run(cycles);
      end.Count(cycles);
      // Tested after Count, so the step that lands on a breakpoint is counted in Steps and Cycles.
      if (Breakpoints && TAddressDecoder::GetBreakpoint(tables, programCounter)) [[unlikely]] {
        end.Batch.Breakpoint = true;
        break;
      }
    } while (end.More());
  }
  // Nobody looked at the time in between.
  if constexpr (Stepping == TStepping::ProcessorOnly) FNow += end.Batch.Cycles;
  return end.Batch;
}

std::uint8_t TMachineClock::StepEachDevice(std::uint8_t cycles) {
  cycles = FProcessor->Run(cycles);
  FStepStart = FNow;
  // FNow moves before the devices run, so a lazy device's RunTo ends at this step's end.
  FNow += cycles;
  // Each per-step device gets the cycles the one before it returned. After the loop FRunning
  // equals the device count, which CatchUpTime treats as no device running.
  for (FRunning = 0; FRunning < FDevices.size(); ++FRunning) {
    const TDevice& d = FDevices[FRunning];
    if (!d.Lazy)
      cycles = d.Module->Run(cycles);
    else if (FNow >= d.Lazy->FDue)
      RunDevice(*d.Lazy);
  }
  return cycles;
}

void TMachineClock::CatchUpDue(std::uint8_t cycles) {
  // For example, FNow 104 after a 4-cycle step gives FStepStart 100: the time a later-listed
  // device is caught up to when an earlier one reaches it.
  FStepStart = FNow - cycles;
  // FRunning is looked at only while a device runs.
  for (std::size_t i = 0; i < FDevices.size(); ++i) {
    // Dereferenced without a check: this is called only from the Lazily loop, chosen only when
    // every device has Lazy set.
    TClockedModule& device = *FDevices[i].Lazy;
    if (FNow < device.FDue) continue;
    FRunning = i;
    RunDevice(device);
  }
  FRunning = std::numeric_limits<std::size_t>::max();
  UpdateNextDue();
}

bool TMachineClock::RunsLaterInStep(const TClockedModule& device) const {
  for (std::size_t i = FRunning + 1; i < FDevices.size(); ++i)
    if (FDevices[i].Lazy == &device) return true;
  return false;
}

void TMachineClock::CatchUpAll() {
  for (const TDevice& d : FDevices)
    if (d.Lazy && d.Lazy->FSyncedTo != FNow) RunDevice(*d.Lazy);
  UpdateNextDue();
}

void TMachineClock::RunDevice(TClockedModule& device) { device.RunTo(FNow); }

void TMachineClock::WakeAll() {
  for (const TDevice& d : FDevices)
    if (d.Lazy) d.Lazy->Wake();
}

void TMachineClock::UpdateNextDue() {
  // With no lazy device FNextDue stays Never, so Count never calls CatchUpDue.
  FNextDue = Never;
  for (const TDevice& d : FDevices)
    if (d.Lazy) FNextDue = std::min(FNextDue, d.Lazy->FDue);
}
