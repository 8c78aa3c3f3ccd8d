#pragma once
#include <cstdint>

#include "MachineClock.h"
#include "MemoryModule.h"

// A device that a TMachineClock can run lazily. It says for how many E cycles it stays quiet,
// and catches up over any stretch of cycles in one call. Without a clock, or stepped per step,
// it runs through Run alone and CatchUp does nothing.
//
// What the device must keep: every bus access, every input from outside and every look at
// its state calls CatchUp first (a look at what only its events change may call
// CatchUpToEvent); every change that may bring its next event nearer calls Wake.
class TClockedModule : public TMemoryModule {
 public:
  using TMemoryModule::TMemoryModule;
  ~TClockedModule() override;

  // Up to the clock's time: what running it after every step would have done by now.
  void CatchUp() {
    if (FClock && FSyncedTo != FClock->FNow) CatchUpToClock();
  }

 protected:
  // For a look at what only events change: up to the clock's time when an event lies before
  // it; short of the next one the device stays behind.
  void CatchUpToEvent() {
    if (FClock && FClock->FNow >= FDue) CatchUpToClock();
  }
  // Advances by `cycles` E cycles at once, exactly as Runs over the same cycles, one per
  // step, would: the clock calls it only over quiet cycles, or over quiet cycles followed by
  // the step that reaches the next event.
  virtual void RunSpan(std::uint64_t cycles) = 0;
  // Asked right after RunSpan, from the state it left (a device may keep what RunSpan found):
  // how many cycles may pass quietly, so that nothing the device shows or sends changes until
  // catching up later. The step that reaches this count runs the device
  // right after it; 0 = after the current step.
  virtual std::uint64_t GetQuietCycles() const = 0;
  // Over fewer cycles than it said were quiet: what RunSpan does, with the next event where it
  // was. Where a device has less to do then, it says so here.
  virtual void SkipSpan(std::uint64_t cycles) { RunSpan(cycles); }
  // Something changed that may bring the next event nearer: run after the current step.
  void Wake() {
    if (!FClock) return;
    FDue = FSyncedTo;
    FClock->LowerNextDue(FDue);
  }
  // Before a change from outside: up to date, and the change looked at after the current step.
  void Touch() {
    CatchUp();
    Wake();
  }

 private:
  friend class TMachineClock;
  void CatchUpToClock();
  // Runs the stretch up to the clock's time and asks when the next event is due. Inline: the
  // clock runs a due device through it after every step that reaches an event.
  void RunTo(std::uint64_t now);

  TMachineClock* FClock = nullptr;
  std::uint64_t FSyncedTo = 0;
  // The clock's time at which the device must run next.
  std::uint64_t FDue = 0;
};

inline void TClockedModule::RunTo(std::uint64_t now) {
  const std::uint64_t cycles = now - FSyncedTo;
  // Calls from inside the stretch (the device's own setters) find it up to date already.
  FSyncedTo = now;
  // Short of the next event nothing happens but counting, and the event stays where it was.
  if (now < FDue) {
    SkipSpan(cycles);
    return;
  }
  RunSpan(cycles);
  const std::uint64_t quiet = GetQuietCycles();
  FDue = quiet >= TMachineClock::Never - now ? TMachineClock::Never : now + quiet;
}
