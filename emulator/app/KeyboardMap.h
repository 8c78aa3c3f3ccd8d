#pragma once
#include <cstdint>
#include <vector>

// The 30 keys of the main window's keypad.
enum class TKeypadKey : std::uint8_t {
  Data0, Data1, Data2, Data3, Data4, Data5, Data6, Data7,
  Data8, Data9, DataA, DataB, DataC, DataD, DataE, DataF,
  FuncT, FuncF1, FuncF2, FuncF3, FuncS, FuncR, FuncA, FuncPlus,
  FuncL, FuncG, FuncD, FuncMinus,
  SpezF4,  // Break
  SpezC,   // Clear
};
constexpr int KeypadKeyCount = 30;

// Windows virtual-key codes, which the mapping is written in.
namespace VirtualKey {
constexpr int Digit0 = 48, Numpad0 = 96, LetterA = 65;
constexpr int Add = 107, Subtract = 109, OemPlus = 187, OemMinus = 189;
constexpr int F1 = 112, F4 = 115;
}  // namespace VirtualKey

// Keypad keys a PC key presses; none while Alt is held.
std::vector<TKeypadKey> KeysPressedBy(int virtualKey, bool ctrl, bool alt);
// Keypad keys a PC key releases, with or without Ctrl; none while Alt is held.
std::vector<TKeypadKey> KeysReleasedBy(int virtualKey, bool alt);
