#include "SignalTrace.h"

#include <algorithm>

namespace {
constexpr std::size_t kFirstRuns = 1024;
}  // namespace

// The ring's storage grows with the runs it holds: a full megabyte per trace from the start
// would be paid for in the kernel by every device made, and most traces hold a few runs.
TSignalTrace::TSignalTrace() : FWords(kFirstRuns), FDurations(kFirstRuns) {}

void TSignalTrace::NewRun(std::uint32_t count) {
  FCurrent = (FCurrent + 1) % RingSize;
  if (FCurrent == FWords.size()) {
    const std::size_t size = std::min<std::size_t>(RingSize, 2 * FWords.size());
    FWords.resize(size);
    FDurations.resize(size);
  }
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
