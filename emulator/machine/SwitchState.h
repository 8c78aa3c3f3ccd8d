#pragma once
#include <functional>

// An input line that a device window shows as a switch. The device owns it and reads it;
// the window shows it and flips it through SetChecked, so the device hears of every change.
class TSwitchState {
 public:
  explicit TSwitchState(bool checked = false) : FChecked(checked) {}

  bool GetChecked() const { return FChecked; }
  // Equal to the current state: nothing at all happens.
  void SetChecked(bool checked) {
    if (checked == FChecked) return;
    FChecked = checked;
    if (OnChanged) OnChanged();
    if (OnViewChanged) OnViewChanged();
  }

  // The device's handler, run first.
  std::function<void()> OnChanged;
  // The window that shows the switch.
  std::function<void()> OnViewChanged;

 private:
  bool FChecked;
};
