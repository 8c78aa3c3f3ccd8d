#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "MachineClock.h"

class TAddressDecoder;
class TMemoryModule;

// Drives the clocked devices in idle time: the run state, the wrapping cycle counter and
// the breakpoint stop.
class TRunLoop {
 public:
  static constexpr int StepsPerIdle = 100;

  // `programCounter` is the processor's PC field, read after every step.
  TRunLoop(TAddressDecoder& decoder, std::vector<TMemoryModule*> clockedModules,
           const std::uint16_t& programCounter);

  // One idle call: up to 100 steps; returns the message loop's `done`.
  bool ApplicationIdle();
  // Resets the clocked devices in order, then releases Break, tests the breakpoint at the
  // new PC and clears the counter.
  void ResetSystem();

  bool GetRunning() const { return FRunning; }
  void SetRunning(bool running);
  std::uint16_t GetCycleCounter() const { return FCycleCounter; }
  void SetCycleCounter(std::uint16_t value);
  const std::vector<TMemoryModule*>& GetClockedModules() const {
    return FClock.GetClockedModules();
  }
  // Steps the machine; lazily unless told to step every device after every instruction.
  TMachineClock& GetClock() { return FClock; }
  // E cycles run since construction, not wrapping (for speed measurements).
  std::uint64_t GetTotalCycles() const { return FTotalCycles; }

  // Called by every SetRunning, and by SetCycleCounter when the value changes.
  std::function<void(bool)> OnRunningChanged;
  std::function<void(std::uint16_t)> OnCycleCounterChanged;
  // Sets the PIA's CA1 input high during a reset.
  std::function<void()> OnReleaseBreak;

 private:
  // True when the machine stopped on a breakpoint at the PC.
  bool TestBreakpoint();

  TAddressDecoder& FDecoder;
  const std::uint16_t& FProgramCounter;
  TMachineClock FClock;
  bool FRunning = false;
  std::uint16_t FCycleCounter = 0;
  std::uint64_t FTotalCycles = 0;
};
