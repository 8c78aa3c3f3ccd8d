#include "KeyboardMap.h"

#include <Qt>
#include <string>

namespace {
// The label of a PC key as the keypad table names it; empty for a key it cannot name.
std::string PcKeyOf(int qtKey) {
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
    return std::string(1, char(qtKey));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
    return "F" + std::to_string(qtKey - Qt::Key_F1 + 1);
  switch (qtKey) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // US plus key
      return "+";
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return "-";
    default: return {};
  }
}

// In table order, so a letter's data key comes before its function or special key.
std::vector<TKeypadKey> KeysOf(int qtKey, bool anyCtrl, bool ctrl) {
  std::vector<TKeypadKey> keys;
  const std::string pcKey = PcKeyOf(qtKey);
  if (pcKey.empty()) return keys;
  for (const TKeypadKeyDef& def : KeypadKeyDefs())
    if (pcKey == def.PcKey && (anyCtrl || def.WithCtrl == ctrl)) keys.push_back(def.Key);
  return keys;
}
}  // namespace

std::vector<TKeypadKey> KeysPressedBy(int qtKey, bool ctrl, bool alt) {
  if (alt) return {};
  return KeysOf(qtKey, false, ctrl);
}

std::vector<TKeypadKey> KeysReleasedBy(int qtKey, bool alt) {
  if (alt) return {};
  return KeysOf(qtKey, true, false);
}
