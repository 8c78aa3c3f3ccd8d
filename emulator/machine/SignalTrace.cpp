#include "SignalTrace.h"

TSignalTrace::TSignalTrace()
    : FWords(std::make_unique<std::uint16_t[]>(RingSize)),
      FDurations(std::make_unique<std::uint32_t[]>(RingSize)) {}

void TSignalTrace::NewRun(std::uint32_t count) {
  FCurrent = (FCurrent + 1) % RingSize;
  // A full ring drops its oldest run to make room.
  if (FCurrent == FOldest) {
    FSavedCycles -= FDurations[FCurrent];
    FOldest = (FOldest + 1) % RingSize;
  }
  FWords[FCurrent] = FValue;
  FDurations[FCurrent] = count;
}

void TSignalTrace::Clear() {
  // Slots past the current run are never read, so only the current one needs emptying.
  FCurrent = FOldest = 0;
  FWords[0] = 0;
  FDurations[0] = 0;
  FSavedCycles = 0;
  ++FSampleSerial;
}
