#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include "IdeFixture.h"

using namespace Norbex;

namespace {
class CommandsTest : public TIdeTest {
 protected:
  TCommandsDataModule Module{nullptr};
};

TEST_F(CommandsTest, RecentFilesKeepFiveNewestFirst) {
  for (const char* f : {"/a/1.asm", "/a/2.asm", "/a/3.asm", "/a/4.asm", "/a/5.asm", "/a/6.asm"})
    Module.AddMRUFile(f);
  EXPECT_EQ(Module.MRUCount(), 5);
  EXPECT_EQ(Module.MRUFile(0), "/a/6.asm");
  EXPECT_EQ(Module.MRUFile(4), "/a/2.asm");
  EXPECT_EQ(Module.MRUFile(5), "");
  EXPECT_EQ(Module.MRUFile(-1), "");
  Module.AddMRUFile("/a/4.asm");
  EXPECT_EQ(Module.MRUFile(0), "/a/4.asm");
  EXPECT_EQ(Module.MRUCount(), 5);
  Module.AddMRUFile("");
  EXPECT_EQ(Module.MRUCount(), 5);
  // Linux file names that differ in letter case are different files.
  Module.AddMRUFile("/a/4.ASM");
  EXPECT_EQ(Module.MRUFile(0), "/a/4.ASM");
  EXPECT_EQ(Module.MRUFile(1), "/a/4.asm");
  Module.RemoveMRUFile("/a/4.asm");
  EXPECT_EQ(Module.MRUFile(1), "/a/6.asm");
}

TEST_F(CommandsTest, UntitledNumbersAreReusedLowestFirst) {
  EXPECT_EQ(Module.AllocUntitledNumber(), 1);
  EXPECT_EQ(Module.AllocUntitledNumber(), 2);
  EXPECT_EQ(Module.AllocUntitledNumber(), 3);
  Module.ReleaseUntitledNumber(2);
  Module.ReleaseUntitledNumber(0);
  Module.ReleaseUntitledNumber(1000);
  EXPECT_EQ(Module.AllocUntitledNumber(), 2);
  for (int n = 4; n <= 33; ++n) EXPECT_EQ(Module.AllocUntitledNumber(), n);
  Module.ReleaseUntitledNumber(33);
  EXPECT_EQ(Module.AllocUntitledNumber(), 33);
}

TEST_F(CommandsTest, HighlighterFollowsTheExtension) {
  const struct {
    const char* file;
    TEditorHighlighter* expected;
  } cases[] = {
      {"/x/prog.asm", Module.SynHC11Syn1},
      {"/x/PROG.ASM", Module.SynHC11Syn1},
      {"/x/p.S", Module.SynHC11Syn1},
      {"/x/p.s", Module.SynHC11Syn1},
      {"/x/p.h", Module.SynHC11Syn1},
      {"/x/p.c", Module.SynCppSyn1},
      {"/x/p.cpp", nullptr},
      {"/x/p.inc", nullptr},
      {"/x/p.as", nullptr},
      {"/x/p.a", nullptr},
      {"/x/noext", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(Module.HighlighterForFile(c.file), c.expected) << c.file;
}

TEST_F(CommandsTest, OpenFilterListsTheHighlightersFirst) {
  EXPECT_EQ(
      Module.OpenDialogFilter(),
      "6811/6812 Assembler Files (*.asm,*.s,*.h)|*.ASM;*.S;*.H|C Files (*.c)|*.c|All files|*.*|");
  Dialogs.Choices.push_back(Path("a.asm"));
  EXPECT_EQ(Module.ExecuteOpenDialog("/start/"), Path("a.asm"));
  EXPECT_EQ(Dialogs.Files[0].Directory, "/start/");
  EXPECT_EQ(Dialogs.Files[0].Filter,
            "6811/6812 Assembler Files (*.asm,*.s,*.h) (*.ASM *.asm *.S *.s *.H *.h);;C Files "
            "(*.c) (*.c *.C);;"
            "All files (*.*)");
}

TEST_F(CommandsTest, SaveDialogStartsAtTheFileAndOffersItsHighlighter) {
  QString name = "/src/prog.asm";
  EXPECT_FALSE(Module.ExecuteSaveDialog(name, Module.SynHC11Syn1));
  EXPECT_EQ(name, "/src/prog.asm");
  EXPECT_EQ(Dialogs.Files[0].Directory, "/src/prog.asm");
  EXPECT_TRUE(Dialogs.Files[0].Filter.startsWith("6811/6812 Assembler Files"));
  EXPECT_FALSE(Dialogs.Files[0].Filter.contains(";;"));
  Dialogs.Choices.push_back("/src/other");
  EXPECT_TRUE(Module.ExecuteSaveDialog(name, nullptr));
  EXPECT_EQ(name, "/src/other");  // as typed, no extension added
}

// The actions' enabled rules with a real editor that has the focus.
TEST_F(CommandsTest, ActionsFollowTheFocusedEditor) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* host = new QWidget;
  new QVBoxLayout(host);
  layout->addWidget(host);
  const auto editor = EditorSlots().EditorFactory->NewEmbedded(host);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  auto* control = host->findChild<TEditorControl*>();
  auto* pane = new QPlainTextEdit;
  layout->addWidget(pane);
  pane->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  Module.UpdateActions();
  EXPECT_FALSE(Module.actFileSave->isEnabled());
  EXPECT_TRUE(Module.NothingToSave());

  control->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  Module.UpdateActions();
  EXPECT_TRUE(Module.actFileSave->isEnabled());  // unnamed
  EXPECT_TRUE(Module.actFileSaveAs->isEnabled());
  EXPECT_FALSE(Module.actFilePrint->isEnabled());
  EXPECT_FALSE(Module.actEditCopy->isEnabled());
  EXPECT_FALSE(Module.actEditUndo->isEnabled());
  EXPECT_TRUE(Module.actEditSelectAll->isEnabled());
  EXPECT_FALSE(Module.NothingToSave());

  control->insert("abc");
  control->setSelection(0, 0, 0, 2);
  Module.UpdateActions();
  EXPECT_TRUE(Module.actEditCopy->isEnabled());
  EXPECT_TRUE(Module.actEditCut->isEnabled());
  EXPECT_TRUE(Module.actEditUndo->isEnabled());
  EXPECT_TRUE(Module.actSearchFind->isEnabled());
  EXPECT_FALSE(Module.actSearchFindNext->isEnabled());
  Module.actEditCopy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "ab");

  control->SetReadOnly(true);
  Module.UpdateActions();
  EXPECT_FALSE(Module.actEditCut->isEnabled());
  EXPECT_TRUE(Module.actEditCopy->isEnabled());
  EXPECT_FALSE(Module.actSearchReplace->isEnabled());
  delete host;
}
}  // namespace
