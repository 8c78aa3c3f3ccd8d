#include "TextLines.h"

#include <QStringDecoder>
#include "Windows1252.h"

namespace {
QString Decode(const QByteArray& bytes, bool& windows1252) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  windows1252 = true;
  return Windows1252::ToText(bytes);
}
}  // namespace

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
  if (FWindows1252 && Windows1252::FromText(text, bytes)) return bytes;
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
