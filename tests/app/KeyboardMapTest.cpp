#include <gtest/gtest.h>

#include <Qt>

#include "KeyboardMap.h"

namespace {
using K = TKeypadKey;
using Keys = std::vector<TKeypadKey>;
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
  for (const auto& c : cases) EXPECT_EQ(KeysPressedBy(c.Key, false, false), c.Expected) << c.Key;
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
  for (const auto& c : cases) EXPECT_EQ(KeysPressedBy(c.Key, true, false), c.Expected) << c.Key;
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
  for (const auto& c : cases) EXPECT_EQ(KeysReleasedBy(c.Key, false), c.Expected) << c.Key;
}

TEST(KeyboardMap, NothingMovesWhileAltIsHeld) {
  for (int key : {Qt::Key_A, Qt::Key_1, Qt::Key_F4}) {
    EXPECT_TRUE(KeysPressedBy(key, false, true).empty());
    EXPECT_TRUE(KeysPressedBy(key, true, true).empty());
    EXPECT_TRUE(KeysReleasedBy(key, true).empty());
  }
}
