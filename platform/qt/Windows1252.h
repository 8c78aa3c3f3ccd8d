#pragma once
#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the sources and settings files that come from Windows. Each of
// its 256 bytes stands for one character of its own, so a file of any bytes comes back as it
// was: the five bytes the code page leaves undefined stand for the C1 controls of the same value.
namespace Windows1252 {

// The text of the bytes, in UTF-8.
QByteArray ToUtf8(const QByteArray& bytes);

// The bytes of a UTF-8 text. When a character has no byte in the code page, nothing is
// replaced: the answer is false and `missing` is that character (U+FFFD for bytes that are
// not UTF-8).
bool FromUtf8(const QByteArray& utf8, QByteArray& bytes, char32_t& missing);

QString ToText(const QByteArray& bytes);

// One byte's character; every one is in the Basic Multilingual Plane.
char16_t CharacterOf(unsigned char byte);
// One character's byte, or -1 when the code page lacks it.
int ByteOf(char32_t c);

// False when a character has no byte in the code page.
bool FromText(const QString& text, QByteArray& bytes);

}  // namespace Windows1252
