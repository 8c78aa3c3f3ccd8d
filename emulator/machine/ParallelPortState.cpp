#include "ParallelPortState.h"

void TParallelPortState::SetInputSwitches(std::uint8_t value) {
  if (value == FInputSwitches) return;
  FInputSwitches = value;
  Tell(OnInputSwitchesChanged);
  Tell(OnDeviceInputSwitchesChanged);
}

void TParallelPortState::SetInputSwitch(int line, bool on) {
  if (line < 0 || line > 7) return;
  const std::uint8_t bit = std::uint8_t(1u << line);
  SetInputSwitches(on ? FInputSwitches | bit : FInputSwitches & ~bit);
}

void TParallelPortState::SetCX1Switch(bool on) {
  SetCXSwitch(FCX1Switch, on, OnCX1SwitchChanged, OnDeviceCX1SwitchChanged);
}

void TParallelPortState::SetCX2Switch(bool on) {
  SetCXSwitch(FCX2Switch, on, OnCX2SwitchChanged, OnDeviceCX2SwitchChanged);
}

void TParallelPortState::SetCXSwitch(bool& field, bool on, const std::function<void()>& view,
                                     const std::function<void()>& device) {
  if (on == field) return;
  field = on;
  Tell(view);
  Tell(device);
}

void TParallelPortState::SetCX2Led(bool on) {
  if (on == FCX2Led) return;
  FCX2Led = on;
  Tell(OnCX2LedChanged);
}

void TParallelPortState::Reset() {
  SetInputSwitches(0);
  if (FCX1Switch) {
    FCX1Switch = false;
    Tell(OnCX1SwitchChanged);
  }
  if (FCX2Switch) {
    FCX2Switch = false;
    Tell(OnCX2SwitchChanged);
  }
  SetCX2Led(true);
}
