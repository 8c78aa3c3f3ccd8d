#pragma once
#include <functional>

// An output line that a device window shows as a lamp; the device sets it and may read it back.
class TLampState {
 public:
  bool GetValue() const { return FValue; }
  void ChangeValue(bool value) {
    if (value == FValue) return;
    FValue = value;
    if (OnViewChanged) OnViewChanged();
  }

  // The window that shows the lamp; keep it cheap, it may run every few E cycles.
  std::function<void()> OnViewChanged;

 private:
  bool FValue = false;
};
