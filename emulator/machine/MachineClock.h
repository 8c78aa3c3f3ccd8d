#pragma once
#include <cstdint>
#include <limits>
#include <vector>

class TAddressDecoder;
class TClockedModule;
class TMC6809Module;
class TMemoryModule;

// The machine's time in E cycles and the one way it is stepped: the processor's instruction
// or interrupt entry, then every clocked device in list order, then the breakpoint test at
// the PC. The run loop and the speed measurements both step through RunSteps.
//
// Lazily (the default) a device that can say how long it stays quiet (a TClockedModule) is
// not run after every step: it is brought up to date after the step that reaches its next
// event, when the bus or an input reaches it, and at the end of every batch, with the same
// results, messages and notifications, in the same order, as running it after every step.
// Per step (SetLazy(false)) every device runs every step's cycles: the reference.
class TMachineClock {
 public:
  static constexpr std::uint64_t Never = std::numeric_limits<std::uint64_t>::max();

  // The processor first, then the devices in the order they run; `programCounter` is the
  // processor's PC field, tested after every step.
  TMachineClock(TAddressDecoder& decoder, std::vector<TMemoryModule*> clockedModules,
                const std::uint16_t& programCounter);
  // Brings the devices up to date and lets them go.
  ~TMachineClock();
  TMachineClock(const TMachineClock&) = delete;
  TMachineClock& operator=(const TMachineClock&) = delete;

  void SetLazy(bool lazy);

  struct TBatch {
    int Steps = 0;
    // The sum of the cycles each step passed on; at most 255 per step.
    std::uint32_t Cycles = 0;
    // The last step left the PC on a breakpoint.
    bool Breakpoint = false;
  };
  // Up to `steps` steps, stopping after one that leaves the PC on a breakpoint. Every device
  // is up to date when it returns. A memory window opened since the last batch has every device
  // run after the first step: one may have left out what only such a window hears of.
  TBatch RunSteps(int steps);

  // E cycles stepped since construction. Within a step, the time at its start: a bus access
  // inside an instruction sees the devices as the previous step left them.
  std::uint64_t GetNow() const { return FNow; }
  // Every lazily run device up to now.
  void CatchUpAll();

  const std::vector<TMemoryModule*>& GetClockedModules() const { return FModules; }

 private:
  friend class TClockedModule;

  struct TDevice {
    TMemoryModule* Module;
    // Set while the device runs lazily.
    TClockedModule* Lazy;
  };

  enum class TStepping { ProcessorOnly, Lazily, EachDevice };
  // The clock's part of a step after the processor's: Count takes the step's cycles, More
  // tells whether the batch goes on. The MC6809's threaded batch calls both as one.
  template <TStepping Stepping>
  struct TStepEnd {
    TMachineClock* Clock;
    int Limit;
    TBatch Batch{};
    [[gnu::always_inline]] void Count(std::uint8_t cycles) {
      if constexpr (Stepping == TStepping::Lazily) {
        Clock->FNow += cycles;
        // A bus access inside the step may have brought a device's event nearer.
        if (Clock->FNow >= Clock->FNextDue) [[unlikely]]
          Clock->CatchUpDue(cycles);
      }
      ++Batch.Steps;
      Batch.Cycles += cycles;
    }
    bool More() const { return Batch.Steps < Limit; }
    [[gnu::always_inline]] bool operator()(std::uint8_t cycles) {
      Count(cycles);
      return More();
    }
  };
  // With no breakpoint set the PC needs no test, and the MC6809 runs the batch in its own
  // threaded loop; otherwise its inlined step runs in the clock's loop.
  template <TStepping Stepping, class TProcessor>
  TBatch RunSteps(TProcessor& processor, int steps);
  template <TStepping Stepping, bool Breakpoints, class TProcessor>
  [[gnu::noinline]] TBatch RunSteps(TProcessor& processor, int steps);
  std::uint8_t StepEachDevice(std::uint8_t cycles);
  // After a step of `cycles`.
  void CatchUpDue(std::uint8_t cycles);
  // Where a device reached from outside its own run is brought to: to now, or, while the
  // devices before it run after a step, to that step's start.
  std::uint64_t CatchUpTime(const TClockedModule& device) const {
    return FRunning < FDevices.size() && RunsLaterInStep(device) ? FStepStart : FNow;
  }
  // While the devices run after a step: the device has not had it yet.
  bool RunsLaterInStep(const TClockedModule& device) const;
  void RunDevice(TClockedModule& device);
  void UpdateNextDue();
  // A device's next event came nearer.
  void LowerNextDue(std::uint64_t due) {
    if (due < FNextDue) FNextDue = due;
  }
  void Attach(TClockedModule& device);
  void Detach(TClockedModule& device);
  // Every lazily run device runs after the next step.
  void WakeAll();
  // A device that goes away before the clock.
  void Forget(TClockedModule& device);

  TAddressDecoder& FDecoder;
  const std::uint16_t& FProgramCounter;
  std::vector<TMemoryModule*> FModules;
  TMemoryModule* FProcessor = nullptr;
  std::vector<TDevice> FDevices;
  // Devices run after every step; empty when all of them run lazily.
  bool FStepEach = false;
  bool FProcessorIsMC6809 = false;
  bool FMemWindowsOpen = false;
  std::uint64_t FNow = 0;
  // The earliest cycle at which a lazily run device is due; never later than the true one.
  std::uint64_t FNextDue = Never;
  // While the devices run after a step: that step's start and the index of the running one;
  // past the last otherwise.
  std::uint64_t FStepStart = 0;
  std::size_t FRunning = std::numeric_limits<std::size_t>::max();
};
