#pragma once
#include <cstdint>
#include <functional>
#include <memory>

class TIntervalTimer;

// What makes a timer tick in wall-clock time; the GUI installs one that runs on its event loop.
class IIntervalTimerEngine {
 public:
  virtual ~IIntervalTimerEngine() = default;
  // Told every change; a disabled timer or an interval of 0 must not tick. A change restarts
  // the period.
  virtual void Configure(std::uint32_t interval, bool enabled) = 0;
};

using TIntervalTimerFactory = std::function<std::unique_ptr<IIntervalTimerEngine>(TIntervalTimer&)>;
// Returns the previous factory. Timers made while none is installed never tick by themselves.
TIntervalTimerFactory SetIntervalTimerFactory(TIntervalTimerFactory factory);

// A window timer as the class library has it: Interval in milliseconds, Enabled, OnTimer.
class TIntervalTimer {
 public:
  TIntervalTimer();
  ~TIntervalTimer();
  TIntervalTimer(const TIntervalTimer&) = delete;
  TIntervalTimer& operator=(const TIntervalTimer&) = delete;

  std::uint32_t GetInterval() const { return FInterval; }
  void SetInterval(std::uint32_t interval);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool enabled);

  std::function<void()> OnTimer;
  // One tick; the engine calls it, tests may call it by hand. Does nothing while disabled.
  void Fire() {
    if (FEnabled && OnTimer) OnTimer();
  }

 private:
  void Configure();

  std::uint32_t FInterval = 1000;
  bool FEnabled = true;
  std::unique_ptr<IIntervalTimerEngine> FEngine;
};
