#pragma once
#include <functional>

// A value that the machine owns and a device window shows: an input line the user sets with a
// switch, an output line a lamp shows, a zoom bar's position. Every change goes through the
// setter, which tells the window first and then the device: the order of a user's click, where
// the control already shows its new state when its handler reaches the chip.
template <typename T>
class TWindowState {
 public:
  explicit TWindowState(T value) : FValue(value) {}

  const T& GetValue() const { return FValue; }
  // Equal to the current value: nothing at all happens.
  void SetValue(const T& value) {
    if (!Store(value)) return;
    Tell(OnViewChanged);
    Tell(OnChanged);
  }
  // Tells the window only: for a device that resets its own side itself.
  void ResetValue(const T& value) {
    if (Store(value)) Tell(OnViewChanged);
  }

  // The device's handler; it reads the new value.
  std::function<void()> OnChanged;
  // The window; bound through one view binding at a time.
  std::function<void()> OnViewChanged;

 private:
  bool Store(const T& value) {
    if (value == FValue) return false;
    FValue = value;
    return true;
  }
  static void Tell(const std::function<void()>& handler) {
    if (handler) handler();
  }

  T FValue;
};
