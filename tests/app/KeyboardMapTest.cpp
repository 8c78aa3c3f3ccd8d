#include <gtest/gtest.h>

#include "KeyboardMap.h"

namespace {
using K = TKeypadKey;
using Keys = std::vector<TKeypadKey>;
}  // namespace

TEST(KeyboardMap, KeyDownWithoutCtrlPressesDataKeysOnly) {
  const struct {
    int Vk;
    Keys Expected;
  } cases[] = {
      {'0', {K::Data0}}, {'9', {K::Data9}}, {96, {K::Data0}}, {105, {K::Data9}},
      {'A', {K::DataA}}, {'F', {K::DataF}}, {'G', {}},        {'T', {}},
      {112, {}},         {115, {}},         {107, {}},        {189, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeysPressedBy(c.Vk, false, false), c.Expected) << c.Vk;
}

TEST(KeyboardMap, KeyDownWithCtrlPressesFunctionAndSpecialKeys) {
  const struct {
    int Vk;
    Keys Expected;
  } cases[] = {
      {'A', {K::FuncA}}, {'C', {K::SpezC}},  {'D', {K::FuncD}},     {'G', {K::FuncG}},
      {'L', {K::FuncL}}, {'R', {K::FuncR}},  {'S', {K::FuncS}},     {'T', {K::FuncT}},
      {107, {K::FuncPlus}}, {187, {K::FuncPlus}}, {109, {K::FuncMinus}}, {189, {K::FuncMinus}},
      {112, {K::FuncF1}}, {113, {K::FuncF2}}, {114, {K::FuncF3}}, {115, {K::SpezF4}},
      {'B', {}},         {'5', {}},          {100, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeysPressedBy(c.Vk, true, false), c.Expected) << c.Vk;
}

TEST(KeyboardMap, KeyUpReleasesEveryKeyTheKeyCanHavePressed) {
  const struct {
    int Vk;
    Keys Expected;
  } cases[] = {
      {'7', {K::Data7}},         {103, {K::Data7}},          {'A', {K::DataA, K::FuncA}},
      {'B', {K::DataB}},         {'C', {K::DataC, K::SpezC}}, {'D', {K::DataD, K::FuncD}},
      {'E', {K::DataE}},         {'G', {K::FuncG}},          {'T', {K::FuncT}},
      {187, {K::FuncPlus}},      {109, {K::FuncMinus}},      {113, {K::FuncF2}},
      {115, {K::SpezF4}},        {'X', {}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeysReleasedBy(c.Vk, false), c.Expected) << c.Vk;
}

TEST(KeyboardMap, NothingMovesWhileAltIsHeld) {
  for (int vk : {int('A'), int('1'), 115}) {
    EXPECT_TRUE(KeysPressedBy(vk, false, true).empty());
    EXPECT_TRUE(KeysPressedBy(vk, true, true).empty());
    EXPECT_TRUE(KeysReleasedBy(vk, true).empty());
  }
}
