#include <Qsci/qscilexercpp.h>

#include <QClipboard>
#include <QDir>
#include <QFocusEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Assertion.h"
#include "ControlByName.h"
#include "IdeFixture.h"
#include "LateFifoWriter.h"
#include "TypeCharacters.h"
#include "dlgReplaceText.h"
#include "dlgSearchText.h"

using namespace Norbex;

namespace {
class EditorTest : public TEmbeddedEditorTest {};

TEST_F(EditorTest, SlotsFollowTheFocusButNotAMenu) {
  FocusEditor();
  ASSERT_EQ(EditorSlots().ActiveEditor, Editor);
  EXPECT_TRUE(EditorSlots().ActiveFileCommands && EditorSlots().ActiveEditCommands &&
              EditorSlots().ActiveSearchCommands);
  QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(Control(), &popup);
  EXPECT_EQ(EditorSlots().ActiveEditor, Editor);

  Other->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_FALSE(EditorSlots().ActiveEditor || EditorSlots().ActiveFileCommands ||
               EditorSlots().ActiveEditCommands || EditorSlots().ActiveSearchCommands);
  Module->UpdateActions();
  for (QAction* action : Module->Actions())
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
}

TEST_F(EditorTest, LeavingClearsOnlyItsOwnSlots) {
  FocusEditor();
  TEditorForm stranger(nullptr);
  auto other = std::make_shared<TEditor>(&stranger);
  EditorSlots().ActiveSearchCommands = other;
  Other->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_FALSE(EditorSlots().ActiveEditor);
  EXPECT_EQ(EditorSlots().ActiveSearchCommands, other);
}

TEST_F(EditorTest, UntitledNumberIsHeldUntilSaveAs) {
  EXPECT_EQ(Editor->DisplayTitle(), "Untitled1");
  // Typed blanks at a line's end are not saved.
  Control()->setText("  LDAA #1 \t \n");
  Dialogs.Choices.push_back(Path("prog.asm"));
  QString name;
  Impl().PerformSaveAs(name);
  EXPECT_EQ(name, Path("prog.asm"));
  EXPECT_EQ(Editor->DisplayTitle(), "prog.asm");
  EXPECT_EQ(ReadFile(Path("prog.asm")), "  LDAA #1\n");
  EXPECT_FALSE(Editor->IsModified());
  EXPECT_EQ(Module->AllocUntitledNumber(), 1);
  // The save dialog of an unnamed editor starts with no folder and asks before overwriting.
  ASSERT_EQ(Dialogs.Files.size(), 1u);
  EXPECT_TRUE(Dialogs.Files[0].Save);
  EXPECT_TRUE(Dialogs.Files[0].Directory.isEmpty());
  EXPECT_TRUE(Dialogs.Files[0].ConfirmOverwrite);
  EXPECT_EQ(Dialogs.Files[0].Filter, "All files (*.*)");
}

TEST_F(EditorTest, LoadingAMissingFileGivesAnEmptyTextUnderItsName) {
  Control()->setText("old");
  Editor->LoadFile(Path("new.c"));
  EXPECT_EQ(Editor->FilePath(), Path("new.c"));
  EXPECT_TRUE(Control()->text().isEmpty());
  EXPECT_FALSE(Editor->IsModified());
  EXPECT_NE(dynamic_cast<QsciLexerCPP*>(Control()->lexer()), nullptr);
  Editor->LoadFile(Path("new.inc"));
  EXPECT_EQ(Control()->lexer(), nullptr);
}

TEST_F(EditorTest, AFileThatCannotBeReadChangesNothing) {
  WriteFile(Path("a.asm"), "kept\n");
  Editor->LoadFile(Path("a.asm"));
  // Reading the process's own memory from address 0 fails on every Linux.
  EXPECT_THROW(Editor->LoadFile("/proc/self/mem"), EFileError);
  EXPECT_EQ(Editor->FilePath(), Path("a.asm"));
  EXPECT_EQ(Control()->text(), "kept\n");
  // A FIFO or a folder is there, just not a file: refused, never taken for a new text.
  QDir().mkdir(Path("folder.asm"));
  TLateFifoWriter fifo(QFile::encodeName(Path("pipe.asm")).toStdString());
  ASSERT_TRUE(fifo.Made);
  for (const QString& name : {Path("pipe.asm"), Path("folder.asm")}) {
    EXPECT_THROW(Editor->LoadFile(name), EFileError) << name.toStdString();
    EXPECT_EQ(Editor->FilePath(), Path("a.asm"));
    EXPECT_EQ(Control()->text(), "kept\n");
  }
  EXPECT_FALSE(fifo.WaitIsOver()) << "the open waited for a writer";
}

TEST_F(EditorTest, CanSaveAndFindFollowTheText) {
  EXPECT_TRUE(Impl().CanSave());  // unnamed, no changes
  WriteFile(Path("a.asm"), "\n\n");
  Editor->LoadFile(Path("a.asm"));
  EXPECT_FALSE(Impl().CanSave());
  EXPECT_FALSE(Impl().CanFind());  // every line empty
  Control()->insert("x");
  EXPECT_TRUE(Impl().CanSave());
  EXPECT_TRUE(Impl().CanFind());
  EXPECT_FALSE(Impl().CanFindNext());  // no search text yet
  Module->SearchState.SearchText = "x";
  EXPECT_TRUE(Impl().CanFindNext());
  Module->SearchState.SearchText.clear();
  Control()->SetReadOnly(true);
  EXPECT_FALSE(Impl().CanReplace());
  EXPECT_EQ(Editor->ModeText(), "Read Only");
}

TEST_F(EditorTest, SelectionFlagsFollowStatusChangesOnly) {
  Control()->setText("abc def");
  Control()->setSelection(0, 0, 0, 3);
  EXPECT_TRUE(Impl().CanCopy());
  EXPECT_TRUE(Impl().CanCut());
  Impl().PerformDelete();
  EXPECT_EQ(Control()->text(), " def");
  EXPECT_FALSE(Impl().CanCopy());
  Impl().PerformUndo();
  EXPECT_EQ(Control()->text(), "abc def");
}

TEST_F(EditorTest, EditCommandsFollowTheSelectionAndTheClipboardAtOnce) {
  FocusEditor();
  Control()->setText("abc def");
  Control()->setSelection(0, 0, 0, 3);
  Module->UpdateActions();
  EXPECT_TRUE(Module->actEditCut->isEnabled());
  // Typing over the selection takes it away, with nothing else moving.
  QTest::keyClicks(Control(), "x");
  ASSERT_EQ(Control()->text(), "x def");
  Module->UpdateActions();
  EXPECT_FALSE(Module->actEditCut->isEnabled());
  EXPECT_FALSE(Module->actEditCopy->isEnabled());
  EXPECT_FALSE(Module->actEditDelete->isEnabled());

  QApplication::clipboard()->clear();
  EXPECT_FALSE(Module->actEditPaste->isEnabled());
  QApplication::clipboard()->setText("ldaa");
  EXPECT_TRUE(Module->actEditPaste->isEnabled());
  QApplication::clipboard()->clear();
  EXPECT_FALSE(Module->actEditPaste->isEnabled());
}

struct TSaveCase {
  const char* name;
  SystemDialogs::TResult answer;
  bool named;
  bool writable;
  const char* saveAs;  // answer of the save dialog, empty = Cancel
  bool mayClose;
  bool stillModified;
};

class SaveQuestionTest : public EditorTest, public ::testing::WithParamInterface<TSaveCase> {};

TEST_P(SaveQuestionTest, OnlyARealSaveLetsTheTextGo) {
  const TSaveCase& c = GetParam();
  if (c.named) {
    const QString file = c.writable ? Path("prog.asm") : Path("folder.asm");
    Editor->LoadFile(file);
    if (!c.writable) QDir().mkpath(file);  // a folder in the file's place cannot be written
  }
  Control()->setText("changed");
  const std::string title = Editor->DisplayTitle().toStdString();
  Dialogs.Answers.push_back(c.answer);
  if (*c.saveAs) Dialogs.Choices.push_back(Path(c.saveAs));
  EXPECT_EQ(Editor->QuerySave(), c.mayClose);
  EXPECT_EQ(Editor->IsModified(), c.stillModified);
  ASSERT_GE(Dialogs.Messages.size(), 1u);
  EXPECT_EQ(Dialogs.Messages[0].Caption, "Norbex");
  EXPECT_EQ(Dialogs.Messages[0].Text.toStdString(),
            "The text in the \"" + title +
                "\" file has changed.\r\n\r\nDo you want to save the modifications?");
}

using R = SystemDialogs::TResult;
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveQuestionTest,
    ::testing::Values(TSaveCase{"YesSaves", R::Yes, true, true, "", true, false},
                      TSaveCase{"YesWriteFails", R::Yes, true, false, "", false, true},
                      TSaveCase{"YesUnnamedCancelled", R::Yes, false, true, "", false, true},
                      TSaveCase{"YesUnnamedSaved", R::Yes, false, true, "new.asm", true, false},
                      TSaveCase{"No", R::No, true, true, "", true, true},
                      TSaveCase{"Cancel", R::Cancel, true, true, "", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
  WriteFile(Path("keep.asm"), "original\n");
  Editor->LoadFile(Path("keep.asm"));
  Control()->setText("new text\n");
  // Saving replaces the file in one step, so a failed write can never truncate it.
  QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const bool folderLocked = !QFileInfo(Dir.path()).isWritable();
  Impl().PerformSave();
  QFile::setPermissions(Dir.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (folderLocked) {
    EXPECT_EQ(ReadFile(Path("keep.asm")), "original\n");
    EXPECT_TRUE(Editor->IsModified());
    EXPECT_EQ(Dialogs.Messages.size(), 1u);
  } else {
    EXPECT_EQ(ReadFile(Path("keep.asm")), "new text\n");
  }
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.asm"});
}

struct TFailedSaveAsCase {
  const char* name;
  const char* loaded;  // empty = unnamed
  const char* target;  // a place no one can write, root included
  bool save;           // Save of the unnamed editor rather than Save As
};

class FailedSaveAsTest : public EditorTest,
                         public ::testing::WithParamInterface<TFailedSaveAsCase> {};

// A file never written leaves the editor as it was: its name, title, untitled number and
// highlighter, and nothing new for the recent-file list.
TEST_P(FailedSaveAsTest, LeavesTheEditorAsItWas) {
  const TFailedSaveAsCase& c = GetParam();
  WriteFile(Path("plain"), "");
  QDir().mkdir(Path("folder.c"));
  const QString loaded = *c.loaded ? Path(c.loaded) : QString();
  if (!loaded.isEmpty()) Editor->LoadFile(loaded);
  const QString title = Editor->DisplayTitle();
  QsciLexer* const lexer = Control()->lexer();
  Control()->setText("changed\n");
  Dialogs.Choices.push_back(Path(c.target));
  Window.CurrentFile = "before";
  QString name = "before";
  if (c.save)
    Impl().PerformSave();
  else
    Impl().PerformSaveAs(name);

  EXPECT_EQ(Dialogs.Messages.size(), 1u) << "the write error";
  if (c.save) {
    EXPECT_EQ(Window.CurrentFile, "");
  } else {
    EXPECT_EQ(name, loaded.isEmpty() ? QString("before") : loaded);
  }
  EXPECT_EQ(Editor->FilePath(), loaded);
  EXPECT_EQ(Editor->DisplayTitle(), title);
  EXPECT_EQ(Control()->lexer(), lexer);
  EXPECT_TRUE(Editor->IsModified());
  EXPECT_EQ(Module->AllocUntitledNumber(), loaded.isEmpty() ? 2 : 1);
  Dialogs.Answers.push_back(R::No);
  Editor->CloseEditor();
  EXPECT_EQ(Module->MRUCount(), loaded.isEmpty() ? 0 : 1);
  if (!loaded.isEmpty()) {
    EXPECT_EQ(Module->MRUFile(0), loaded);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSaveAsTest,
    ::testing::Values(TFailedSaveAsCase{"UnnamedUnderAFile", "", "plain/new.c", false},
                      TFailedSaveAsCase{"UnnamedSaveOntoAFolder", "", "folder.c", true},
                      TFailedSaveAsCase{"NamedUnderAFile", "old.asm", "plain/new.c", false},
                      TFailedSaveAsCase{"NamedOntoAFolder", "old.asm", "folder.c", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A character the Windows file's code page lacks: nothing is written unless the user agrees
// to UTF-8, and the text waits in the editor until then.
TEST_F(EditorTest, ACharacterTheCodePageLacksIsSavedOnlyAsUtf8AfterYes) {
  const QByteArray windows = "* \xC4nderung f\xFCr M\xFCller\n";
  WriteFile(Path("w.asm"), windows);
  Editor->LoadFile(Path("w.asm"));
  FocusEditor();
  Control()->SendScintilla(QsciScintilla::SCI_LINEEND);
  TypeCharacters(Control(), "€→");
  Dialogs.Answers = {R::No, R::Yes};
  Impl().PerformSave();
  EXPECT_EQ(ReadFile(Path("w.asm")), windows);
  EXPECT_TRUE(Editor->IsModified());
  EXPECT_EQ(Control()->text(), "* Änderung für Müller€→\n");
  ASSERT_EQ(Dialogs.Messages.size(), 1u);
  EXPECT_EQ(Dialogs.Messages[0].Text,
            "The character \"→\" (U+2192) does not exist in the Windows-1252 code page of "
            "\"w.asm\".\r\n\r\nDo you want to save the file as UTF-8? If not, nothing is saved.");
  EXPECT_EQ(Dialogs.Messages[0].Buttons, SystemDialogs::TButtons::YesNo);
  EXPECT_EQ(Dialogs.Messages[0].Caption, "Norbex");

  Impl().PerformSave();
  EXPECT_EQ(ReadFile(Path("w.asm")), QString("* Änderung für Müller€→\n").toUtf8());
  EXPECT_FALSE(Editor->IsModified());
  EXPECT_EQ(Dialogs.Messages.size(), 2u);
}

TEST_F(EditorTest, ClosingListsTheFileAndForgetsTheEditor) {
  Editor->LoadFile(Path("x.asm"));
  Control()->setText("changed");
  Dialogs.Answers.push_back(R::No);
  Editor->CloseEditor();
  EXPECT_FALSE(Editor->HasWindow());
  EXPECT_EQ(EditorSlots().EditorFactory->Count(), 0);
  EXPECT_EQ(Module->MRUFile(0), Path("x.asm"));
  // Without a window every operation is harmless.
  EXPECT_TRUE(Editor->QuerySave());
  EXPECT_EQ(Editor->CaretPosition(), QPoint(-1, -1));
  EXPECT_EQ(Editor->ModeText(), "");
  EXPECT_FALSE(Impl().CanSave());
  EXPECT_EQ(Editor->DisplayTitle(), "x.asm");
}

TEST_F(EditorTest, AnEditorWhoseWindowWentGivesItsNumberBackWhenClosed) {
  EXPECT_EQ(Editor->DisplayTitle(), "Untitled1");
  delete EditorForm();
  ASSERT_FALSE(Editor->HasWindow());
  EXPECT_EQ(Editor->DisplayTitle(), "Untitled1");
  EXPECT_EQ(Module->AllocUntitledNumber(), 2);
  Module->ReleaseUntitledNumber(2);
  Editor->CloseEditor();
  EXPECT_EQ(Module->AllocUntitledNumber(), 1);
}

// The editor in the shown main window, with a file loaded and the keyboard in the editor.
class EditorInMainWindowTest : public TIdeTest {
 protected:
  void SetUp() override {
    TIdeTest::SetUp();
    WriteSettledIni();
    WriteFile(Source, "\tldaa #1\n\tldaa #2\n");
    Start({Source});
    Form->show();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Control()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }
  TEditorControl* Control() const {
    return Part<QWidget>(*Form, "EditorHost")->findChild<TEditorControl*>();
  }

  const QString Source = Path("prog.asm");
  TModalScript Modal;
};

TEST_F(EditorInMainWindowTest, AfterAMenuAndASearchTheKeyboardIsTheEditorsAgain) {
  QTest::keyClicks(Control(), "x");
  // A menu closed with Escape leaves the keyboard with the menu bar.
  QTest::keyClick(Control(), Qt::Key_E, Qt::AltModifier);
  QApplication::processEvents();
  QWidget* menu = QApplication::activePopupWidget();
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_Escape);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(Form->menuBar()));
  // The dialog takes the keyboard, as a shown one does.
  Modal.Steps.push_back([](QDialog& dialog) {
    auto& search = dynamic_cast<TTextSearchDialog&>(dialog);
    search.show();
    QApplication::setActiveWindow(&search);
    QLineEdit* edit = ::Control<QComboBox>(search, "cbSearchText")->lineEdit();
    edit->setFocus();
    QTest::keyClicks(edit, "ldaa");
    QTest::keyClick(edit, Qt::Key_Return);
    return search.result();
  });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(Modal.Shown, 1);
  // The window manager makes the main window active again.
  QApplication::setActiveWindow(Form.get());
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), Control());
  EXPECT_EQ(EditorSlots().ActiveEditor, Form->GetEditor());
  Form->UpdateActions();
  auto* m = Form->Commands();
  for (QAction* action : {m->actFileSave, m->actSearchFind, m->actEditUndo, m->actSearchFindNext})
    EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
  EXPECT_EQ(Control()->BlockBegin(), QPoint(3, 1));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
  EXPECT_EQ(Control()->BlockBegin(), QPoint(2, 2));
  QTest::keyClicks(QApplication::focusWidget(), "y");
  EXPECT_EQ(Control()->text(), "x\tldaa #1\n\ty #2\n");
}

// Save As onto the file itself, with the file dialog and its overwrite question really shown:
// afterwards the main window is the active one and the keyboard the editor's.
TEST_F(EditorInMainWindowTest, AltEThenRAndEnterReplacesWhileRedoIsDisabled) {
  Form->UpdateActions();
  ASSERT_FALSE(Form->Commands()->actEditRedo->isEnabled());
  bool replaceShown = false;
  Modal.Steps.push_back([&](QDialog& dialog) {
    replaceShown = dynamic_cast<TTextReplaceDialog*>(&dialog) != nullptr;
    return int(QDialog::Rejected);
  });
  QTest::keyClick(Control(), Qt::Key_E, Qt::AltModifier);
  QApplication::processEvents();
  QWidget* menu = QApplication::activePopupWidget();
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_R);
  QTest::keyClick(menu, Qt::Key_Return);
  EXPECT_EQ(Modal.Shown, 1);
  EXPECT_TRUE(replaceShown);
}

TEST_F(EditorInMainWindowTest, AfterSaveAsAndItsOverwriteQuestionTheMainWindowIsActive) {
  QTest::keyClicks(Control(), "x");
  SystemDialogs::SetFileAnswer({});
  QWidget* fileDialog = nullptr;
  QWidget* question = nullptr;
  const auto active = [](const char* kind) {
    return QTest::qWaitFor([kind] {
      return QApplication::activeWindow() && QApplication::activeWindow()->inherits(kind);
    });
  };
  // A step that does not come leaves no dialog open to hang the test.
  const auto cancelOpenDialog = [] {
    if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) open->reject();
  };
  QTimer::singleShot(0, [&] {
    if (active("QFileDialog")) {
      fileDialog = QApplication::activeWindow();
      QTimer::singleShot(0, [&] {
        if (active("QMessageBox")) {
          question = QApplication::activeWindow();
          static_cast<QMessageBox*>(question)->button(QMessageBox::Yes)->click();
        }
        cancelOpenDialog();
      });
      auto* name = fileDialog->findChild<QLineEdit*>("fileNameEdit");
      if (name) {
        name->setText(Source);
        QTest::keyClick(name, Qt::Key_Return);
      }
    }
    cancelOpenDialog();
  });
  Form->Commands()->actFileSaveAs->trigger();
  ASSERT_NE(fileDialog, nullptr);
  ASSERT_NE(question, nullptr) << "no overwrite question";
  EXPECT_EQ(ReadFile(Source), "x\tldaa #1\n\tldaa #2\n");
  // The window manager gave the keyboard to nobody; the program takes it back.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Form.get(); }, 1000));
  EXPECT_EQ(QApplication::focusWidget(), Control());
}

// Save follows the modified flag at once, not only at the next idle update.
TEST_F(EditorInMainWindowTest, SaveRightAfterTheFirstChangeIsNotLost) {
  QTest::keyClick(Control(), Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(Control(), Qt::Key_A);
  QTest::keyClick(Control(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ReadFile(Source), "\tldaa #1\n\tldaa #2\na\n");
  EXPECT_FALSE(Form->GetEditor()->IsModified());
}

TEST_F(EditorTest, AnEditorNeedsAForm) {
  try {
    TEditor editor(nullptr);
    FAIL() << "no consistency check";
  } catch (const EAssertionFailed& e) {
    EXPECT_TRUE(QString(e.what()).startsWith("Assertion failure (frmEditor.cpp, line "))
        << e.what();
  }
}
}  // namespace
