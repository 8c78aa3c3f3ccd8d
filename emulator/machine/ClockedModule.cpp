#include "ClockedModule.h"

TClockedModule::~TClockedModule() {
  if (FClock) FClock->Forget(*this);
}

void TClockedModule::CatchUpToClock() {
  const std::uint64_t now = FClock->CatchUpTime(*this);
  if (now == FSyncedTo) return;
  RunTo(now);
  FClock->LowerNextDue(FDue);
}

void TClockedModule::RunTo(std::uint64_t now) {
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
