#include "ParallelPortState.h"

void TParallelPortState::SetInputSwitch(int line, bool on) {
  if (line < 0 || line > 7) return;
  const std::uint8_t bit = std::uint8_t(1u << line);
  const std::uint8_t switches = GetInputSwitches();
  SetInputSwitches(on ? switches | bit : switches & ~bit);
}

void TParallelPortState::Reset() {
  SetInputSwitches(0);
  FCX1Switch.ResetChecked(false);
  FCX2Switch.ResetChecked(false);
  SetCX2Led(true);
}
