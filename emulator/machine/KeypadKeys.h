#pragma once
#include <cstdint>
#include <span>

#include "KeybMod.h"

// The 30 keys of the lab computer's operator panel.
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

enum class TKeypadKeyKind : std::uint8_t { Data, Function, Special };

// Everything that names one key: its button, its place in the matrix and on the panel, the
// number the remote lab computer knows it by and the PC key that presses it.
struct TKeypadKeyDef {
  TKeypadKey Key;
  const char* Name;
  const char* Caption;
  TKeypadKeyKind Kind;
  // The key's name in its hint, and the monitor function it starts (none for data keys).
  const char* HintName;
  const char* Function;
  // Break and Clear are outside the matrix; the main window handles them itself.
  bool InMatrix;
  TKeyboardButtonPosition Position;
  TKeyboardButtonValue Value;
  // Panel place: the block of four columns on the left or of two on the right.
  bool RightBlock;
  int Row, Column;
  // 1 to 28; 0 for a key the remote lab computer is not told of.
  std::uint8_t RemoteNumber;
  // The PC key as labelled ("7", "A", "+", "F1"), and whether Ctrl must be held with it.
  const char* PcKey;
  bool WithCtrl;
};

// In TKeypadKey order.
std::span<const TKeypadKeyDef> KeypadKeyDefs();
const TKeypadKeyDef& KeypadKeyDef(TKeypadKey key);
