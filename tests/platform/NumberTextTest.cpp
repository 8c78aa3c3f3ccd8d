// The one reading of numbers that the ini file, the dialogs, the masked edits and asm6809's
// options share, and the hexadecimal digits both programs show.
#include <gtest/gtest.h>

#include "NumberText.h"

namespace {

TEST(NumberText, TryStrToIntReadsTheClassLibrarySpellingsAndNothingElse) {
  const struct {
    std::string_view text;
    int base;
    bool ok;
    int value;
  } cases[] = {
      {"0", 10, true, 0},
      {"+42", 10, true, 42},
      {"-7", 10, true, -7},
      {"-0", 10, true, 0},
      {"$1f", 10, true, 31},
      {"0X1F", 10, true, 31},
      {"-$10", 10, true, -16},
      {"2147483647", 10, true, 2147483647},
      {"-2147483648", 10, true, -2147483647 - 1},
      {"2147483648", 10, false, 0},
      {"-2147483649", 10, false, 0},
      // Hexadecimal spellings of 32-bit patterns read as their signed value; more is too much.
      {"$FFFFFFFF", 10, true, -1},
      {"0x80000000", 10, true, -2147483647 - 1},
      {"$100000000", 10, false, 0},
      {"-$80000000", 10, true, -2147483647 - 1},
      {"-$FFFFFFFF", 10, false, 0},
      {"000000000000000000042", 10, true, 42},
      {"1F", 10, false, 0},
      {"1F", 16, true, 31},
      {"$1F", 16, true, 31},
      {"-1", 16, true, -1},
      {"FFFFFFFF", 16, true, -1},
      {"", 10, false, 0},
      {"-", 10, false, 0},
      {"$", 10, false, 0},
      {"0x", 16, false, 0},
      {" 5", 10, false, 0},
      {"5 ", 10, false, 0},
      {"- 5", 10, false, 0},
      {"$ 5", 10, false, 0},
      {"$-5", 10, false, 0},
      {"+-5", 10, false, 0},
      {"$0x5", 10, false, 0},
      {"0x$5", 10, false, 0},
      {"1g", 16, false, 0},
      {std::string_view("12\0"
                        "3",
                        4),
       10, false, 0},
      {"\xEF\xBC\x91", 10, false, 0},  // a fullwidth digit
  };
  for (const auto& c : cases) {
    int value = 12345;
    EXPECT_EQ(TryStrToInt(c.text, value, c.base), c.ok) << c.text << " base " << c.base;
    EXPECT_EQ(value, c.ok ? c.value : 12345) << c.text << " base " << c.base;
  }
}

TEST(NumberText, HexDigitsAreUpperCaseAndZeroPadded) {
  EXPECT_EQ(Hex4(0), "0000");
  EXPECT_EQ(Hex4(0x0A5F), "0A5F");
  EXPECT_EQ(Hex4(0xFFFF), "FFFF");
  EXPECT_EQ(Hex2(0), "00");
  EXPECT_EQ(Hex2(0x0B), "0B");
  EXPECT_EQ(Hex2(0xFF), "FF");
}

}  // namespace
