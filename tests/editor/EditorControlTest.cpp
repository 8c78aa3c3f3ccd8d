#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "EditorControl.h"

namespace {
QByteArray ReadAll(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

TEST(EditorControlTest, FilesComeBackByteForByte) {
  QTemporaryDir dir;
  for (const QByteArray& content : {QByteArray("a\r\nb\r\n"), QByteArray("caf\xE9\n"), QByteArray("x\ny")}) {
    const QString path = dir.filePath("f.asm");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    TEditorControl control;
    control.LoadFromFile(path);
    EXPECT_FALSE(control.GetModified());
    EXPECT_FALSE(control.CanUndo());
    control.SaveToFile(path);
    EXPECT_EQ(ReadAll(path), content);
  }
  TEditorControl control;
  EXPECT_THROW(control.LoadFromFile(dir.filePath("missing.asm")), EFileError);
  EXPECT_THROW(control.SaveToFile(dir.filePath("no/such/folder.asm")), EFileError);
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

TEST(EditorControlTest, KeysLeftToTheWindowDoNothing) {
  TEditorControl control;
  control.setText("ab");
  control.SetCaretXY({2, 1});
  QTest::keyClick(&control, Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClick(&control, Qt::Key_Backspace, Qt::ShiftModifier);
  EXPECT_EQ(control.text(), "ab");
  QTest::keyClick(&control, Qt::Key_Return);
  EXPECT_EQ(control.text(), "a\nb");
}

struct TSearchCase {
  const char* name;
  const char* search;
  TSearchOptions options;
  QPoint caret;
  int found;
  QPoint begin, end;  // the selection afterwards
};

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
    ::testing::Values(TSearchCase{"Whole", "one", ssoEntireScope, {5, 2}, 1, {1, 1}, {4, 1}},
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
}  // namespace
