#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// The lines of a settings file that people also edit, here or on the original platform: each
// line keeps its bytes and its line end (CR LF, LF or a lone CR) until it is changed, so what the
// program does not change is written back byte for byte. A line reads as UTF-8 where it is valid
// and as Windows-1252 otherwise. A changed or new line is written in Windows-1252 when the file
// already holds such lines and the text has a place there, else in UTF-8 (which reads back as
// such); a new line ends like the file's first line.
class TTextLines {
 public:
  TTextLines() = default;
  explicit TTextLines(const QByteArray& data);

  qsizetype size() const { return FLines.size(); }
  bool isEmpty() const { return FLines.isEmpty(); }
  // Without its line end.
  const QString& operator[](qsizetype i) const { return FLines[i].Text; }
  const QString& last() const { return FLines.last().Text; }

  void Set(qsizetype i, const QString& text);
  void Insert(qsizetype i, const QString& text);
  void Append(const QString& text) { Insert(size(), text); }
  void RemoveAt(qsizetype i) { FLines.removeAt(i); }

  QByteArray ToBytes() const;

 private:
  struct TLine {
    QString Text;
    QByteArray Bytes;  // without the line end
    QByteArray End;    // as read; empty for a last line without one
  };
  QByteArray Encode(const QString& text) const;

  QList<TLine> FLines;
  QByteArray FLineEnd = "\n";
  bool FWindows1252 = false;
};
