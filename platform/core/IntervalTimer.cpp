#include "IntervalTimer.h"

#include <utility>

namespace {
TIntervalTimerFactory& Factory() {
  static TIntervalTimerFactory factory;
  return factory;
}
}  // namespace

TIntervalTimerFactory SetIntervalTimerFactory(TIntervalTimerFactory factory) {
  return std::exchange(Factory(), std::move(factory));
}

TIntervalTimer::TIntervalTimer() {
  if (Factory()) FEngine = Factory()(*this);
  Configure();
}

TIntervalTimer::~TIntervalTimer() = default;

void TIntervalTimer::SetInterval(std::uint32_t interval) {
  if (interval == FInterval) return;
  FInterval = interval;
  Configure();
}

void TIntervalTimer::SetEnabled(bool enabled) {
  if (enabled == FEnabled) return;
  FEnabled = enabled;
  Configure();
}

void TIntervalTimer::Configure() {
  if (FEngine) FEngine->Configure(FInterval, FEnabled);
}
