#include "KeyboardMap.h"

#include <Qt>
#include <optional>

namespace {
using K = TKeypadKey;

// A PC key's keypad key alone and with Ctrl: digits and A-F are data keys, Ctrl and a letter,
// plus, minus or F1-F4 a function or special key (Ctrl+C is Clear).
struct TKeyRow {
  int QtKey;
  std::optional<TKeypadKey> Plain, WithCtrl;
};
constexpr std::nullopt_t None = std::nullopt;
const TKeyRow KeyRows[] = {
    {Qt::Key_0, K::Data0, None},         {Qt::Key_1, K::Data1, None},
    {Qt::Key_2, K::Data2, None},         {Qt::Key_3, K::Data3, None},
    {Qt::Key_4, K::Data4, None},         {Qt::Key_5, K::Data5, None},
    {Qt::Key_6, K::Data6, None},         {Qt::Key_7, K::Data7, None},
    {Qt::Key_8, K::Data8, None},         {Qt::Key_9, K::Data9, None},
    {Qt::Key_A, K::DataA, K::FuncA},     {Qt::Key_B, K::DataB, None},
    {Qt::Key_C, K::DataC, K::SpezC},     {Qt::Key_D, K::DataD, K::FuncD},
    {Qt::Key_E, K::DataE, None},         {Qt::Key_F, K::DataF, None},
    {Qt::Key_G, None, K::FuncG},         {Qt::Key_L, None, K::FuncL},
    {Qt::Key_R, None, K::FuncR},         {Qt::Key_S, None, K::FuncS},
    {Qt::Key_T, None, K::FuncT},         {Qt::Key_Plus, None, K::FuncPlus},
    {Qt::Key_Equal, None, K::FuncPlus},  // US plus key
    {Qt::Key_Minus, None, K::FuncMinus}, {Qt::Key_Underscore, None, K::FuncMinus},
    {Qt::Key_F1, None, K::FuncF1},       {Qt::Key_F2, None, K::FuncF2},
    {Qt::Key_F3, None, K::FuncF3},       {Qt::Key_F4, None, K::SpezF4},
};

const TKeyRow* RowOf(int qtKey) {
  for (const TKeyRow& row : KeyRows)
    if (row.QtKey == qtKey) return &row;
  return nullptr;
}

void Add(std::vector<TKeypadKey>& keys, std::optional<TKeypadKey> key) {
  if (key) keys.push_back(*key);
}
}  // namespace

std::vector<TKeypadKey> KeysPressedBy(int qtKey, bool ctrl, bool alt) {
  std::vector<TKeypadKey> keys;
  const TKeyRow* row = RowOf(qtKey);
  if (!alt && row) Add(keys, ctrl ? row->WithCtrl : row->Plain);
  return keys;
}

std::vector<TKeypadKey> KeysReleasedBy(int qtKey, bool alt) {
  std::vector<TKeypadKey> keys;
  const TKeyRow* row = RowOf(qtKey);
  if (alt || !row) return keys;
  Add(keys, row->Plain);
  Add(keys, row->WithCtrl);
  return keys;
}
