#pragma once
#include <cstdint>

#include "WindowState.h"

// The horizontal scale of a timer's traces, as its window's zoom bar sets it: positions 1 to
// 23, where 16 is one pixel per cycle and each step doubles or halves it.
class TZoomState : private TWindowState<std::uint8_t> {
 public:
  static constexpr std::uint8_t MinPosition = 1, MaxPosition = 23, OneToOne = 16;

  TZoomState() : TWindowState(OneToOne) {}

  std::uint8_t GetPosition() const { return GetValue(); }
  // Outside MinPosition to MaxPosition: nothing.
  void SetPosition(int position) {
    if (position >= MinPosition && position <= MaxPosition) SetValue(std::uint8_t(position));
  }
  // Pixels per cycle = multiplier / divisor; one of the two is always 1.
  std::uint16_t GetZoomMultiplier() const {
    return GetValue() >= OneToOne ? std::uint16_t(1u << (GetValue() - OneToOne)) : 1;
  }
  std::uint16_t GetZoomDivisor() const {
    return GetValue() < OneToOne ? std::uint16_t(1u << (OneToOne - GetValue())) : 1;
  }

  using TWindowState::OnViewChanged;
};
