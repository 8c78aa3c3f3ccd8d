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
  SetCXSwitch(FCX1Switch, on, OnCX1SwitchChanged, &TMC6821Module::SetCA1Input,
              &TMC6821Module::SetCB1Input);
}

void TParallelPortState::SetCX2Switch(bool on) {
  SetCXSwitch(FCX2Switch, on, OnCX2SwitchChanged, &TMC6821Module::SetCA2Input,
              &TMC6821Module::SetCB2Input);
}

void TParallelPortState::SetCXSwitch(bool& field, bool on, const std::function<void()>& handler,
                                     TInputSetter portA, TInputSetter portB) {
  if (on == field) return;
  field = on;
  Tell(handler);
  (FModule.*(FPort == 1 ? portA : portB))(on);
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
