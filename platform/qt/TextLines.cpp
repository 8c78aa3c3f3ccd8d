#include "TextLines.h"

#include <QStringDecoder>
#include <array>

namespace {
// Bytes 0x80-0x9F; the five the code page leaves free stand for the control characters of the
// same number, as the system's own conversion does, so every byte reads and writes back.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString Decode(const QByteArray& bytes, bool& windows1252) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  windows1252 = true;
  return TTextLines::FromWindows1252(bytes);
}
}  // namespace

QString TTextLines::FromWindows1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    text += QChar(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : char16_t(b));
  }
  return text;
}

bool TTextLines::ToWindows1252(const QString& text, QByteArray& bytes) {
  bytes.clear();
  bytes.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      bytes += char(u);
      continue;
    }
    std::size_t i = 0;
    while (i < kHighControls.size() && kHighControls[i] != u) ++i;
    if (i == kHighControls.size()) return false;
    bytes += char(0x80 + i);
  }
  return true;
}

TTextLines::TTextLines(const QByteArray& data) {
  bool endKnown = false;
  qsizetype start = 0;
  while (start < data.size()) {
    // A line ends at CR LF, LF or a lone CR.
    qsizetype end = start;
    while (end < data.size() && data[end] != '\n' && data[end] != '\r') ++end;
    TLine line;
    line.Bytes = data.mid(start, end - start);
    if (end < data.size())
      line.End = data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n'
                     ? QByteArray("\r\n")
                     : data.mid(end, 1);
    if (!line.End.isEmpty() && !endKnown) {
      FLineEnd = line.End;
      endKnown = true;
    }
    line.Text = Decode(line.Bytes, FWindows1252);
    start = end + line.End.size();
    FLines.append(line);
  }
}

QByteArray TTextLines::Encode(const QString& text) const {
  QByteArray bytes;
  if (FWindows1252 && ToWindows1252(text, bytes)) return bytes;
  return text.toUtf8();
}

void TTextLines::Set(qsizetype i, const QString& text) {
  FLines[i].Text = text;
  FLines[i].Bytes = Encode(text);
}

void TTextLines::Insert(qsizetype i, const QString& text) {
  FLines.insert(i, TLine{text, Encode(text), FLineEnd});
}

QByteArray TTextLines::ToBytes() const {
  QByteArray data;
  for (qsizetype i = 0; i < FLines.size(); ++i) {
    const TLine& line = FLines[i];
    data += line.Bytes;
    // A last line without its end gets one when a line comes after it.
    const bool last = i + 1 == FLines.size();
    data += last || !line.End.isEmpty() ? line.End : FLineEnd;
  }
  return data;
}
