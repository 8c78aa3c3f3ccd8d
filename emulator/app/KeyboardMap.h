#pragma once
#include <cstdint>
#include <vector>

// The 30 keys of the main window's keypad.
// clang-format off
enum class TKeypadKey : std::uint8_t {
  Data0, Data1, Data2, Data3, Data4, Data5, Data6, Data7,
  Data8, Data9, DataA, DataB, DataC, DataD, DataE, DataF,
  FuncT, FuncF1, FuncF2, FuncF3, FuncS, FuncR, FuncA, FuncPlus,
  FuncL, FuncG, FuncD, FuncMinus,
  SpezF4,  // Break
  SpezC,   // Clear
};
// clang-format on
constexpr int KeypadKeyCount = 30;

// Keypad keys a PC key (a Qt::Key; the number block gives the same keys) presses; none while
// Alt is held.
std::vector<TKeypadKey> KeysPressedBy(int qtKey, bool ctrl, bool alt);
// Keypad keys a PC key releases, with or without Ctrl; none while Alt is held.
std::vector<TKeypadKey> KeysReleasedBy(int qtKey, bool alt);
