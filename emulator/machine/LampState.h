#pragma once
#include "WindowState.h"

// An output line that a device window shows as a lamp; the device sets it and may read it back.
class TLampState : private TWindowState<bool> {
 public:
  explicit TLampState(bool value = false) : TWindowState(value) {}

  using TWindowState::GetValue;
  void ChangeValue(bool value) { SetValue(value); }

  // Keep it cheap: it may run every few E cycles.
  using TWindowState::OnViewChanged;
};
