#pragma once
#include <bitset>
#include <cstddef>

#include "KeypadKeys.h"
#include "WindowState.h"

// The keypad keys held down, by the mouse or the PC keyboard: the panel's buttons show it and
// the main window sends each change on, to the keypad's matrix or the remote lab computer.
using TKeypadKeySet = std::bitset<KeypadKeyCount>;

class TKeypadState : public TWindowState<TKeypadKeySet> {
 public:
  TKeypadState() : TWindowState(TKeypadKeySet{}) {}

  bool IsDown(TKeypadKey key) const { return GetValue()[std::size_t(key)]; }
  // One key at a time, so that every change names one key.
  void SetKeyDown(TKeypadKey key, bool down) {
    TKeypadKeySet keys = GetValue();
    keys[std::size_t(key)] = down;
    SetValue(keys);
  }
};
