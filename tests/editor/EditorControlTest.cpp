#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <Qsci/qscilexercpp.h>

#include <cerrno>
#include <cstring>

#include "Asm6809.h"
#include "EditorControl.h"
#include "FileSizeLimit.h"
#include "LateFifoWriter.h"
#include "TypeCharacters.h"

namespace {
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

bool WriteAll(const QString& path, const QByteArray& data) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

TEST(EditorControlTest, FilesComeBackWithEveryLineEnded) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.asm");
  // A last line without its break gets one, in the file's own convention.
  const struct {
    QByteArray content, saved;
  } cases[] = {{"a\r\nb\r\n", "a\r\nb\r\n"},
               {"caf\xE9\n", "caf\xE9\n"},
               {"x\ny", "x\ny\n"},
               {"a\r\nb", "a\r\nb\r\n"},
               {"\n", "\n"},
               {"", ""}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteAll(path, c.content));
    TEditorControl control;
    control.LoadFromFile(path);
    EXPECT_FALSE(control.GetModified());
    EXPECT_FALSE(control.CanUndo());
    control.SaveToFile(path);
    EXPECT_EQ(ReadAll(path), c.saved);
  }
  TEditorControl control;
  EXPECT_THROW(control.LoadFromFile(dir.filePath("missing.asm")), EFileError);
  EXPECT_THROW(control.SaveToFile(dir.filePath("no/such/folder.asm")), EFileError);
}

TEST(EditorControlTest, EveryByteOfAnyFileComesBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.bin");
  // Every byte value, NUL first, then more after it; a UTF-8 text with NULs and its mark.
  QByteArray binary;
  for (int i = 0; i < 200000; ++i) binary += char((i * 7 + i / 256) % 256);
  const struct {
    QByteArray content;
    bool windows;
  } cases[] = {{binary, true},
               {QByteArray("\xEF\xBB\xBF"
                           "a\0b\xC3\xA4\n",
                           9),
                false},
               {QByteArray("\0\0\n", 3), false}};
  for (const auto& [content, windows] : cases) {
    ASSERT_TRUE(WriteAll(path, content));
    TEditorControl control;
    control.LoadFromFile(path);
    // The whole text is there, not only what comes before the first NUL: in a Windows file
    // each byte is one character.
    const long length = control.length();
    EXPECT_EQ(
        windows ? control.SendScintilla(QsciScintilla::SCI_COUNTCHARACTERS, 0, length) : length,
        content.size());
    control.SaveToFile(path);
    EXPECT_EQ(ReadAll(path), content.endsWith('\n') ? content : content + '\n');
    // One character typed goes in as one character more.
    control.SetCaretXY({1, 1});
    control.SetTrimTrailingSpaces(true);
    QTest::keyClicks(&control, "x");
    control.SaveToFile(path);
    const QByteArray saved = ReadAll(path);
    EXPECT_EQ(saved.size(), content.size() + 1 + (content.endsWith('\n') ? 0 : 1));
    EXPECT_EQ(saved.at(0), 'x');
  }
}

// A file that is not UTF-8 comes from Windows: its bytes are Windows-1252 characters, read and
// written as such, the five bytes the code page leaves undefined included.
TEST(EditorControlTest, AWindowsFileIsReadAndWrittenInItsCodePage) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.asm");
  QByteArray high;
  for (int b = 0x80; b < 0xA0; ++b) high += char(b);
  ASSERT_TRUE(WriteAll(path, high + "\xA0\xFF\n"));
  TEditorControl control;
  control.LoadFromFile(path);
  EXPECT_EQ(control.text(),
            QString("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ\u00A0ÿ\n"));
  EXPECT_EQ(control.GetFileEncoding(), TFileEncoding::Windows1252);

  const struct {
    QByteArray content;
    QString typed;  // at the end of the first line
    QByteArray saved;
  } cases[] = {
      {"* \xC4nderung f\xFCr M\xFCller\n", "€", "* \xC4nderung f\xFCr M\xFCller\x80\n"},
      {"\xE4\r\n", "“x” – — … ‘y’ Š", "\xE4\x93x\x94 \x96 \x97 \x85 \x91y\x92 \x8A\r\n"},
      {"\x81\x8D\x8F\x90\x9D\n", "ÿ", "\x81\x8D\x8F\x90\x9D\xFF\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteAll(path, c.content));
    TEditorControl edited;
    edited.LoadFromFile(path);
    edited.SendScintilla(QsciScintilla::SCI_LINEEND);
    TypeCharacters(&edited, c.typed);
    edited.SaveToFile(path);
    EXPECT_EQ(ReadAll(path).toHex(' '), c.saved.toHex(' '));
  }
}

// The board's terminal and the lab's Windows editors speak Windows-1252: a file of plain ASCII
// and a new text are saved in it too, and only a file read as UTF-8 stays UTF-8. The assembler
// puts the bytes of a string into the program as they are.
TEST(EditorControlTest, ASourceIsSavedInWindows1252UnlessItWasReadAsUtf8) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.asm");
  const QByteArray ascii = "\tORG $1000\n";
  const QByteArray utf8 = "* M\xC3\xBCller\n" + ascii;
  const struct {
    const char* name;
    const QByteArray* loaded;  // none: the control's first text
    bool cleared;              // the loaded text replaced by a new one
    QByteArray umlaut;         // what a typed `ä` is saved as
  } cases[] = {
      {"PureAscii", &ascii, false, "\xE4"},
      {"Utf8", &utf8, false, "\xC3\xA4"},
      {"FirstText", nullptr, false, "\xE4"},
      {"NewAfterUtf8", &utf8, true, "\xE4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEditorControl control;
    QByteArray kept;
    if (c.loaded) {
      ASSERT_TRUE(WriteAll(path, *c.loaded));
      control.LoadFromFile(path);
      kept = *c.loaded;
    }
    if (c.cleared) control.ClearLines();
    if (!c.loaded || c.cleared) {
      control.SetSelText(ascii);
      kept = ascii;
    }
    control.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    TypeCharacters(&control, " FCC \"Zähler\"");
    control.SaveToFile(path);
    const QByteArray program = "Z" + c.umlaut + "hler";
    EXPECT_EQ(ReadAll(path).toHex(' ').toStdString(),
              (kept + " FCC \"" + program + "\"\n").toHex(' ').toStdString());

    TAsm6809 assembler;
    ASSERT_TRUE(assembler.AssembleFile(path.toStdString())) << assembler.ErrorText();
    const std::vector<std::uint8_t> bytes =
        assembler.Image(0x1000, std::uint16_t(0x1000 + program.size() - 1), 0xFF);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), program.toStdString());
  }
}

// A character that Windows-1252 lacks is never replaced: nothing is written until the file
// is saved as UTF-8, which it then stays.
TEST(EditorControlTest, ACharacterTheCodePageLacksWritesNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.asm");
  for (const QString& typed : {QString("→"), QString("汉"), QString("😀"), QString("\u0080")}) {
    ASSERT_TRUE(WriteAll(path, "M\xFCller\n"));
    TEditorControl control;
    control.LoadFromFile(path);
    control.SendScintilla(QsciScintilla::SCI_LINEEND);
    QApplication::clipboard()->setText(typed);  // as from a lab sheet
    control.PasteFromClipboard();
    try {
      control.SaveToFile(path);
      ADD_FAILURE() << "saved without the character";
    } catch (const ECodePageLacks& lacks) {
      EXPECT_EQ(lacks.Character, typed.toUcs4().front());
    }
    EXPECT_EQ(ReadAll(path), "M\xFCller\n");
    EXPECT_EQ(control.GetFileEncoding(), TFileEncoding::Windows1252);
    control.SaveToFile(path, TFileEncoding::Utf8);
    EXPECT_EQ(ReadAll(path), ("Müller" + typed + "\n").toUtf8());
    EXPECT_EQ(control.GetFileEncoding(), TFileEncoding::Utf8);
    TypeCharacters(&control, "€");
    control.SaveToFile(path);
    EXPECT_EQ(ReadAll(path), ("Müller" + typed + "€\n").toUtf8());
  }
}

TEST(EditorControlTest, AFileKeepsItsOwnLineEnds) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.asm");
  const struct {
    QByteArray content, saved;
  } cases[] = {{"first\rlast", "first\rlast\radded\r"},
               {"first\r\nlast", "first\r\nlast\r\nadded\r\n"},
               {"first\nlast", "first\nlast\nadded\n"},
               {"last", "last\nadded\n"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteAll(path, c.content));
    TEditorControl control;
    control.LoadFromFile(path);
    control.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    QTest::keyClick(&control, Qt::Key_Return);
    QTest::keyClicks(&control, "added");
    control.SaveToFile(path);
    EXPECT_EQ(ReadAll(path), c.saved) << c.content.toStdString();
  }
}

TEST(EditorControlTest, BlanksEndingAnEditedLineAreNotSaved) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.asm");
  ASSERT_TRUE(WriteAll(path, "kept  \r\nedit\r\n\t\r\n"));
  for (const bool trim : {true, false}) {
    TEditorControl control;
    control.SetTrimTrailingSpaces(trim);
    control.LoadFromFile(path);
    control.SetCaretXY({5, 2});
    QTest::keyClicks(&control, " \t x  \t ");
    QTest::keyClick(&control, Qt::Key_Return);
    QTest::keyClicks(&control, "abc   ");
    const QString saved = dir.filePath(trim ? "trimmed.asm" : "typed.asm");
    control.SaveToFile(saved);
    EXPECT_EQ(ReadAll(saved), trim ? QByteArray("kept  \r\nedit \t x\r\nabc\r\n\t\r\n")
                                   : QByteArray("kept  \r\nedit \t x  \t \r\nabc   \r\n\t\r\n"));
    // The editor keeps what was typed; only the file goes without the blanks.
    EXPECT_TRUE(control.text().contains("abc   "));
  }
}

TEST(EditorControlTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  QTemporaryDir dir;
  const QString path = dir.filePath("pipe.asm");
  TEditorControl control;
  control.setText("kept");
  std::string message;
  {
    TLateFifoWriter fifo(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(fifo.Made);
    try {
      control.LoadFromFile(path);
    } catch (const EFileError& e) {
      message = e.what();
    }
    EXPECT_FALSE(fifo.WaitIsOver()) << "the open waited for a writer";
  }
  EXPECT_EQ(message, "Cannot open file \"" + path.toStdString() + "\". Not a regular file.");
  EXPECT_EQ(control.text(), "kept");
}

TEST(EditorControlTest, ATypedTextIsSavedWithItsFinalLineBreak) {
  QTemporaryDir dir;
  TEditorControl control;
  control.show();
  QTest::keyClicks(&control, "start\tldaa #1");
  QTest::keyClick(&control, Qt::Key_Return);
  QTest::keyClicks(&control, "\tend");
  control.SaveToFile(dir.filePath("typed.s"));
  EXPECT_EQ(ReadAll(dir.filePath("typed.s")), "start\tldaa #1\n\tend\n");
  EXPECT_EQ(control.text(), "start\tldaa #1\n\tend");  // the editor's text stays as typed
}

TEST(EditorControlTest, AFullDiskKeepsTheOldFileAndThrows) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.asm");
  ASSERT_TRUE(WriteAll(path, "old\n"));
  TEditorControl control;
  control.setText(QString(1000, 'x'));
  {
    TFileSizeLimit full(64);  // far inside QSaveFile's buffer: the flush is what fails
    EXPECT_THROW(control.SaveToFile(path), EFileError);
  }
  EXPECT_EQ(ReadAll(path), "old\n");
}

// A file that is there cannot be written; one that is not cannot be created.
TEST(EditorControlTest, AFailedSaveSaysWhetherTheFileWasThere) {
  QTemporaryDir dir;
  const QString locked = dir.filePath("locked.asm");
  ASSERT_TRUE(WriteAll(locked, "old\n"));
  ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup));
  const QString missing = dir.filePath("no/such/folder.asm");
  const struct {
    QString path;
    QString message;
  } cases[] = {
      {locked, "Cannot write file \"" + locked + "\". " + std::strerror(EACCES) + "."},
      {missing, "Cannot create file \"" + missing + "\". " + std::strerror(ENOENT) + "."},
  };
  TEditorControl control;
  control.setText("new");
  for (const auto& c : cases) {
    QString message;
    try {
      control.SaveToFile(c.path);
    } catch (const EFileError& e) {
      message = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(message, c.message);
  }
  EXPECT_EQ(ReadAll(locked), "old\n");
}

TEST(EditorControlTest, LinesAsAStringList) {
  TEditorControl control;
  const struct {
    const char* text;
    QStringList lines;
  } cases[] = {{"", {}}, {"a", {"a"}}, {"a\nb\n", {"a", "b"}}, {"a\r\n\r\nb", {"a", "", "b"}}};
  for (const auto& c : cases) {
    control.setText(c.text);
    EXPECT_EQ(control.Lines(), c.lines) << c.text;
  }
}

TEST(EditorControlTest, TheLineNumberMarginFitsTheLargestNumber) {
  TEditorControl control;
  auto marginWidth = [&] {
    return int(control.SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, 0));
  };
  auto numberWidth = [&](int number) {
    const QByteArray digits = QByteArray::number(number);
    return int(control.SendScintilla(QsciScintilla::SCI_TEXTWIDTH, QsciScintilla::STYLE_LINENUMBER,
                                     digits.constData()));
  };
  const int threeDigits = marginWidth();
  EXPECT_GT(threeDigits, numberWidth(999));
  for (const int lines : {9999, 10000, 49505, 123456}) {
    control.setText(QString("x\n").repeated(lines - 1) + "x");
    ASSERT_EQ(control.lines(), lines);
    EXPECT_GT(marginWidth(), numberWidth(lines)) << lines;
  }
  // A highlighter brings its own margin font; the margin still fits.
  QsciLexerCPP cpp;
  control.SetHighlighter(&cpp);
  EXPECT_GT(marginWidth(), numberWidth(123456));
  control.SetHighlighter(nullptr);
  control.setText("short");
  EXPECT_EQ(marginWidth(), threeDigits);
}

// Home goes to column 1 of an indented line, not to its first non-blank character.
TEST(EditorControlTest, HomeGoesToColumnOne) {
  TEditorControl control;
  for (const char* line : {"      ORG $1000", "\tORG $1000"}) {
    SCOPED_TRACE(line);
    control.setText(line);
    control.SetCaretXY({int(strlen(line)) - 3, 1});
    QTest::keyClick(&control, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(control.BlockBegin(), QPoint(1, 1));
    EXPECT_EQ(control.BlockEnd(), QPoint(int(strlen(line)) - 3, 1));
    QTest::keyClick(&control, Qt::Key_End);
    QTest::keyClick(&control, Qt::Key_Home);
    QTest::keyClicks(&control, "Z");
    EXPECT_EQ(control.text(), QString("Z") + line);
  }
}

// A loaded text starts at 1:1, and Up and Down keep to column 1, not to the column the caret
// had in the text before.
TEST(EditorControlTest, LoadingForgetsTheOldGoalColumn) {
  QTemporaryDir dir;
  const QString path = dir.filePath("f.asm");
  ASSERT_TRUE(WriteAll(path, "* one\n* two\n"));
  TEditorControl control;
  control.setText("abc\nlonger line\n");
  control.SetCaretXY({1, 1});
  QTest::keyClick(&control, Qt::Key_End);
  QTest::keyClick(&control, Qt::Key_Down);
  ASSERT_EQ(control.CaretXY(), QPoint(4, 2));
  control.LoadFromFile(path);
  EXPECT_EQ(control.CaretXY(), QPoint(1, 1));
  QTest::keyClick(&control, Qt::Key_Down);
  EXPECT_EQ(control.CaretXY(), QPoint(1, 2));
}

TEST(EditorControlTest, KeysLeftToTheWindowDoNothing) {
  TEditorControl control;
  control.setText("ab");
  control.SetCaretXY({2, 1});
  QTest::keyClick(&control, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(&control, Qt::Key_Backspace, Qt::ShiftModifier);
  // Alt with a letter is a menu key ("Help" has none), never typing.
  QTest::keyClick(&control, Qt::Key_H, Qt::AltModifier);
  EXPECT_EQ(control.text(), "ab");
  QTest::keyClick(&control, Qt::Key_Return);
  EXPECT_EQ(control.text(), "a\nb");
}

// The indent that follows a line break is part of the same edit.
TEST(EditorControlTest, OneUndoTakesBackALineBreakWithItsIndent) {
  TEditorControl control;
  control.setText("start\n\tldaa #1\n\tnop");
  control.SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  QTest::keyClick(&control, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(&control, Qt::Key_Down);
  QTest::keyClick(&control, Qt::Key_End);
  QTest::keyClick(&control, Qt::Key_Return);
  ASSERT_EQ(control.text(), "start\n\tldaa #1\n\t\n\tnop");
  QTest::keyClick(&control, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(control.text(), "start\n\tldaa #1\n\tnop");
  EXPECT_FALSE(control.CanUndo());
  // What was typed before the line break is an edit of its own.
  QTest::keyClicks(&control, "x");
  QTest::keyClick(&control, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClicks(&control, "y");
  QTest::keyClick(&control, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(&control, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(control.text(), "start\n\tldaa #1x\n\tnop");
}

struct TSearchCase {
  const char* name;
  const char* search;
  TSearchOptions options;
  QPoint caret;
  int found;
  QPoint begin, end;  // the selection afterwards
};

void PrintTo(const TSearchCase& c, std::ostream* os) {
  *os << c.name << " (\"" << c.search << "\" from " << c.caret.x() << "," << c.caret.y() << ")";
}

class SearchTest : public ::testing::TestWithParam<TSearchCase> {};

TEST_P(SearchTest, FindsAndSelects) {
  const TSearchCase& c = GetParam();
  TEditorControl control;
  control.setText("one two one\nTWO onetwo one");
  control.SetCaretXY(c.caret);
  EXPECT_EQ(control.SearchReplace(c.search, "", c.options), c.found);
  if (c.found) {
    EXPECT_EQ(control.BlockBegin(), c.begin);
    EXPECT_EQ(control.BlockEnd(), c.end);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchTest,
    ::testing::Values(
        TSearchCase{"Whole", "one", ssoEntireScope, {5, 2}, 1, {1, 1}, {4, 1}},
        TSearchCase{"FromCaret", "one", 0, {2, 1}, 1, {9, 1}, {12, 1}},
        TSearchCase{"Backwards", "one", ssoBackwards | ssoEntireScope, {1, 1}, 1, {12, 2}, {15, 2}},
        TSearchCase{"BackFromCaret", "one", ssoBackwards, {8, 1}, 1, {1, 1}, {4, 1}},
        TSearchCase{"CaseIgnored", "two", 0, {12, 1}, 1, {1, 2}, {4, 2}},
        TSearchCase{"MatchCase", "two", ssoMatchCase, {12, 1}, 1, {8, 2}, {11, 2}},
        TSearchCase{"WholeWord", "one", ssoWholeWord, {12, 1}, 1, {12, 2}, {15, 2}},
        TSearchCase{"Missing", "three", ssoEntireScope, {1, 1}, 0, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EditorControlTest, ReplaceAllAsksForEachOccurrence) {
  TEditorControl control;
  control.setText("one one one one");
  std::vector<TReplaceAction> answers = {TReplaceAction::raSkip, TReplaceAction::raReplace,
                                         TReplaceAction::raCancel};
  std::vector<int> columns;
  QString replacement;
  control.OnReplaceText = [&](const QString& search, const QString& replace, int line, int column) {
    EXPECT_EQ(search, "one");
    replacement = replace;
    EXPECT_EQ(line, 1);
    columns.push_back(column);
    const auto answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  };
  const TSearchOptions all = ssoReplace | ssoReplaceAll | ssoPrompt | ssoEntireScope;
  EXPECT_EQ(control.SearchReplace("one", "1", all), 3);
  EXPECT_EQ(control.text(), "one 1 one one");
  EXPECT_EQ(columns, (std::vector<int>{1, 5, 7}));
  EXPECT_EQ(replacement, "1");

  answers = {TReplaceAction::raReplaceAll};
  EXPECT_EQ(control.SearchReplace("one", "one!", all), 3);
  EXPECT_EQ(control.text(), "one! 1 one! one!");
  control.Undo();
  EXPECT_EQ(control.text(), "one 1 one one");
}
// Replacing all without questions works in one change; it must give what replacing each
// occurrence in turn gives, and end on the last replacement.
TEST(EditorControlTest, ReplaceAllWithoutQuestionsReplacesEachOccurrenceInTurn) {
  const struct {
    const char* text;
    const char* search;
    const char* replace;
    TSearchOptions options;
    QPoint selectFrom, selectTo;  // a selection made first (for ssoSelectedOnly)
    int found;
    const char* result;
    QPoint begin, end;  // the selection afterwards
  } cases[] = {
      {"a1 a2\na3", "a", "bb", ssoEntireScope, {}, {}, 3, "bb1 bb2\nbb3", {1, 2}, {3, 2}},
      {"a1 a2\na3",
       "a",
       "bb",
       ssoEntireScope | ssoBackwards,
       {},
       {},
       3,
       "bb1 bb2\nbb3",
       {1, 1},
       {3, 1}},
      {"ab ab ab", "ab", "abab", ssoEntireScope, {}, {}, 3, "abab abab abab", {11, 1}, {15, 1}},
      {"ldaa LDAA ldaab",
       "ldaa",
       "",
       ssoEntireScope | ssoWholeWord,
       {},
       {},
       2,
       "  ldaab",
       {2, 1},
       {2, 1}},
      {"ldaa LDAA",
       "ldaa",
       "x",
       ssoEntireScope | ssoMatchCase,
       {},
       {},
       1,
       "x LDAA",
       {1, 1},
       {2, 1}},
      {"a a a a", "a", "b", ssoSelectedOnly, {3, 1}, {6, 1}, 2, "a b b a", {5, 1}, {6, 1}},
  };
  for (const auto& c : cases) {
    TEditorControl control;
    control.setText(c.text);
    if (c.selectFrom != c.selectTo) control.SetBlock(c.selectFrom, c.selectTo);
    EXPECT_EQ(control.SearchReplace(c.search, c.replace, c.options | ssoReplace | ssoReplaceAll),
              c.found)
        << c.text;
    EXPECT_EQ(control.text(), c.result);
    EXPECT_EQ(control.BlockBegin(), c.begin) << c.result;
    EXPECT_EQ(control.BlockEnd(), c.end) << c.result;
    control.Undo();
    EXPECT_EQ(control.text(), c.text);
    EXPECT_FALSE(control.CanUndo());
  }
}
}  // namespace
