#include "KeyboardMap.h"

namespace {
using K = TKeypadKey;

TKeypadKey DataKey(int digit) { return TKeypadKey(int(K::Data0) + digit); }

// Function keys reached with Ctrl and a letter; C is Clear.
std::vector<TKeypadKey> CtrlLetter(char letter) {
  switch (letter) {
    case 'A': return {K::FuncA};
    case 'C': return {K::SpezC};
    case 'D': return {K::FuncD};
    case 'G': return {K::FuncG};
    case 'L': return {K::FuncL};
    case 'R': return {K::FuncR};
    case 'S': return {K::FuncS};
    case 'T': return {K::FuncT};
    default: return {};
  }
}

std::vector<TKeypadKey> CtrlOther(int vk) {
  if (vk == VirtualKey::Add || vk == VirtualKey::OemPlus) return {K::FuncPlus};
  if (vk == VirtualKey::Subtract || vk == VirtualKey::OemMinus) return {K::FuncMinus};
  if (vk >= VirtualKey::F1 && vk < VirtualKey::F4)
    return {TKeypadKey(int(K::FuncF1) + vk - VirtualKey::F1)};
  if (vk == VirtualKey::F4) return {K::SpezF4};
  return {};
}

int DigitOf(int vk) {
  if (vk >= VirtualKey::Digit0 && vk <= VirtualKey::Digit0 + 9) return vk - VirtualKey::Digit0;
  if (vk >= VirtualKey::Numpad0 && vk <= VirtualKey::Numpad0 + 9) return vk - VirtualKey::Numpad0;
  return -1;
}

char LetterOf(int vk) {
  return vk >= VirtualKey::LetterA && vk <= VirtualKey::LetterA + 25 ? char(vk) : 0;
}
}  // namespace

std::vector<TKeypadKey> KeysPressedBy(int vk, bool ctrl, bool alt) {
  if (alt) return {};
  const char letter = LetterOf(vk);
  if (ctrl) return letter ? CtrlLetter(letter) : CtrlOther(vk);
  if (const int digit = DigitOf(vk); digit >= 0) return {DataKey(digit)};
  if (letter >= 'A' && letter <= 'F') return {DataKey(10 + letter - 'A')};
  return {};
}

std::vector<TKeypadKey> KeysReleasedBy(int vk, bool alt) {
  if (alt) return {};
  if (const int digit = DigitOf(vk); digit >= 0) return {DataKey(digit)};
  const char letter = LetterOf(vk);
  std::vector<TKeypadKey> keys;
  if (letter >= 'A' && letter <= 'F') keys.push_back(DataKey(10 + letter - 'A'));
  const std::vector<TKeypadKey> ctrl = letter ? CtrlLetter(letter) : CtrlOther(vk);
  keys.insert(keys.end(), ctrl.begin(), ctrl.end());
  return keys;
}
