#pragma once
#include <cstdint>
#include <functional>

#include "LampState.h"
#include "SwitchState.h"
#include "WindowState.h"

// The inputs of one PIA port and its CA2/CB2 output level: the states its port window shows as
// input switches, CX1/CX2 switches and CX2 LED. The PIA owns them, reads them and sets their
// device handlers; the window binds its controls to them.
class TParallelPortState {
 public:
  // port 1 = A, any other value = B.
  explicit TParallelPortState(std::uint8_t port) : FPort(port) {}

  std::uint8_t GetPort() const { return FPort; }

  // Bit n = line Px n, 1 = switch on.
  TWindowState<std::uint8_t>& GetInputSwitchesState() { return FInputSwitches; }
  // Drive CA1/CB1 and CA2/CB2 of the PIA.
  TSwitchState& GetCX1SwitchState() { return FCX1Switch; }
  TSwitchState& GetCX2SwitchState() { return FCX2Switch; }
  // The CA2/CB2 output level; only the PIA sets it.
  TLampState& GetCX2LedState() { return FCX2Led; }

  std::uint8_t GetInputSwitches() const { return FInputSwitches.GetValue(); }
  void SetInputSwitches(std::uint8_t value) { FInputSwitches.SetValue(value); }
  // line 0 to 7; any other: nothing.
  void SetInputSwitch(int line, bool on);
  bool GetCX1Switch() const { return FCX1Switch.GetChecked(); }
  void SetCX1Switch(bool on) { FCX1Switch.SetChecked(on); }
  bool GetCX2Switch() const { return FCX2Switch.GetChecked(); }
  void SetCX2Switch(bool on) { FCX2Switch.SetChecked(on); }
  bool GetCX2Led() const { return FCX2Led.GetValue(); }
  void SetCX2Led(bool on) { FCX2Led.ChangeValue(on); }

  // Input switches off (the PIA is told), CX1 and CX2 off without telling the PIA, LED on.
  void Reset();

 private:
  TWindowState<std::uint8_t> FInputSwitches{0};
  TSwitchState FCX1Switch;
  TSwitchState FCX2Switch;
  TLampState FCX2Led{true};
  std::uint8_t FPort;
};
