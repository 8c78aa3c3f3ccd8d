#include "KeypadKeys.h"

#include <array>

namespace {
using K = TKeypadKey;
constexpr TKeypadKeyKind D = TKeypadKeyKind::Data, F = TKeypadKeyKind::Function,
                         S = TKeypadKeyKind::Special;
constexpr bool Left = false, Right = true, Plain = false, Ctrl = true;
// clang-format off
constexpr std::array<TKeypadKeyDef, KeypadKeyCount> Defs = {{
  {K::Data0, "KeyboardButton0", "0", D, "0", nullptr, true, kbp1, kbvX1, Left, 4, 0, 24, "0", Plain},
  {K::Data1, "KeyboardButton1", "1", D, "1", nullptr, true, kbp2, kbvX1, Left, 4, 1, 20, "1", Plain},
  {K::Data2, "KeyboardButton2", "2", D, "2", nullptr, true, kbp3, kbvX1, Left, 4, 2, 16, "2", Plain},
  {K::Data3, "KeyboardButton3", "3", D, "3", nullptr, true, kbp4, kbvX1, Left, 4, 3, 12, "3", Plain},
  {K::Data4, "KeyboardButton4", "4", D, "4", nullptr, true, kbp1, kbvX2, Left, 3, 0, 22, "4", Plain},
  {K::Data5, "KeyboardButton5", "5", D, "5", nullptr, true, kbp2, kbvX2, Left, 3, 1, 18, "5", Plain},
  {K::Data6, "KeyboardButton6", "6", D, "6", nullptr, true, kbp3, kbvX2, Left, 3, 2, 14, "6", Plain},
  {K::Data7, "KeyboardButton7", "7", D, "7", nullptr, true, kbp4, kbvX2, Left, 3, 3, 10, "7", Plain},
  {K::Data8, "KeyboardButton8", "8", D, "8", nullptr, true, kbp1, kbvX4, Left, 2, 0, 23, "8", Plain},
  {K::Data9, "KeyboardButton9", "9", D, "9", nullptr, true, kbp2, kbvX4, Left, 2, 1, 19, "9", Plain},
  {K::DataA, "KeyboardButtonA", "A", D, "A", nullptr, true, kbp3, kbvX4, Left, 2, 2, 15, "A", Plain},
  {K::DataB, "KeyboardButtonB", "B", D, "B", nullptr, true, kbp4, kbvX4, Left, 2, 3, 11, "B", Plain},
  {K::DataC, "KeyboardButtonC", "C", D, "C", nullptr, true, kbp1, kbvX8, Left, 1, 0, 21, "C", Plain},
  {K::DataD, "KeyboardButtonD", "D", D, "D", nullptr, true, kbp2, kbvX8, Left, 1, 1, 17, "D", Plain},
  {K::DataE, "KeyboardButtonE", "E", D, "E", nullptr, true, kbp3, kbvX8, Left, 1, 2, 13, "E", Plain},
  {K::DataF, "KeyboardButtonF", "F", D, "F", nullptr, true, kbp4, kbvX8, Left, 1, 3, 9, "F", Plain},
  {K::FuncT, "KeyboardButtonFuncT", "T", F, "T", "Trace", true, kbp0, kbvX8, Left, 0, 0, 25, "T", Ctrl},
  {K::FuncF1, "KeyboardButtonFuncF1", "F1", F, "F1", "Insert", true, kbp0, kbvX4, Left, 0, 1, 27, "F1", Ctrl},
  {K::FuncF2, "KeyboardButtonFuncF2", "F2", F, "F2", "Delete", true, kbp0, kbvX2, Left, 0, 2, 26, "F2", Ctrl},
  {K::FuncF3, "KeyboardButtonFuncF3", "F3", F, "F3", "Dump", true, kbp0, kbvX1, Left, 0, 3, 28, "F3", Ctrl},
  {K::FuncS, "KeyboardButtonFuncS", "S", F, "S", "Save", true, kbp5, kbvX8, Right, 1, 0, 5, "S", Ctrl},
  {K::FuncR, "KeyboardButtonFuncR", "R", F, "R", "Register", true, kbp5, kbvX4, Right, 2, 0, 7, "R", Ctrl},
  {K::FuncA, "KeyboardButtonFuncA", "A", F, "A", "Address", true, kbp5, kbvX2, Right, 3, 0, 6, "A", Ctrl},
  {K::FuncPlus, "KeyboardButtonFuncPlus", "+", F, "Plus", "Increment", true, kbp5, kbvX1, Right, 4, 0, 8, "+", Ctrl},
  {K::FuncL, "KeyboardButtonFuncL", "L", F, "L", "Load", true, kbp6, kbvX8, Right, 1, 1, 1, "L", Ctrl},
  {K::FuncG, "KeyboardButtonFuncG", "G", F, "G", "Go", true, kbp6, kbvX4, Right, 2, 1, 3, "G", Ctrl},
  {K::FuncD, "KeyboardButtonFuncD", "D", F, "D", "Data", true, kbp6, kbvX2, Right, 3, 1, 2, "D", Ctrl},
  {K::FuncMinus, "KeyboardButtonFuncMinus", "-", F, "Minus", "Decrement", true, kbp6, kbvX1, Right, 4, 1, 4, "-", Ctrl},
  {K::SpezF4, "KeyboardButtonSpezF4", "F4", S, "F4", "Break", false, kbp0, kbvX1, Right, 0, 0, 0, "F4", Ctrl},
  {K::SpezC, "KeyboardButtonSpezC", "C", S, "C", "Clear", false, kbp0, kbvX1, Right, 0, 1, 0, "C", Ctrl},
}};
// clang-format on

constexpr bool InKeyOrder() {
  for (int i = 0; i < KeypadKeyCount; ++i)
    if (Defs[i].Key != TKeypadKey(i)) return false;
  return true;
}
static_assert(InKeyOrder());
}  // namespace

std::span<const TKeypadKeyDef> KeypadKeyDefs() { return Defs; }

const TKeypadKeyDef& KeypadKeyDef(TKeypadKey key) { return Defs[std::size_t(key)]; }
