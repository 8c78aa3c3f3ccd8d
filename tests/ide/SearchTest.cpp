#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "ControlByName.h"
#include "IdeFixture.h"
#include "dlgConfirmReplace.h"
#include "dlgReplaceText.h"

using namespace Norbex;

namespace {
QStringList Items(const QDialog& dialog, const char* box) {
  const auto* combo = ::Control<QComboBox>(dialog, box);
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

void Click(const QDialog& dialog, const char* button) {
  ::Control<QPushButton>(dialog, button)->click();
}

// What one search or replace dialog is given; untouched fields keep what the dialog showed.
struct TEntry {
  QString Search{};
  QString Replace{};
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool FromCaret = false;
  bool SelectedOnly = false;
  bool Backwards = false;
};

// Keys as the user types them, to whatever has the keyboard: a capital letter with Shift.
void Type(const QString& keys) {
  for (const QChar key : keys)
    QTest::keyClick(QApplication::focusWidget(), key.toLatin1(),
                    key.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
}

// Shows the dialog for real and types `keys` once it has the keyboard; a dialog the keys
// leave open is cancelled.
TModalScript::TStep Typed(const QString& keys) {
  return [keys](QDialog& dialog) {
    QTimer::singleShot(0, &dialog, [&dialog, keys] {
      const bool hasKeyboard = QTest::qWaitFor([&dialog] {
        return QApplication::focusWidget() && QApplication::focusWidget()->window() == &dialog;
      });
      if (hasKeyboard) Type(keys);
      if (dialog.isVisible()) dialog.reject();
    });
    return dialog.exec();
  };
}

class SearchTest : public TEmbeddedEditorTest {
 protected:
  void SetText(const QString& text) {
    Control()->setText(text);
    Control()->SetCaretXY({1, 1});
  }
  // The next search or replace dialog, ahead of any confirmations, is filled from `entry`
  // and closed with OK.
  void Enter(const TEntry& entry) {
    Modal.Steps.push_front([entry](QDialog& dialog) {
      auto& search = dynamic_cast<TTextSearchDialog&>(dialog);
      search.SetSearchText(entry.Search);
      search.SetSearchCaseSensitive(entry.CaseSensitive);
      search.SetSearchWholeWords(entry.WholeWords);
      search.SetSearchFromCaret(entry.FromCaret);
      search.SetSearchSelectedOnly(entry.SelectedOnly);
      search.SetSearchBackwards(entry.Backwards);
      if (auto* replace = dynamic_cast<TTextReplaceDialog*>(&dialog))
        replace->SetReplaceText(entry.Replace);
      Click(search, "btnOK");
      return search.result();
    });
  }
  // Answers the next confirmations by clicking the buttons of these names (null closes the
  // window).
  void Confirm(std::initializer_list<const char*> buttons) {
    for (const char* button : buttons)
      Modal.Steps.push_back([this, button](QDialog& dialog) {
        auto& confirm = dynamic_cast<TConfirmReplaceDialog&>(dialog);
        Questions << ::Control<QLabel>(confirm, "lblConfirmation")->text();
        if (!button)
          confirm.reject();
        else
          Click(confirm, button);
        return confirm.result();
      });
  }
  void Find(const TEntry& entry) {
    Enter(entry);
    Impl().PerformFind();
  }
  void Replace(const TEntry& entry) {
    Enter(entry);
    Impl().PerformReplace();
  }
  std::pair<QPoint, QPoint> Selection() const {
    return {Control()->BlockBegin(), Control()->BlockEnd()};
  }

  TModalScript Modal;
  TBeepCounter Beeps;
  QStringList Questions;
};

TEST_F(SearchTest, TheDialogShowsTheStateAndStoresItOnOK) {
  SetText("one two\ntwo");
  Module->SearchState.Backwards = true;
  Module->SearchState.WholeWords = true;
  Module->SearchState.SearchText = "old";
  Module->SearchState.SearchHistory = "old\r\nolder";
  Modal.Steps.push_back([](QDialog& dialog) {
    auto& search = dynamic_cast<TTextSearchDialog&>(dialog);
    EXPECT_EQ(search.windowTitle(), "Search Text");
    // The history is filled after the text and must not replace it.
    EXPECT_EQ(search.GetSearchText(), "old");
    EXPECT_EQ(Items(search, "cbSearchText"), (QStringList{"old", "older"}));
    EXPECT_TRUE(search.GetSearchBackwards());
    EXPECT_TRUE(::Control<QRadioButton>(search, "rgSearchDirection1")->isChecked());
    EXPECT_TRUE(search.GetSearchWholeWords());
    EXPECT_FALSE(search.GetSearchCaseSensitive() || search.GetSearchFromCaret() ||
                 search.GetSearchSelectedOnly());
    search.SetSearchText("two");
    search.SetSearchBackwards(false);
    search.SetSearchCaseSensitive(true);
    Click(search, "btnOK");
    return search.result();
  });
  Impl().PerformFind();
  EXPECT_EQ(Modal.Shown, 1);
  EXPECT_EQ(Module->SearchState.SearchText, "two");
  EXPECT_EQ(Module->SearchState.SearchHistory, "two\r\nold\r\nolder");
  EXPECT_FALSE(Module->SearchState.Backwards);
  EXPECT_TRUE(Module->SearchState.CaseSensitive);
  EXPECT_TRUE(Module->SearchState.WholeWords);
  EXPECT_EQ(Selection(), std::make_pair(QPoint(5, 1), QPoint(8, 1)));
  EXPECT_TRUE(Beeps.Types.empty());
}

TEST_F(SearchTest, CancelStoresAndSearchesNothing) {
  SetText("one two");
  Module->SearchState.SearchText = "one";
  Modal.Steps.push_back([](QDialog& dialog) {
    auto& search = dynamic_cast<TTextSearchDialog&>(dialog);
    search.SetSearchText("two");
    search.SetSearchCaseSensitive(true);
    Click(search, "btnCancel");
    return search.result();
  });
  Impl().PerformFind();
  EXPECT_EQ(Module->SearchState.SearchText, "one");
  EXPECT_TRUE(Module->SearchState.SearchHistory.isEmpty());
  EXPECT_FALSE(Module->SearchState.CaseSensitive);
  EXPECT_FALSE(Control()->SelAvail());
}

TEST_F(SearchTest, AnEmptyTextStoresTheOptionsButSearchesNothing) {
  SetText("one two");
  Find({.Search = "", .WholeWords = true});
  EXPECT_TRUE(Module->SearchState.WholeWords);
  EXPECT_TRUE(Module->SearchState.SearchHistory.isEmpty());
  EXPECT_FALSE(Control()->SelAvail());
  EXPECT_TRUE(Beeps.Types.empty());
  EXPECT_FALSE(Impl().CanFindNext());
}

TEST_F(SearchTest, TheHistoryKeepsTenTextsNewestFirstAndOneSpellingEach) {
  SetText("x");
  for (int i = 1; i <= 11; ++i) Find({.Search = QStringLiteral("t%1").arg(i)});
  QStringList expected;
  for (int i = 11; i >= 2; --i) expected << QStringLiteral("t%1").arg(i);
  EXPECT_EQ(Module->SearchState.SearchHistory, expected.join("\r\n"));
  // An old text in another letter case: the new spelling goes to the top, the old one goes.
  Find({.Search = "T5"});
  expected.removeAll("t5");
  expected.prepend("T5");
  EXPECT_EQ(Module->SearchState.SearchHistory, expected.join("\r\n"));
  EXPECT_EQ(Module->SearchState.SearchText, "T5");
}

TEST_F(SearchTest, ATypedTextInAnotherLetterCaseIsSearchedAsTyped) {
  SetText("loop LOOP");
  Module->SearchState.SearchHistory = "loop\r\nother";
  Modal.Steps.push_back([](QDialog& dialog) {
    auto& search = dynamic_cast<TTextSearchDialog&>(dialog);
    search.SetSearchCaseSensitive(true);
    search.show();
    QLineEdit* edit = ::Control<QComboBox>(search, "cbSearchText")->lineEdit();
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, "LOOP");
    QTest::keyClick(edit, Qt::Key_Return);
    return search.result();
  });
  Impl().PerformFind();
  EXPECT_EQ(Module->SearchState.SearchText, "LOOP");
  EXPECT_EQ(Module->SearchState.SearchHistory, "LOOP\r\nother");
  EXPECT_EQ(Selection(), std::make_pair(QPoint(6, 1), QPoint(10, 1)));
}

// The dialog opens with its text selected: what is typed replaces the last search, in the
// search dialog and in both fields of the replace dialog.
TEST_F(SearchTest, ASearchTypedAfterAnotherReplacesItsText) {
  SetText("\tldaa #1\n\tstaa $10\n\tldaa #2\n\tstaa $11\n");
  Modal.Steps.push_back(Typed("ldaa\r"));
  Impl().PerformFind();
  EXPECT_EQ(Selection(), std::make_pair(QPoint(2, 1), QPoint(6, 1)));
  Control()->SetCaretXY({1, 1});
  Modal.Steps.push_back(Typed("staa\r"));
  Impl().PerformFind();
  EXPECT_EQ(Module->SearchState.SearchText, "staa");
  EXPECT_EQ(Selection(), std::make_pair(QPoint(2, 2), QPoint(6, 2)));

  for (const char* keys : {"ldaa\tlda\r", "staa\tsta\r"}) {
    Control()->SetCaretXY({1, 1});
    Modal.Steps.push_back(Typed(keys));
    Confirm({"btnReplaceAll"});
    Impl().PerformReplace();
  }
  EXPECT_EQ(Module->SearchState.SearchText, "staa");
  EXPECT_EQ(Module->SearchState.ReplaceText, "sta");
  EXPECT_EQ(Control()->text(), "\tlda #1\n\tsta $10\n\tlda #2\n\tsta $11\n");
  EXPECT_TRUE(Beeps.Types.empty());
}

// A listed text that begins with what is typed must neither take its place nor swallow the
// Enter that closes the dialog.
TEST_F(SearchTest, ATypedTextThatBeginsAListedOneIsUsedAsTyped) {
  SetText("\tldaa #1\n\tldaa #2\n");
  Module->SearchState.SearchHistory = "ldaa #2";
  Module->SearchState.ReplaceHistory = "ldab #2";
  Modal.Steps.push_back(Typed("ldaa\r"));
  Impl().PerformFind();
  EXPECT_EQ(Module->SearchState.SearchText, "ldaa");
  EXPECT_EQ(Selection(), std::make_pair(QPoint(2, 1), QPoint(6, 1)));

  Control()->SetCaretXY({1, 1});
  Modal.Steps.push_back(Typed("ldaa\tldab\r"));
  Confirm({"btnReplaceAll"});
  Impl().PerformReplace();
  EXPECT_EQ(Module->SearchState.ReplaceText, "ldab");
  EXPECT_EQ(Control()->text(), "\tldab #1\n\tldab #2\n");
}

struct TFindCase {
  const char* name;
  TEntry entry;
  QPoint selectFrom, selectTo;  // a selection made before the search
  QPoint begin, end;            // the occurrence found
};

class FindOptionsTest : public SearchTest, public ::testing::WithParamInterface<TFindCase> {};

TEST_P(FindOptionsTest, FindsTheOccurrenceTheOptionsAskFor) {
  const TFindCase& c = GetParam();
  SetText("Alpha alphabet alpha\nALPHA alpha");
  if (c.selectFrom != c.selectTo)
    Control()->SetBlock(c.selectFrom, c.selectTo);
  else
    Control()->SetCaretXY({8, 1});  // a first search covers the whole text whatever the caret
  Find(c.entry);
  EXPECT_EQ(Selection(), std::make_pair(c.begin, c.end));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindOptionsTest,
    ::testing::Values(
        TFindCase{"Plain", {.Search = "alpha"}, {}, {}, {1, 1}, {6, 1}},
        TFindCase{"MatchCase", {.Search = "alpha", .CaseSensitive = true}, {}, {}, {7, 1}, {12, 1}},
        TFindCase{"WholeWord",
                  {.Search = "alpha", .CaseSensitive = true, .WholeWords = true},
                  {},
                  {},
                  {16, 1},
                  {21, 1}},
        TFindCase{"Backward", {.Search = "alpha", .Backwards = true}, {}, {}, {7, 2}, {12, 2}},
        TFindCase{"FromCaret", {.Search = "alpha", .FromCaret = true}, {}, {}, {16, 1}, {21, 1}},
        TFindCase{"SelectedOnly",
                  {.Search = "alpha", .SelectedOnly = true},
                  {3, 2},
                  {12, 2},
                  {7, 2},
                  {12, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SearchTest, FindNextGoesForwardAndFindPreviousBackwardFromTheCaret) {
  SetText("ab ab ab ab");
  Find({.Search = "ab", .Backwards = true});
  EXPECT_EQ(Selection(), std::make_pair(QPoint(10, 1), QPoint(12, 1)));
  Impl().PerformFindPrev();
  EXPECT_EQ(Selection(), std::make_pair(QPoint(7, 1), QPoint(9, 1)));
  Control()->SetCaretXY({2, 1});
  Impl().PerformFindNext();  // forward, although the dialog chose backward
  EXPECT_EQ(Selection(), std::make_pair(QPoint(4, 1), QPoint(6, 1)));

  Find({.Search = "ab"});
  EXPECT_EQ(Selection(), std::make_pair(QPoint(1, 1), QPoint(3, 1)));
  Impl().PerformFindNext();
  EXPECT_EQ(Selection(), std::make_pair(QPoint(4, 1), QPoint(6, 1)));
  Control()->SetCaretXY({9, 1});
  Impl().PerformFindPrev();  // backward after a forward dialog search
  EXPECT_EQ(Selection(), std::make_pair(QPoint(7, 1), QPoint(9, 1)));
  EXPECT_TRUE(Beeps.Types.empty());
}

// Each repeat steps on from the occurrence selected, whichever way the last one went.
TEST_F(SearchTest, FindNextAndFindPreviousStepFromTheSelectedOccurrence) {
  SetText("ab ab ab ab");
  Find({.Search = "ab"});
  const struct {
    bool backwards;
    int column;  // where the occurrence found begins
  } steps[] = {{false, 4}, {false, 7}, {true, 4}, {true, 1}, {false, 4}, {true, 1}};
  for (const auto& step : steps) {
    if (step.backwards)
      Impl().PerformFindPrev();
    else
      Impl().PerformFindNext();
    EXPECT_EQ(Selection(), std::make_pair(QPoint(step.column, 1), QPoint(step.column + 2, 1)))
        << (step.backwards ? "previous to " : "next to ") << step.column;
  }
  EXPECT_TRUE(Beeps.Types.empty());
}

// A replace run starts at the caret, so the occurrence Find Previous just selected, with the
// caret at its start, is the first one offered.
TEST_F(SearchTest, AReplaceFromTheCaretStartsAtTheOccurrenceFoundBackward) {
  SetText("ab ab ab");
  Control()->SetCaretXY({9, 1});
  Find({.Search = "ab", .FromCaret = true, .Backwards = true});
  ASSERT_EQ(Selection(), std::make_pair(QPoint(7, 1), QPoint(9, 1)));
  ASSERT_EQ(Control()->CaretXY(), QPoint(7, 1));
  Confirm({"btnReplace"});
  Replace({.Search = "ab", .Replace = "x", .FromCaret = true});
  EXPECT_EQ(Control()->text(), "ab ab x");
  EXPECT_EQ(Questions.size(), 1);
}

TEST_F(SearchTest, NothingFoundBeepsAndCollapsesTheSelection) {
  SetText("ab cd ab");
  Find({.Search = "cd"});
  ASSERT_EQ(Selection(), std::make_pair(QPoint(4, 1), QPoint(6, 1)));
  Module->SearchState.SearchText = "zz";
  Impl().PerformFindNext();
  EXPECT_EQ(Beeps.Types, std::vector<unsigned>{0x40});  // the information beep, no message box
  EXPECT_TRUE(Dialogs.Messages.empty());
  EXPECT_FALSE(Control()->SelAvail());
  EXPECT_EQ(Control()->CaretXY(), QPoint(6, 1));  // the end of the former selection

  Control()->SetBlock({4, 1}, {6, 1});
  Impl().PerformFindPrev();
  EXPECT_EQ(Beeps.Types.size(), 2u);
  EXPECT_FALSE(Control()->SelAvail());
  EXPECT_EQ(Control()->CaretXY(), QPoint(4, 1));  // its begin, searching backward
}

struct TReplaceCase {
  const char* name;
  std::vector<const char*> answers;  // the buttons clicked; null closes the window
  const char* result;
};

class ReplaceAnswersTest : public SearchTest, public ::testing::WithParamInterface<TReplaceCase> {};

TEST_P(ReplaceAnswersTest, EachAnswerActsOnItsOccurrence) {
  const TReplaceCase& c = GetParam();
  SetText("a1 a2 a3 a4");
  for (const char* answer : c.answers) Confirm({answer});
  // The replacement holds the search text: a run must not find its own replacements.
  Replace({.Search = "a", .Replace = "aa"});
  EXPECT_EQ(Control()->text(), c.result);
  EXPECT_EQ(Questions.size(), static_cast<qsizetype>(c.answers.size()));
  EXPECT_EQ(Modal.Shown, 1 + static_cast<int>(c.answers.size()));
  for (const QString& question : Questions) EXPECT_EQ(question, "Replace this occurence of \"a\"?");
  // One dialog served the run and is gone with it.
  EXPECT_TRUE(Window.findChildren<TConfirmReplaceDialog*>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAnswersTest,
    ::testing::Values(
        TReplaceCase{
            "YesNoYesNo", {"btnReplace", "btnSkip", "btnReplace", "btnSkip"}, "aa1 a2 aa3 a4"},
        TReplaceCase{"YesToAllAtOnce", {"btnReplaceAll"}, "aa1 aa2 aa3 aa4"},
        TReplaceCase{"NoThenYesToAll", {"btnSkip", "btnReplaceAll"}, "a1 aa2 aa3 aa4"},
        TReplaceCase{"CancelKeepsWhatWasDone", {"btnReplace", "btnCancel"}, "aa1 a2 a3 a4"},
        TReplaceCase{"ClosingCancels", {"btnReplace", nullptr}, "aa1 a2 a3 a4"}),
    [](const auto& info) { return std::string(info.param.name); });

// The shown confirmation takes its buttons' letters without Alt; Escape cancels the run.
TEST_F(SearchTest, TheConfirmationAnswersPlainLettersAndEscape) {
  const struct {
    const char* keys;  // one per prompt
    const char* result;
  } cases[] = {
      {"yna", "aa1 a2 aa3 aa4"},
      {"nY\x1b", "a1 aa2 a3 a4"},
      {"NA", "a1 aa2 aa3 aa4"},
  };
  for (const auto& c : cases) {
    SetText("a1 a2 a3 a4");
    Modal.Shown = 0;
    for (const char* key = c.keys; *key; ++key) Modal.Steps.push_back(Typed(QString(*key)));
    Replace({.Search = "a", .Replace = "aa"});
    EXPECT_EQ(Control()->text(), c.result) << c.keys;
    EXPECT_EQ(Modal.Shown, 1 + int(strlen(c.keys))) << c.keys;
  }
}

// Work per replacement must not grow with the text: the run and its undo walk the whole
// text a fixed number of times, however many occurrences there are.
TEST_F(SearchTest, ReplaceAllAndItsUndoDoNoWholeTextWorkPerOccurrence) {
  QString text;
  for (int line = 0; line < 20000; ++line) text += line % 4 == 0 ? "\tldaa #1\n" : "\tnop\n";
  SetText(text);
  const long before = Control()->WholeTextPasses();
  Confirm({"btnReplaceAll"});
  Replace({.Search = "ldaa", .Replace = "ldab"});
  EXPECT_EQ(Questions.size(), 1);
  EXPECT_EQ(Control()->text().count("ldab"), 5000);
  Module->UpdateActions();
  EXPECT_TRUE(Impl().CanFind());
  // One undo group takes the whole run back.
  Impl().PerformUndo();
  EXPECT_EQ(Control()->text(), text);
  EXPECT_FALSE(Impl().CanUndo());
  Module->UpdateActions();
  EXPECT_TRUE(Impl().CanReplace());
  EXPECT_LE(Control()->WholeTextPasses() - before, 4);
}

TEST_F(SearchTest, TheFirstConfirmationIsAlreadyClearOfItsLine) {
  Window.resize(700, 500);
  QApplication::processEvents();
  QString text;
  for (int line = 1; line <= 40; ++line) text += line == 3 || line == 30 ? "target\n" : "other\n";
  SetText(text);
  QList<std::pair<QRect, int>> seen;  // the dialog's frame and the line asked about
  for (int prompt = 0; prompt < 2; ++prompt)
    Modal.Steps.push_back([&](QDialog& dialog) {
      auto& confirm = dynamic_cast<TConfirmReplaceDialog&>(dialog);
      confirm.show();
      QApplication::processEvents();
      seen.append({confirm.frameGeometry(), Control()->CaretXY().y()});
      confirm.hide();
      return int(TConfirmReplaceDialog::mrNo);
    });
  Replace({.Search = "target", .Replace = "hit"});
  ASSERT_EQ(seen.size(), 2);
  for (const auto& [frame, line] : seen) {
    const QPoint at = Control()->viewport()->mapToGlobal(Control()->RowColumnToPixels({1, line}));
    const QRect occurrence(at, QSize(Control()->viewport()->width(), Control()->LineHeight()));
    EXPECT_FALSE(frame.intersects(occurrence)) << "line " << line;
  }
}

TEST_F(SearchTest, TheReplaceDialogKeepsItsOwnHistory) {
  SetText("ab");
  Module->SearchState.ReplaceText = "old";
  Module->SearchState.ReplaceHistory = "old\r\nOther";
  Modal.Steps.push_back([](QDialog& dialog) {
    auto& replace = dynamic_cast<TTextReplaceDialog&>(dialog);
    EXPECT_EQ(replace.windowTitle(), "Replace text");
    EXPECT_EQ(replace.GetReplaceText(), "old");
    EXPECT_EQ(Items(replace, "cbReplaceText"), (QStringList{"old", "Other"}));
    replace.SetSearchText("ab");
    replace.SetReplaceText("other");
    Click(replace, "btnOK");
    return replace.result();
  });
  Confirm({"btnReplace"});
  Impl().PerformReplace();
  EXPECT_EQ(Module->SearchState.ReplaceText, "other");
  EXPECT_EQ(Module->SearchState.ReplaceHistory, "other\r\nold");
  EXPECT_EQ(Module->SearchState.SearchHistory, "ab");
  EXPECT_EQ(Control()->text(), "other");
}

// The entered texts decide, not what was found: a text replaced by itself is skipped without a
// question whatever letter case the occurrences have.
TEST_F(SearchTest, ReplacingATextByItselfAsksNothingAndChangesNothing) {
  const struct {
    const char* text;
    TEntry entry;
    int questions;
  } cases[] = {
      {"xyz ABC xyz", {.Search = "abc", .Replace = "abc"}, 0},
      {"Ldaa ldaa LDAA", {.Search = "ldaa", .Replace = "ldaa", .CaseSensitive = true}, 0},
      // Different texts are asked about, also where the occurrence already reads as the
      // replacement.
      {"xyz ABC xyz", {.Search = "abc", .Replace = "ABC"}, 1},
  };
  for (const auto& c : cases) {
    SetText(c.text);
    Questions.clear();
    Confirm({"btnSkip"});
    Replace(c.entry);
    Modal.Steps.clear();
    EXPECT_EQ(Questions.size(), c.questions) << c.text;
    EXPECT_EQ(Control()->text(), c.text);
    EXPECT_TRUE(Beeps.Types.empty());  // the occurrences were found, only skipped
  }
}

struct TPlaceCase {
  const char* name;
  QRect editor;
  int x, y1, y2;
  QPoint topLeft;
};

void PrintTo(const TPlaceCase& c, std::ostream* os) {
  *os << c.name << " (editor " << c.editor.x() << "," << c.editor.y() << " " << c.editor.width()
      << "x" << c.editor.height() << ", line at " << c.x << "," << c.y1 << "-" << c.y2 << ")";
}

class ConfirmPlacementTest : public ::testing::TestWithParam<TPlaceCase> {};

TEST_P(ConfirmPlacementTest, StaysInTheEditorAndClearOfTheLine) {
  const TPlaceCase& c = GetParam();
  TConfirmReplaceDialog dialog(nullptr);
  dialog.resize(400, 120);
  dialog.PrepareShow(c.editor, c.x, c.y1, c.y2, "x");
  ASSERT_EQ(dialog.frameGeometry().size(), QSize(400, 120));
  EXPECT_EQ(dialog.frameGeometry().topLeft(), c.topLeft);
  EXPECT_EQ(::Control<QLabel>(dialog, "lblConfirmation")->text(),
            "Replace this occurence of \"x\"?");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmPlacementTest,
    ::testing::Values(
        // Not wider than the dialog: centred on the editor, the odd pixel dropped.
        TPlaceCase{"NarrowEditor", {100, 100, 199, 600}, 150, 130, 146, {0, 150}},
        TPlaceCase{"AsWideAsTheDialog", {100, 100, 400, 600}, 150, 130, 146, {100, 150}},
        TPlaceCase{"AtTheOccurrence", {0, 0, 800, 600}, 120, 200, 216, {120, 220}},
        TPlaceCase{"HeldInsideOnTheRight", {0, 0, 800, 600}, 600, 200, 216, {400, 220}},
        // In the lowest third the dialog goes above the line.
        TPlaceCase{"LowestThird", {0, 0, 800, 600}, 120, 430, 446, {120, 306}},
        // Two thirds of 601 round to 401: a line ending there is not below it.
        TPlaceCase{"TwoThirdsRounded", {0, 0, 800, 601}, 120, 385, 401, {120, 405}},
        TPlaceCase{"JustBelowTwoThirds", {0, 0, 800, 601}, 120, 386, 402, {120, 262}}),
    [](const auto& info) { return std::string(info.param.name); });

// The designed size is smaller than the four buttons need: the first placement must already
// use the size the dialog will show with, or it reaches past the editor and over the line.
TEST(ConfirmReplaceDialogTest, AFreshDialogIsPlacedAtTheSizeItShowsWith) {
  // Its frame is not known before it shows; the window it belongs to has one like it.
  QWidget owner;
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  TConfirmReplaceDialog dialog(&owner);
  const QRect editor(0, 0, 800, 600);
  dialog.PrepareShow(editor, 790, 500, 516, "ldaa");
  dialog.show();
  QApplication::processEvents();
  const QRect frame = dialog.frameGeometry();
  EXPECT_LE(frame.right(), editor.right()) << frame.width();
  EXPECT_LT(frame.bottom(), 500) << frame.height();
}

// A window mapped before the window manager ran reports no frame, and the first placement
// borrows it: once the shown dialog has a frame of its own, that one must decide, or the title
// bar covers the line asked about.
TEST(ConfirmReplaceDialogTest, PlacedAgainWithItsOwnFrameOnceShown) {
  QWidget owner(nullptr, Qt::FramelessWindowHint);  // no frame, as such a window reports
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  ASSERT_EQ(owner.frameGeometry(), owner.geometry());
  const QRect editor(0, 0, 800, 600);
  struct {
    int y1, y2;
    bool above;
  } const cases[] = {{200, 216, false}, {430, 446, true}};
  for (const auto& c : cases) {
    TConfirmReplaceDialog dialog(&owner);
    dialog.PrepareShow(editor, 120, c.y1, c.y2, "ldaa");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::processEvents();
    const QRect frame = dialog.frameGeometry();
    ASSERT_NE(frame, dialog.geometry());  // the platform has framed it
    EXPECT_EQ(frame.left(), 120);
    if (c.above)
      EXPECT_EQ(frame.bottom(), c.y1 - 5) << frame.height();
    else
      EXPECT_EQ(frame.top(), c.y2 + 4);
  }
}

TEST(ConfirmReplaceDialogTest, ButtonsAndIcon) {
  TConfirmReplaceDialog dialog(nullptr);
  EXPECT_EQ(dialog.windowTitle(), "Confirm replace");
  EXPECT_FALSE(::Control<QLabel>(dialog, "Image1")->pixmap().isNull());
  EXPECT_TRUE(::Control<QPushButton>(dialog, "btnReplace")->isDefault());
  QStringList texts;
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) texts << b->text();
  EXPECT_EQ(texts, (QStringList{"&Yes", "&No", "Cancel", "Yes to &all"}));
}
}  // namespace
