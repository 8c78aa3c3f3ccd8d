#include <gtest/gtest.h>

#include <QKeyEvent>
#include <Qt>

#include "KeyboardMap.h"

namespace {
using K = TKeypadKey;
using Keys = std::vector<TKeypadKey>;

// An event without a scan code, as a platform that gives none sends it.
Keys Pressed(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 scanCode = 0) {
  return KeysPressedBy(QKeyEvent(QEvent::KeyPress, key, mods, scanCode, 0, 0));
}
Keys Released(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 scanCode = 0) {
  return KeysReleasedBy(QKeyEvent(QEvent::KeyRelease, key, mods, scanCode, 0, 0));
}
constexpr Qt::KeyboardModifiers Ctrl = Qt::ControlModifier, Shift = Qt::ShiftModifier,
                                Alt = Qt::AltModifier, Pad = Qt::KeypadModifier;
}  // namespace

TEST(KeyboardMap, KeyDownWithoutCtrlPressesDataKeysOnly) {
  const struct {
    int Key;
    Keys Expected;
  } cases[] = {
      {Qt::Key_0, {K::Data0}},  {Qt::Key_9, {K::Data9}}, {Qt::Key_A, {K::DataA}},
      {Qt::Key_F, {K::DataF}},  {Qt::Key_G, {}},         {Qt::Key_T, {}},
      {Qt::Key_F1, {}},         {Qt::Key_F4, {}},        {Qt::Key_Plus, {}},
      {Qt::Key_Underscore, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pressed(c.Key), c.Expected) << c.Key;
}

TEST(KeyboardMap, KeyDownWithCtrlPressesFunctionAndSpecialKeys) {
  const struct {
    int Key;
    Keys Expected;
  } cases[] = {
      {Qt::Key_A, {K::FuncA}},
      {Qt::Key_C, {K::SpezC}},
      {Qt::Key_D, {K::FuncD}},
      {Qt::Key_G, {K::FuncG}},
      {Qt::Key_L, {K::FuncL}},
      {Qt::Key_R, {K::FuncR}},
      {Qt::Key_S, {K::FuncS}},
      {Qt::Key_T, {K::FuncT}},
      {Qt::Key_Plus, {K::FuncPlus}},
      {Qt::Key_Equal, {K::FuncPlus}},
      {Qt::Key_Minus, {K::FuncMinus}},
      {Qt::Key_Underscore, {K::FuncMinus}},
      {Qt::Key_F1, {K::FuncF1}},
      {Qt::Key_F2, {K::FuncF2}},
      {Qt::Key_F3, {K::FuncF3}},
      {Qt::Key_F4, {K::SpezF4}},
      {Qt::Key_B, {}},
      {Qt::Key_5, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Pressed(c.Key, Ctrl), c.Expected) << c.Key;
}

TEST(KeyboardMap, KeyUpReleasesEveryKeyTheKeyCanHavePressed) {
  const struct {
    int Key;
    Keys Expected;
  } cases[] = {
      {Qt::Key_7, {K::Data7}},
      {Qt::Key_A, {K::DataA, K::FuncA}},
      {Qt::Key_B, {K::DataB}},
      {Qt::Key_C, {K::DataC, K::SpezC}},
      {Qt::Key_D, {K::DataD, K::FuncD}},
      {Qt::Key_E, {K::DataE}},
      {Qt::Key_G, {K::FuncG}},
      {Qt::Key_T, {K::FuncT}},
      {Qt::Key_Equal, {K::FuncPlus}},
      {Qt::Key_Minus, {K::FuncMinus}},
      {Qt::Key_F2, {K::FuncF2}},
      {Qt::Key_F4, {K::SpezF4}},
      {Qt::Key_X, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Released(c.Key), c.Expected) << c.Key;
}

TEST(KeyboardMap, NothingMovesWhileAltIsHeld) {
  for (int key : {Qt::Key_A, Qt::Key_1, Qt::Key_F4}) {
    EXPECT_TRUE(Pressed(key, Alt).empty());
    EXPECT_TRUE(Pressed(key, Alt | Ctrl).empty());
    EXPECT_TRUE(Released(key, Alt).empty());
  }
}

namespace {
// A key as the X server reports it (scan codes: 10-19 the main row, 79-90 the number block),
// and the keypad keys it presses and releases.
struct TLayoutCase {
  const char* What;
  int Key;
  Qt::KeyboardModifiers Mods;
  quint32 Scan;
  Keys Pressed;
  Keys Released;
};
void ExpectKeys(const TLayoutCase& c) {
  EXPECT_EQ(Pressed(c.Key, c.Mods, c.Scan), c.Pressed) << c.What;
  EXPECT_EQ(Released(c.Key, c.Mods, c.Scan), c.Released) << c.What;
}
}  // namespace

// Shift plays no part: a digit key is the digit whatever symbol Shift and the layout make of it.
TEST(KeyboardMap, ADigitKeyIsItsDigitWithShiftAndOnEveryLayout) {
  const TLayoutCase cases[] = {
      {"US Shift+5", Qt::Key_Percent, Shift, 14, {K::Data5}, {K::Data5}},
      {"US Shift+1", Qt::Key_Exclam, Shift, 10, {K::Data1}, {K::Data1}},
      {"German Shift+0", Qt::Key_Equal, Shift, 19, {K::Data0}, {K::Data0}},
      {"German Ctrl+Shift+0", Qt::Key_Equal, Ctrl | Shift, 19, {}, {K::Data0}},
      {"German Shift+7", Qt::Key_Slash, Shift, 16, {K::Data7}, {K::Data7}},
      {"French 2", Qt::Key_Eacute, Qt::NoModifier, 11, {K::Data2}, {K::Data2}},
      {"number block 5", Qt::Key_5, Pad, 84, {K::Data5}, {K::Data5}},
      {"number block Shift+5", Qt::Key_Clear, Pad | Shift, 84, {K::Data5}, {K::Data5}},
      {"number block 0 without scan code", Qt::Key_0, Pad, 0, {K::Data0}, {K::Data0}},
      {"Shift+A", Qt::Key_A, Shift, 38, {K::DataA}, {K::DataA, K::FuncA}},
      {"Ctrl+Shift+A", Qt::Key_A, Ctrl | Shift, 38, {K::FuncA}, {K::DataA, K::FuncA}},
      {"Shift+Alt+5", Qt::Key_Percent, Shift | Alt, 14, {}, {}},
      {"Shift alone", Qt::Key_Shift, Shift, 50, {}, {}},
  };
  for (const TLayoutCase& c : cases) ExpectKeys(c);
}

// Nor for plus and minus: with Ctrl each key that carries them steps, whatever Shift makes of
// it on US and German keyboards, and it goes up as it went down.
TEST(KeyboardMap, PlusAndMinusKeysStepWithAndWithoutShiftOnUsAndGermanKeyboards) {
  const Keys plus{K::FuncPlus}, minus{K::FuncMinus};
  const TLayoutCase cases[] = {
      {"US =", Qt::Key_Equal, Ctrl, 21, plus, plus},
      {"US Shift+=", Qt::Key_Plus, Ctrl | Shift, 21, plus, plus},
      {"US -", Qt::Key_Minus, Ctrl, 20, minus, minus},
      {"US Shift+-", Qt::Key_Underscore, Ctrl | Shift, 20, minus, minus},
      {"German +", Qt::Key_Plus, Ctrl, 35, plus, plus},
      {"German Shift++", Qt::Key_Asterisk, Ctrl | Shift, 35, plus, plus},
      {"German Shift++ let go after Ctrl", Qt::Key_Asterisk, Shift, 35, {}, plus},
      {"German -", Qt::Key_Minus, Ctrl, 61, minus, minus},
      {"German Shift+-", Qt::Key_Underscore, Ctrl | Shift, 61, minus, minus},
      {"number block +", Qt::Key_Plus, Ctrl | Shift | Pad, 86, plus, plus},
      {"number block -", Qt::Key_Minus, Ctrl | Shift | Pad, 82, minus, minus},
      {"US ] where the German plus key is", Qt::Key_BracketRight, Ctrl, 35, {}, {}},
      {"number block *", Qt::Key_Asterisk, Ctrl | Pad, 63, {}, {}},
      {"US Shift+8", Qt::Key_Asterisk, Ctrl | Shift, 17, {}, {K::Data8}},
  };
  for (const TLayoutCase& c : cases) ExpectKeys(c);
}
