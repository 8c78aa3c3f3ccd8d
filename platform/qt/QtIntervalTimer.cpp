#include "QtIntervalTimer.h"

#include <QTimer>
#include <algorithm>
#include <climits>

#include "IntervalTimer.h"

namespace {
class TQtIntervalTimerEngine : public IIntervalTimerEngine {
 public:
  explicit TQtIntervalTimerEngine(TIntervalTimer& owner) {
    QObject::connect(&FTimer, &QTimer::timeout, [&owner] { owner.Fire(); });
  }
  void Configure(std::uint32_t interval, bool enabled) override {
    // QTimer with 0 would fire on every pass of the event loop; the class library's stops.
    if (enabled && interval != 0)
      FTimer.start(int(std::min<std::uint32_t>(interval, INT_MAX)));
    else
      FTimer.stop();
  }

 private:
  QTimer FTimer;
};
}  // namespace

void InstallQtIntervalTimers() {
  SetIntervalTimerFactory([](TIntervalTimer& owner) -> std::unique_ptr<IIntervalTimerEngine> {
    return std::make_unique<TQtIntervalTimerEngine>(owner);
  });
}
