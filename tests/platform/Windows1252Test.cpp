#include <gtest/gtest.h>

#include "Windows1252.h"

namespace {
// The code page's characters for $80-$9F as Windows defines them; the five bytes it leaves
// undefined ($81, $8D, $8F, $90, $9D) stand for the C1 controls of the same value.
constexpr char16_t kHigh[32] = {
    u'\u20AC', 0x0081,    u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0x008D,    u'\u017D', 0x008F,
    0x0090,    u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0x009D,    u'\u017E', u'\u0178'};

char16_t CharacterOf(int byte) { return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte; }

TEST(Windows1252, EveryByteIsOneCharacterBothWays) {
  QByteArray all;
  QString allText;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const QByteArray byte(1, char(b));
    const QString text(QChar(CharacterOf(b)));
    all += byte;
    allText += text;
    EXPECT_EQ(Windows1252::ToText(byte), text);
    EXPECT_EQ(Windows1252::ToUtf8(byte), text.toUtf8());
    QByteArray back;
    EXPECT_TRUE(Windows1252::FromText(text, back));
    EXPECT_EQ(back, byte);
    char32_t missing = 0;
    back.clear();
    EXPECT_TRUE(Windows1252::FromUtf8(text.toUtf8(), back, missing));
    EXPECT_EQ(back, byte);
  }
  EXPECT_EQ(Windows1252::ToText(all), allText);
  EXPECT_EQ(Windows1252::ToUtf8(all), allText.toUtf8());
  QByteArray back;
  char32_t missing = 0;
  ASSERT_TRUE(Windows1252::FromUtf8(allText.toUtf8(), back, missing));
  EXPECT_EQ(back, all);
  ASSERT_TRUE(Windows1252::FromText(allText, back));
  EXPECT_EQ(back, all);
}

// A character the code page lacks gives no bytes in its place, and names itself; bytes that
// are no UTF-8 name U+FFFD.
TEST(Windows1252, WhatHasNoByteIsRefusedAndNamed) {
  const struct {
    QByteArray utf8;
    char32_t missing;
  } cases[] = {
      {"x\xCE\xA9y", U'\u03A9'},                     // Ω
      {"\xC2\xA0\xE2\x82\xAC\xE2\x80\x8B", 0x200B},  // no-break space, €, then a zero-width space
      {"\xF0\x9F\x98\x80", 0x1F600},                 // beyond the Basic Multilingual Plane
      {"a\xC3", 0xFFFD},                             // cut short
      {"\xC3(", 0xFFFD},                             // no continuation byte
      {"\x80", 0xFFFD},                              // a continuation byte alone
      {"\xFF", 0xFFFD},
      {"\xF5\x80\x80\x80", 0xFFFD},  // beyond U+10FFFF
      {"\xF4\x90\x80\x80", 0xFFFD},  // U+110000
      {"\xC1\x81", 0xFFFD},          // "A" in two bytes
      {"\xE0\x82\xAC", 0xFFFD},      // ¬ in three
      {"\xED\xA0\x80", 0xFFFD},      // a surrogate
  };
  for (const auto& c : cases) {
    QByteArray bytes;
    char32_t missing = 0;
    EXPECT_FALSE(Windows1252::FromUtf8(c.utf8, bytes, missing)) << c.utf8.toHex().constData();
    EXPECT_EQ(missing, c.missing) << c.utf8.toHex().constData();
  }
  QByteArray bytes;
  for (const QString& text : {QStringLiteral("x\u03A9"), QStringLiteral("\u20AC\u200B"),
                              QString::fromUtf8("\xF0\x9F\x98\x80"), QString(QChar(0xD800))})
    EXPECT_FALSE(Windows1252::FromText(text, bytes)) << text.toStdString();
}
}  // namespace
