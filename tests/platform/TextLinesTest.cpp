#include <gtest/gtest.h>

#include "TextLines.h"

namespace {

// Every mix of line ends reads as its lines and writes back byte for byte; a changed line
// keeps its own end, a new one ends like the first line.
TEST(TextLines, EachLineEndsAtCrLfLfOrALoneCrAndKeepsItsEnd) {
  const struct {
    QByteArray bytes;
    QStringList lines;
    QByteArray afterChangeAndAppend;  // line 0 set to "X", "new" appended
  } cases[] = {
      {"a\rb\rc\r", {"a", "b", "c"}, "X\rb\rc\rnew\r"},
      {"a\rb\rc", {"a", "b", "c"}, "X\rb\rc\rnew\r"},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}, "X\r\nb\nc\rd\r\nnew\r\n"},
      {"a\n\rb\r\r\n", {"a", "", "b", ""}, "X\n\rb\r\r\nnew\n"},
      {"\r", {""}, "X\rnew\r"},
      {"", {}, "X\nnew\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString());
    TTextLines lines(c.bytes);
    QStringList read;
    for (qsizetype i = 0; i < lines.size(); ++i) read << lines[i];
    EXPECT_EQ(read, c.lines);
    EXPECT_EQ(lines.ToBytes(), c.bytes);
    if (lines.isEmpty())
      lines.Append("X");
    else
      lines.Set(0, "X");
    lines.Append("new");
    EXPECT_EQ(lines.ToBytes(), c.afterChangeAndAppend);
  }
}

// A file edited on both platforms: a Windows-1252 line makes changed lines Windows-1252, yet
// the UTF-8 lines nobody touched stay in their own bytes.
TEST(TextLines, UntouchedUtf8LinesOfAMixedFileStayByteExact) {
  const QByteArray windows =
      "# Gr\xf6\xdf"
      "e \x80\r\n";
  const QByteArray utf8 = "Name=M\xc3\xbcller \xe2\x82\xac\r\n";
  TTextLines lines(windows + utf8 + "Left=1\r\n");
  EXPECT_EQ(lines[0], QString("# Größe €"));
  EXPECT_EQ(lines[1], QString("Name=Müller €"));
  lines.Set(2, "Left=ü");
  EXPECT_EQ(lines.ToBytes(), windows + utf8 + "Left=\xfc\r\n");
}

}  // namespace
