#include "Windows1252.h"

#include <algorithm>
#include <array>

namespace {
// The characters of $80-$9F; $A0-$FF are those of Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(QByteArray& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The character starting at `at`, which moves past it; U+FFFD for a sequence that is not
// UTF-8: an overlong form, a surrogate or a value beyond U+10FFFF included.
char32_t NextCharacter(const QByteArray& utf8, qsizetype& at) {
  const auto lead = static_cast<unsigned char>(utf8[at++]);
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0 || lead > 0xF4) return 0xFFFD;
  constexpr char32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
  const char32_t shortest = kShortest[more];
  char32_t c = lead & (0x3F >> more);
  for (; more > 0; --more) {
    if (at == utf8.size() || (static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(utf8[at++]) & 0x3F);
  }
  if (c < shortest || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0xFFFD;
  return c;
}

}  // namespace

namespace Windows1252 {

int ByteOf(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  const auto* found = std::find(kHighControls.begin(), kHighControls.end(), c);
  return found == kHighControls.end() ? -1 : 0x80 + int(found - kHighControls.begin());
}

char16_t CharacterOf(unsigned char b) {
  return b < 0x80 || b >= 0xA0 ? char16_t(b) : kHighControls[b - 0x80];
}

QByteArray ToUtf8(const QByteArray& bytes) {
  QByteArray out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    AppendUtf8(out, CharacterOf(b));
  }
  return out;
}

bool FromUtf8(const QByteArray& utf8, QByteArray& bytes, char32_t& missing) {
  bytes.clear();
  bytes.reserve(utf8.size());
  for (qsizetype at = 0; at < utf8.size();) {
    if (static_cast<unsigned char>(utf8[at]) < 0x80) {
      bytes += utf8[at++];
      continue;
    }
    const char32_t c = NextCharacter(utf8, at);
    const int b = ByteOf(c);
    if (b < 0) {
      missing = c;
      return false;
    }
    bytes += char(b);
  }
  return true;
}

QString ToText(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  // Every character of the code page is in the Basic Multilingual Plane.
  for (const char ch : bytes) text += QChar(CharacterOf(static_cast<unsigned char>(ch)));
  return text;
}

bool FromText(const QString& text, QByteArray& bytes) {
  bytes.clear();
  bytes.reserve(text.size());
  for (const QChar c : text) {
    const int b = ByteOf(c.unicode());
    if (b < 0) return false;
    bytes += char(b);
  }
  return true;
}

}  // namespace Windows1252
