#include "ParallelPortState.h"

#include "MC6821Mod.h"

void TParallelPortState::SetInputSwitches(std::uint8_t value) {
  if (value == FInputSwitches) return;
  FInputSwitches = value;
  Tell(OnInputSwitchesChanged);
  FModule.InputSwitchesChanged(FPort);
}

void TParallelPortState::SetInputSwitch(int line, bool on) {
  if (line < 0 || line > 7) return;
  const std::uint8_t bit = std::uint8_t(1u << line);
  SetInputSwitches(on ? FInputSwitches | bit : FInputSwitches & ~bit);
}

void TParallelPortState::SetCX1Switch(bool on) {
  if (on == FCX1Switch) return;
  FCX1Switch = on;
  Tell(OnCX1SwitchChanged);
  if (FPort == 1)
    FModule.SetCA1Input(on);
  else
    FModule.SetCB1Input(on);
}

void TParallelPortState::SetCX2Switch(bool on) {
  if (on == FCX2Switch) return;
  FCX2Switch = on;
  Tell(OnCX2SwitchChanged);
  if (FPort == 1)
    FModule.SetCA2Input(on);
  else
    FModule.SetCB2Input(on);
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
