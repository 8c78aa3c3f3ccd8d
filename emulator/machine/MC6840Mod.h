#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "ClockedModule.h"
#include "IRQLine.h"
#include "MachineViews.h"
#include "PTMControl.h"
#include "SignalTrace.h"
#include "SwitchState.h"
#include "WindowSlot.h"
#include "ZoomState.h"

class TMC6840Module;

// A timer's window as the PTM sees it. The PTM calls the updates whether the window is shown
// or not.
class ITimerWindow : public IDeviceWindow {
 public:
  // Turns the gate switch off, sets the zoom to 1x, stops recording and clears the traces
  // (SetRecording, ClearGraphs). The PTM resets the gate and zoom states itself right after,
  // which then changes nothing.
  virtual void Reset() = 0;
  virtual void UpdateCR(std::uint8_t value) = 0;
  virtual void UpdateLatchMSB(std::uint8_t value) = 0;
  virtual void UpdateLatchLSB(std::uint8_t value) = 0;
  // The whole status byte, bit 7 included.
  virtual void UpdateSR(std::uint8_t status) = 0;
  virtual void UpdateOutput(bool level) = 0;
};

// Makes the three timer windows when the PTM loads; the GUI installs one.
class ITimerWindowFactory {
 public:
  virtual ~ITimerWindowFactory() = default;
  // timer 1, 2 or 3; base is the PTM's first address. Not shown.
  virtual std::unique_ptr<ITimerWindow> CreateTimerWindow(TMC6840Module* module, std::uint8_t timer,
                                                          std::uint16_t base) = 0;
};

// The MC6840 programmable timer: three timers counting E cycles, one status register, one
// interrupt output (source line 1).
//
// A run over any stretch steps the timers exactly, counting down in bulk between events. A
// lazy clock runs it only when a counter MSB changes or a timer times out, or when something
// looks or writes.
class TMC6840Module : public TClockedModule {
 public:
  static constexpr std::uint16_t DefaultBaseAddress = 0xF018, ByteCount = 8;
  explicit TMC6840Module(TComponent* owner);
  ~TMC6840Module() override;

  TMemoryModule* GetIRQDest() const { return FIRQ.GetDest(); }
  void SetIRQDest(TMemoryModule* dest) { FIRQ.SetDest(dest); }
  std::uint16_t GetIRQDestNum() const { return FIRQ.GetDestNum(); }
  void SetIRQDestNum(std::uint16_t input) { FIRQ.SetDestNum(input); }
  // Set before the load step; without one the PTM runs without windows.
  void SetTimerWindowFactory(ITimerWindowFactory* factory) { FWindowFactory = factory; }

  std::uint8_t GetValue(std::uint16_t address, bool peek) override;
  void SetValue(std::uint16_t address, std::uint8_t value) override;
  void Reset() override;
  std::uint8_t Run(std::uint8_t cycles) override {
    RunCycles(cycles, false);
    return cycles;
  }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  // Registers, creates the three timer windows hidden, resets.
  void Loaded() override;

  std::uint8_t GetStartupState() const { return FStartupState; }
  std::uint8_t GetPrescaler() {
    CatchUp();
    return FPrescaler;
  }
  bool GetGate1() const { return FTimer[0].Gate; }
  bool GetGate2() const { return FTimer[1].Gate; }
  bool GetGate3() const { return FTimer[2].Gate; }
  bool GetOutput1() const { return FTimer[0].Output; }
  bool GetOutput2() const { return FTimer[1].Output; }
  bool GetOutput3() const { return FTimer[2].Output; }
  std::uint8_t GetRegCR1() const { return FTimer[0].CR; }
  std::uint8_t GetRegCR2() const { return FTimer[1].CR; }
  std::uint8_t GetRegCR3() const { return FTimer[2].CR; }
  std::uint8_t GetRegStatus() const { return FRegStatus; }
  std::uint8_t GetRegMSBPuffer() const { return FRegMSBPuffer; }
  std::uint8_t GetRegLSBPuffer() const { return FRegLSBPuffer; }
  std::uint8_t GetRegMSBLatch1() const { return FTimer[0].Latch >> 8; }
  std::uint8_t GetRegMSBLatch2() const { return FTimer[1].Latch >> 8; }
  std::uint8_t GetRegMSBLatch3() const { return FTimer[2].Latch >> 8; }
  std::uint8_t GetRegLSBLatch1() const { return FTimer[0].Latch & 0xFF; }
  std::uint8_t GetRegLSBLatch2() const { return FTimer[1].Latch & 0xFF; }
  std::uint8_t GetRegLSBLatch3() const { return FTimer[2].Latch & 0xFF; }
  std::uint8_t GetRegMSBZaehler1() { return Counter(0) >> 8; }
  std::uint8_t GetRegMSBZaehler2() { return Counter(1) >> 8; }
  std::uint8_t GetRegMSBZaehler3() { return Counter(2) >> 8; }
  std::uint8_t GetRegLSBZaehler1() { return Counter(0) & 0xFF; }
  std::uint8_t GetRegLSBZaehler2() { return Counter(1) & 0xFF; }
  std::uint8_t GetRegLSBZaehler3() { return Counter(2) & 0xFF; }
  bool GetTimedOut1() const { return FTimer[0].TimedOut; }
  bool GetTimedOut2() const { return FTimer[1].TimedOut; }
  bool GetTimedOut3() const { return FTimer[2].TimedOut; }
  bool GetStatusRead1() const { return FTimer[0].StatusRead; }
  bool GetStatusRead2() const { return FTimer[1].StatusRead; }
  bool GetStatusRead3() const { return FTimer[2].StatusRead; }

  // Each stores, then reports what a memory window reads and updates the timer's window.
  void SetRegCR1(std::uint8_t value) { SetRegCR(0, value); }
  void SetRegCR2(std::uint8_t value) { SetRegCR(1, value); }
  void SetRegCR3(std::uint8_t value) { SetRegCR(2, value); }
  // Also sends the interrupt level, on every call.
  void SetRegStatus(std::uint8_t value);
  void SetRegMSBPuffer(std::uint8_t value) { FRegMSBPuffer = value; }
  void SetRegLSBPuffer(std::uint8_t value);
  void SetRegMSBLatch1(std::uint8_t value) { SetRegMSBLatch(0, value); }
  void SetRegMSBLatch2(std::uint8_t value) { SetRegMSBLatch(1, value); }
  void SetRegMSBLatch3(std::uint8_t value) { SetRegMSBLatch(2, value); }
  void SetRegLSBLatch1(std::uint8_t value) { SetRegLSBLatch(0, value); }
  void SetRegLSBLatch2(std::uint8_t value) { SetRegLSBLatch(1, value); }
  void SetRegLSBLatch3(std::uint8_t value) { SetRegLSBLatch(2, value); }
  void SetRegMSBZaehler1(std::uint8_t value) { SetRegMSBZaehler(0, value); }
  void SetRegMSBZaehler2(std::uint8_t value) { SetRegMSBZaehler(1, value); }
  void SetRegMSBZaehler3(std::uint8_t value) { SetRegMSBZaehler(2, value); }
  // The counter LSB is not bus-readable: nothing is reported.
  void SetRegLSBZaehler1(std::uint8_t value) { SetRegLSBZaehler(0, value); }
  void SetRegLSBZaehler2(std::uint8_t value) { SetRegLSBZaehler(1, value); }
  void SetRegLSBZaehler3(std::uint8_t value) { SetRegLSBZaehler(2, value); }
  void SetOutput1(bool level) { SetOutput(0, level); }
  void SetOutput2(bool level) { SetOutput(1, level); }
  void SetOutput3(bool level) { SetOutput(2, level); }

  void CounterInitialization1() { CounterInitialization(0); }
  void CounterInitialization2() { CounterInitialization(1); }
  void CounterInitialization3() { CounterInitialization(2); }
  // Time-out: counter from the latches, the flag by the mode.
  void CounterRecycling1() { CounterRecycling(0); }
  void CounterRecycling2() { CounterRecycling(1); }
  void CounterRecycling3() { CounterRecycling(2); }

  // The gate inputs, through the states the windows' gate switches show; only a change of
  // level counts.
  void SetGate1(bool level) { FTimer[0].GateSwitch.SetChecked(level); }
  void SetGate2(bool level) { FTimer[1].GateSwitch.SetChecked(level); }
  void SetGate3(bool level) { FTimer[2].GateSwitch.SetChecked(level); }
  // Of timer 1, 2 or 3.
  TSwitchState& GetGateSwitch(std::uint8_t timer) { return TimerOf(timer).GateSwitch; }
  // The scale its window draws the traces at.
  TZoomState& GetZoom(std::uint8_t timer) { return TimerOf(timer).Zoom; }

  // The two traces of timer 1, 2 or 3 that its window draws: the output level and the
  // timer's interrupt flag, one sample per counted E cycle while recording.
  const TSignalTrace& GetOutFloatingGraph(std::uint8_t timer) const {
    return TimerOf(timer).OutGraph;
  }
  const TSignalTrace& GetIntFloatingGraph(std::uint8_t timer) const {
    return TimerOf(timer).IntGraph;
  }
  bool GetRecording(std::uint8_t timer) const { return TimerOf(timer).OutGraph.GetEnabled(); }
  // On: both traces are emptied and take samples from the next counted cycle. Off: the
  // history stays. Off after construction.
  void SetRecording(std::uint8_t timer, bool on);
  void ClearGraphs(std::uint8_t timer);

  // A given menu item is remembered and checked; hiding unchecks and forgets it.
  void ShowTimer1Wnd(IMenuItem* menuItem) { FTimer[0].Wnd.Show(menuItem); }
  void ShowTimer2Wnd(IMenuItem* menuItem) { FTimer[1].Wnd.Show(menuItem); }
  void ShowTimer3Wnd(IMenuItem* menuItem) { FTimer[2].Wnd.Show(menuItem); }
  void HideTimer1Wnd() { FTimer[0].Wnd.Hide(); }
  void HideTimer2Wnd() { FTimer[1].Wnd.Hide(); }
  void HideTimer3Wnd() { FTimer[2].Wnd.Hide(); }
  ITimerWindow* GetTimer1Wnd() const { return FTimer[0].Wnd.Get(); }
  ITimerWindow* GetTimer2Wnd() const { return FTimer[1].Wnd.Get(); }
  ITimerWindow* GetTimer3Wnd() const { return FTimer[2].Wnd.Get(); }
  IWindowSlot& GetTimer1WndSlot() { return FTimer[0].Wnd; }
  IWindowSlot& GetTimer2WndSlot() { return FTimer[1].Wnd; }
  IWindowSlot& GetTimer3WndSlot() { return FTimer[2].Wnd; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Within one stretch the quiet cycles only count down, so a stretch of cycles run at once is
  // the same as the same cycles in steps.
  void RunSpan(std::uint64_t cycles) override { RunCycles(std::uint32_t(cycles), false); }
  // Short of the next event every timer only counts down: no step needs looking at.
  void SkipSpan(std::uint64_t cycles) override { RunCycles(std::uint32_t(cycles), true); }
  std::uint64_t GetQuietCycles() const override;

 private:
  struct TTimer {
    std::uint8_t CR = 0;
    std::uint16_t Latch = 0;
    std::uint16_t Counter = 0;
    bool Gate = false;
    bool Output = false;
    bool TimedOut = false;
    bool StatusRead = false;
    TSignalTrace OutGraph;
    TSignalTrace IntGraph;
    // The input; Gate is the level the counting has seen.
    TSwitchState GateSwitch;
    TZoomState Zoom;
    TWindowSlot<ITimerWindow> Wnd;
  };

  // timer is 1, 2 or 3.
  TTimer& TimerOf(std::uint8_t timer) { return FTimer[timer - 1]; }
  const TTimer& TimerOf(std::uint8_t timer) const { return FTimer[timer - 1]; }
  std::uint16_t Counter(int i) {
    CatchUp();
    return FTimer[i].Counter;
  }

  void SetRegCR(int i, std::uint8_t value);
  void SetRegMSBLatch(int i, std::uint8_t value);
  void SetRegLSBLatch(int i, std::uint8_t value);
  void SetRegMSBZaehler(int i, std::uint8_t value);
  void SetRegLSBZaehler(int i, std::uint8_t value);
  void SetOutput(int i, bool level);
  void CounterInitialization(int i);
  void CounterRecycling(int i);
  void SetGate(int i, bool level);

  void Report(std::uint16_t offset, std::uint8_t value);
  // GetValue at any offset but the status register's, kept out of the status read's way.
  [[gnu::noinline]] std::uint8_t GetOtherValue(std::uint16_t offset, bool peek);
  void SetStatusBit(int i);
  void ClearStatusBit(int i);
  // quiet: the cycles are known to count plainly.
  void RunCycles(std::uint32_t cycles, bool quiet);
  void AdvanceTimer(int i, std::uint32_t cycles, bool quiet);
  // AdvanceTimer over cycles known to count plainly, one step per cycle: all in one go.
  [[gnu::always_inline]] inline void CountQuietly(int i, std::uint32_t cycles);
  void CountStep(int i);
  bool CountDown(int i, bool dual);
  void Recycle(int i);
  void SetOutputIfChanged(int i, bool level);
  [[gnu::always_inline]] bool IsDual(const TTimer& t) const;
  [[gnu::always_inline]] std::uint32_t PlainSteps(const TTimer& t) const;
  [[gnu::always_inline]] void CountPlain(TTimer& t, std::uint32_t steps) const;
  // msbWatched: a memory window hears of the counter MSB, so its change ends the quiet. With
  // none open the machine clock runs the devices again when the first one opens.
  std::uint32_t QuietCycles(int i, bool msbWatched) const;

  std::array<TTimer, 3> FTimer;
  std::uint8_t FStartupState = 0;
  std::uint8_t FRegStatus = 0;
  std::uint8_t FRegMSBPuffer = 0;
  std::uint8_t FRegLSBPuffer = 0;
  std::uint8_t FPrescaler = 0;
  TIRQLine FIRQ{*this, 1};
  ITimerWindowFactory* FWindowFactory = nullptr;
};
