#pragma once
#include "WindowState.h"

// An input line that a device window shows as a switch. The device owns it and reads it;
// the window shows it and flips it through SetChecked, so the device hears of every change.
class TSwitchState : private TWindowState<bool> {
 public:
  explicit TSwitchState(bool checked = false) : TWindowState(checked) {}

  bool GetChecked() const { return GetValue(); }
  void SetChecked(bool checked) { SetValue(checked); }
  // The device is not told: it resets its own input.
  void ResetChecked(bool checked) { ResetValue(checked); }

  using TWindowState::OnChanged;
  using TWindowState::OnViewChanged;
};
