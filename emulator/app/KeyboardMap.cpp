#include "KeyboardMap.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <Qt>
#include <string>

namespace {
// The digit a key of the main row or the number block stands for, by its XKB key code (the
// Linux input code plus 8), as the X and Wayland platforms give it; -1 for any other key.
int DigitAtScanCode(quint32 scanCode) {
  if (scanCode >= 10 && scanCode <= 19) return scanCode == 19 ? 0 : int(scanCode) - 9;
  switch (scanCode) {
    case 90: return 0;
    case 87: return 1;
    case 88: return 2;
    case 89: return 3;
    case 83: return 4;
    case 84: return 5;
    case 85: return 6;
    case 79: return 7;
    case 80: return 8;
    case 81: return 9;
    default: return -1;
  }
}

// The XKB key code of the key right of "Ü" on a German keyboard: its plus key, which gives "*"
// with Shift. US keyboards have "]" there.
constexpr quint32 GermanPlusKey = 35;

// The X and Wayland platforms give XKB key codes; the offscreen one gives what its events were
// made with. Other platforms' codes mean other keys.
bool ScanCodesAreXkb() {
  static const bool xkb = [] {
    const QString platform = QGuiApplication::platformName();
    return platform == "xcb" || platform.startsWith("wayland") || platform == "offscreen";
  }();
  return xkb;
}

// The label of a PC key as the keypad table names it; empty for a key it cannot name.
std::string PcKeyOf(const QKeyEvent& event) {
  if (const int digit = ScanCodesAreXkb() ? DigitAtScanCode(event.nativeScanCode()) : -1;
      digit >= 0)
    return std::string(1, char('0' + digit));
  const int qtKey = event.key();
  if (qtKey == Qt::Key_Asterisk && ScanCodesAreXkb() && event.nativeScanCode() == GermanPlusKey)
    return "+";
  // Without a scan code (a test's or another platform's event) the number block still gives
  // its digits here.
  if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
    return std::string(1, char(qtKey));
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
    return "F" + std::to_string(qtKey - Qt::Key_F1 + 1);
  switch (qtKey) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // the US plus key without Shift
      return "+";
    case Qt::Key_Minus:
    case Qt::Key_Underscore:  // the minus key with Shift, on US and German keyboards alike
      return "-";
    default: return {};
  }
}

// In table order, so a letter's data key comes before its function or special key.
std::vector<TKeypadKey> KeysOf(const QKeyEvent& event, bool anyCtrl, bool ctrl) {
  std::vector<TKeypadKey> keys;
  if (event.modifiers() & Qt::AltModifier) return keys;
  const std::string pcKey = PcKeyOf(event);
  if (pcKey.empty()) return keys;
  for (const TKeypadKeyDef& def : KeypadKeyDefs())
    if (pcKey == def.PcKey && (anyCtrl || def.WithCtrl == ctrl)) keys.push_back(def.Key);
  return keys;
}
}  // namespace

std::vector<TKeypadKey> KeysPressedBy(const QKeyEvent& event) {
  return KeysOf(event, false, event.modifiers() & Qt::ControlModifier);
}

std::vector<TKeypadKey> KeysReleasedBy(const QKeyEvent& event) {
  return KeysOf(event, true, false);
}
