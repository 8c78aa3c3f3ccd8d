#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The class library's string-to-integer conversion: an optional sign, then decimal digits, or
// hexadecimal ones after "$" or "0x" (either case); nothing else, not even a blank. A decimal
// value must fit an int; a hexadecimal one may also be any 32-bit pattern ("$FFFFFFFF" is -1).
// With `base` 16, digits without a prefix are hexadecimal as well.
bool TryStrToInt(std::string_view text, int& value, int base = 10);

// Four and two upper-case hexadecimal digits, zero-padded, without "$".
std::string Hex4(std::uint16_t value);
std::string Hex2(std::uint8_t value);
