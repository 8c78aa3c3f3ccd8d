#pragma once
#include <cstdint>
#include <functional>

// The inputs of one PIA port and its CA2/CB2 output level: the state its port window shows as
// input switches, CX1/CX2 switches and CX2 LED. The PIA owns it and reads it; the window
// displays it and changes it only through the setters, so the PIA hears of every change in
// the order the user makes it.
class TParallelPortState {
 public:
  // port 1 = A, any other value = B.
  explicit TParallelPortState(std::uint8_t port) : FPort(port) {}

  std::uint8_t GetPort() const { return FPort; }

  // Bit n = line Px n, 1 = switch on.
  std::uint8_t GetInputSwitches() const { return FInputSwitches; }
  // Equal: nothing. Else stores, tells the window, then the PIA.
  void SetInputSwitches(std::uint8_t value);
  void SetInputSwitch(int line, bool on);

  // A change drives CA1/CB1 (CA2/CB2) of the PIA after the window is told.
  bool GetCX1Switch() const { return FCX1Switch; }
  void SetCX1Switch(bool on);
  bool GetCX2Switch() const { return FCX2Switch; }
  void SetCX2Switch(bool on);

  // The CA2/CB2 output level, set by the PIA; the window is told of a change.
  bool GetCX2Led() const { return FCX2Led; }
  void SetCX2Led(bool on);

  // Input switches off (the PIA is told), CX1 and CX2 off without telling the PIA, LED on.
  void Reset();

  // For the window; empty = none.
  std::function<void()> OnInputSwitchesChanged;
  std::function<void()> OnCX1SwitchChanged;
  std::function<void()> OnCX2SwitchChanged;
  std::function<void()> OnCX2LedChanged;
  // For the PIA, run after the window's; the handler reads the new state. The LED has none:
  // only the PIA sets it.
  std::function<void()> OnDeviceInputSwitchesChanged;
  std::function<void()> OnDeviceCX1SwitchChanged;
  std::function<void()> OnDeviceCX2SwitchChanged;

 private:
  void SetCXSwitch(bool& field, bool on, const std::function<void()>& view,
                   const std::function<void()>& device);
  static void Tell(const std::function<void()>& handler) {
    if (handler) handler();
  }

  std::uint8_t FPort;
  std::uint8_t FInputSwitches = 0;
  bool FCX1Switch = false;
  bool FCX2Switch = false;
  bool FCX2Led = true;
};
