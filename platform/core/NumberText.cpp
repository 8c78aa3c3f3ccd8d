#include "NumberText.h"

#include <climits>

bool TryStrToInt(std::string_view text, int& value, int base) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.starts_with('$')) {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : base;
    if (digit >= base) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > std::int64_t(UINT32_MAX)) return false;
  }
  if (base == 16 && !negative) {
    value = int(std::uint32_t(magnitude));
    return true;
  }
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue < INT_MIN || signedValue > INT_MAX) return false;
  value = int(signedValue);
  return true;
}

namespace {
std::string HexDigits(unsigned value, int count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text(std::size_t(count), '0');
  for (int i = count - 1; i >= 0; --i, value >>= 4) text[std::size_t(i)] = digits[value & 15];
  return text;
}
}  // namespace

std::string Hex4(std::uint16_t value) { return HexDigits(value, 4); }
std::string Hex2(std::uint8_t value) { return HexDigits(value, 2); }
