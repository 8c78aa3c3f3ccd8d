#include "SignalTrace.h"

// The ring is left unfilled: only the slots from the oldest run to the current one are ever
// read, and each is written before it joins them. Zeroing a megabyte per trace would touch
// every page of it in each device made, which a machine with a few traces made many times
// over pays for in the kernel.
TSignalTrace::TSignalTrace()
    : FWords(std::make_unique_for_overwrite<std::uint16_t[]>(RingSize)),
      FDurations(std::make_unique_for_overwrite<std::uint32_t[]>(RingSize)) {
  FWords[0] = 0;
  FDurations[0] = 0;
}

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
