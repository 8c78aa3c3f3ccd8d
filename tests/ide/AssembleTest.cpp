#include <QTest>

#include "IdeFixture.h"

using namespace Norbex;

namespace {
TEST(AssemblerCommandTest, TemplateIsExpandedInOnePass) {
  const QString longName = QString(300, 'x') + ".asm";
  const struct {
    const char* commandTemplate;
    QString source;
    QStringList arguments;
  } cases[] = {
      {"% -o@.s19 -L@.lst", "/src/prog.asm", {"prog.asm", "-oprog.s19", "-Lprog.lst"}},
      {"-lo -s %", "/src/prog.asm", {"-lo", "-s", "prog.asm"}},
      {"-lo -s", "/src/prog.asm", {"-lo", "-s"}},
      {"% -o@.s19", "/src/my @file.asm", {"my @file.asm", "-omy @file.s19"}},
      {"%", "/src/a%b.v1.asm", {"a%b.v1.asm"}},
      {"\"-D X\"  %  ", "/src/p", {"-D X", "p"}},
      {"% @.lst", "/src/" + longName, {longName, QString(300, 'x') + ".lst"}},
      // A name that looks like an option stays a file, where it opens an argument.
      {"-lo -s %", "/src/-o.asm", {"-lo", "-s", "./-o.asm"}},
      {"% -o@.s19 @.lst", "/src/--help.asm", {"./--help.asm", "-o--help.s19", "./--help.lst"}},
  };
  for (const auto& c : cases) {
    const TAssemblerCommand command =
        BuildAssemblerCommand("/usr/bin/as", c.commandTemplate, c.source);
    EXPECT_EQ(command.Program, "/usr/bin/as");
    EXPECT_EQ(command.Arguments, c.arguments) << c.commandTemplate;
  }
}

class AssembleTest : public TIdeTest {
 protected:
  void SetUp() override {
    TIdeTest::SetUp();
    OldTmp = qgetenv("TMPDIR");
    QDir().mkpath(Path("tmp"));
    qputenv("TMPDIR", Path("tmp").toUtf8());
    QDir().mkpath(Path("src dir"));
    Source = Path("src dir/prog.asm");
    WriteFile(
        Source,
        "* small program\n        ORG     $C000\nSTART   LDAA    #$55\n        STAA    $1000\n"
        "LOOP    DECA\n        BNE     LOOP\n        BRA     START\n");
    // Prints on both streams, then ends as its second argument says.
    StandIn = Path("standin.sh");
    WriteFile(StandIn,
              "#!/bin/sh\necho out1\necho err1 >&2\necho out2\necho err2 >&2\necho \"pwd=$(pwd)\"\n"
              "echo \"file=$1\"\n[ \"$2\" = crash ] && kill -SEGV $$\nexit \"$2\"\n");
    QFile::setPermissions(StandIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Batch = Path("after.sh");
    // The mark appears whole: a test that sees it must not read it half written.
    const QByteArray ran = Path("batch-ran").toUtf8();
    WriteFile(Batch, "echo \"$1 in $(pwd)\" > \"" + ran + ".tmp\" && mv \"" + ran + ".tmp\" \"" +
                         ran + "\"\n");
  }
  void TearDown() override {
    TIdeTest::TearDown();
    qputenv("TMPDIR", OldTmp);
  }
  void Configure(const QString& assembler, const QString& commandTemplate,
                 const QString& batch = {}) {
    WriteFile(IniPath, ("[Assembler]\nSelectedFamily=68hc11\nhc11AssemblerPath=" + assembler +
                        "\n[CommandLine]\nas11CommandLine=" + commandTemplate +
                        "\nas11BatchFile=" + batch + "\n")
                           .toUtf8());
  }
  QStringList Messages() const {
    return Part<QPlainTextEdit>(*Form, "RichEdit1")->toPlainText().split('\n');
  }
  bool BatchRan(int waitMs = 5000) {
    return QTest::qWaitFor([&] { return QFile::exists(Path("batch-ran")); }, waitMs);
  }

  QByteArray OldTmp;
  QString Source, StandIn, Batch;
};

TEST_F(AssembleTest, RealAssemblerRunsInTheSourceFolder) {
  if (!QFile::exists("/usr/bin/m68hc11-as")) GTEST_SKIP() << "m68hc11-as is not installed";
  Configure("/usr/bin/m68hc11-as", "-a=@.lst -o @.o %");
  WriteFile(Source,
            "; small program in the GNU assembler's syntax\n        .org    0xC000\n"
            "start:  ldaa    #0x55\n        staa    0x1000\nloop:   deca\n        bne     loop\n"
            "        bra     start\n");
  Start({Source});
  Part<QAction>(*Form, "actAssemble")->trigger();
  EXPECT_EQ(Messages().last(), "Exitcode = 0");
  EXPECT_TRUE(QFile::exists(Path("src dir/prog.o")));
  EXPECT_TRUE(ReadFile(Path("src dir/prog.lst")).contains("ldaa"));
  EXPECT_EQ(QDir(Path("tmp")).entryList(QDir::Files | QDir::Hidden), QStringList{});

  const QString broken = Path("src dir/broken.asm");
  WriteFile(broken, "        ldaa    #0x55\n        bogus   1\n");
  Form->OpenSourceFile(broken);
  // An idle update during the run disabled the command; the next one enables it again.
  Form->UpdateActions();
  ASSERT_TRUE(Part<QAction>(*Form, "actAssemble")->isEnabled());
  Part<QAction>(*Form, "actAssemble")->trigger();
  EXPECT_TRUE(Part<QPlainTextEdit>(*Form, "RichEdit1")
                  ->toPlainText()
                  .contains("Opcode `bogus' is not recognized"));
  EXPECT_EQ(Messages().last(), "Exitcode = 1");
}

TEST_F(AssembleTest, NamesThatLookLikeOptionsReachAssemblerAndBatchAsFiles) {
  if (!QFile::exists("/usr/bin/m68hc11-as")) GTEST_SKIP() << "m68hc11-as is not installed";
  for (const char* name : {"-o", "--help"}) {
    const QString source = Path(QString("src dir/") + name + ".asm");
    WriteFile(source, "        ldaa    #0x55\n");
    Configure("/usr/bin/m68hc11-as", "-a=@.lst -o @.o %", Batch);
    Start({source});
    Part<QAction>(*Form, "actAssemble")->trigger();
    EXPECT_EQ(Messages().last(), "Running batch file: " + Batch) << name;
    EXPECT_TRUE(QFile::exists(Path(QString("src dir/") + name + ".o"))) << name;
    EXPECT_TRUE(ReadFile(Path(QString("src dir/") + name + ".lst")).contains("ldaa")) << name;
    ASSERT_TRUE(BatchRan()) << name;
    EXPECT_EQ(ReadFile(Path("batch-ran")),
              (QString("./") + name + ".asm in " + Path("src dir") + "\n").toUtf8());
    QFile::remove(Path("batch-ran"));
    Form.reset();
  }
  EXPECT_FALSE(QFile::exists(Path("src dir/.asm")));
}

TEST_F(AssembleTest, OutputKeepsItsOrderAndTheBatchFollowsSuccess) {
  Configure(StandIn, "% 0", Batch);
  Start({Source});
  Part<QAction>(*Form, "actAssemble")->trigger();
  EXPECT_EQ(Messages(),
            (QStringList{"out1", "err1", "out2", "err2", "pwd=" + Path("src dir"), "file=prog.asm",
                         "Exitcode = 0", "Running batch file: " + Batch}));
  ASSERT_TRUE(BatchRan());
  EXPECT_EQ(ReadFile(Path("batch-ran")), "prog.asm in " + Path("src dir").toUtf8() + "\n");
  EXPECT_EQ(Ini("Current File", "CurrentFullPathName"), Source);
  EXPECT_EQ(Ini("Current File", "CurrentFilename"), "prog.asm");
  EXPECT_EQ(Ini("Current File", "CurrentFilenameNoExt"), "prog");
  EXPECT_EQ(Ini("Current File", "CurrentBuildDir"), Path("src dir"));
  EXPECT_FALSE(Form->Assembling());
  EXPECT_EQ(QDir(Path("tmp")).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(AssembleTest, FailuresStartNoBatch) {
  const struct {
    const char* name;
    const char* commandTemplate;
    bool executable;
    QString resultLine;
  } cases[] = {
      {"exit code", "% 3", true, "Exitcode = 3"},
      {"crash", "% crash", true, "The assembler ended abnormally: signal 11 (Segmentation fault)"},
      {"start failure", "% 0", false, "Permission denied"},
  };
  for (const auto& c : cases) {
    QFile::setPermissions(StandIn, QFile::ReadOwner | QFile::WriteOwner |
                                       (c.executable ? QFile::ExeOwner : QFile::Permissions()));
    Configure(StandIn, c.commandTemplate, Batch);
    Start({Source});
    Part<QAction>(*Form, "actAssemble")->trigger();
    EXPECT_EQ(Messages().last(), c.resultLine) << c.name;
    EXPECT_FALSE(BatchRan(500)) << c.name;
    Form.reset();
  }
}

TEST_F(AssembleTest, MissingProgramsAreReported) {
  Configure(Path("nowhere/as11"), "%");
  Start({Source});
  Part<QAction>(*Form, "actAssemble")->trigger();
  EXPECT_EQ(Dialogs.Texts().last(),
            "Can not find the Assembler - Please check View..Options\r\n" + Path("nowhere/as11"));
  EXPECT_EQ(Ini("Current File", "CurrentFilename"), "<missing>");
  Form.reset();

  Configure(StandIn, "% 0", Path("missing.sh"));
  Start({Source});
  Part<QAction>(*Form, "actAssemble")->trigger();
  EXPECT_EQ(Dialogs.Texts().last(),
            "Can not find: " + Path("missing.sh") + " See View..Options..Asm Command Lines");
  EXPECT_EQ(Messages().last(), "Exitcode = 0");
  Form.reset();

  // A family the IDE does not know has no assembler.
  WriteFile(IniPath,
            "[Assembler]\nSelectedFamily=68HC11\nhc11AssemblerPath=" + StandIn.toUtf8() + "\n");
  Start({Source});
  Part<QAction>(*Form, "actAssemble")->trigger();
  EXPECT_EQ(Dialogs.Texts().last(), "Can not find the Assembler - Please check View..Options\r\n");
}

TEST_F(AssembleTest, MissingHelpDocumentIsReported) {
  WriteFile(IniPath,
            "[Assembler]\nSelectedFamily=68hc12\nhc12HelpPath=" + Path("as12.htm").toUtf8() + "\n");
  Start();
  Part<QAction>(*Form, "actHelpAssem")->trigger();
  EXPECT_EQ(Dialogs.Texts().last(),
            "Can not find the Help file - Please check View..Options\r\n" + Path("as12.htm"));
}

// The editor's changes are asked about wherever the focus is, and Yes is Save As pre-set to
// the file; a cancelled Save As assembles nothing.
TEST_F(AssembleTest, TheSaveQuestionIsAskedWhereverTheFocusIsAndYesIsSaveAs) {
  Configure(StandIn, "% 0");
  Start({Source});
  ASSERT_FALSE(EditorSlots().ActiveEditor);  // the window was never shown: the focus is nowhere
  Part<QWidget>(*Form, "EditorHost")->findChild<TEditorControl*>()->setText("* changed\n");
  const QByteArray old = ReadFile(Source);
  Dialogs.Answers = {SystemDialogs::TResult::Yes, SystemDialogs::TResult::Yes};
  Part<QAction>(*Form, "actAssemble")->trigger();  // Save As cancelled
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Do you want to save your changes first?"});
  EXPECT_EQ(Dialogs.Messages[0].Caption, "Save Changes");
  ASSERT_EQ(Dialogs.Files.size(), 1u);
  EXPECT_TRUE(Dialogs.Files[0].Save);
  EXPECT_EQ(Dialogs.Files[0].Directory, Source);
  EXPECT_EQ(ReadFile(Source), old);
  EXPECT_FALSE(Messages().contains("Exitcode = 0"));

  Dialogs.Choices.push_back(Source);
  Part<QAction>(*Form, "actAssemble")->trigger();
  EXPECT_EQ(Dialogs.Files.size(), 2u);
  EXPECT_EQ(ReadFile(Source), "* changed\n");
  EXPECT_EQ(Messages().last(), "Exitcode = 0");
}

TEST_F(AssembleTest, UntitledSourceAssemblesTheChosenFile) {
  Configure(StandIn, "% 0");
  Start();
  Part<QPlainTextEdit>(*Form, "RichEdit1")->setPlainText("kept");
  Part<QAction>(*Form, "actAssemble")->trigger();  // the source dialog is cancelled
  EXPECT_EQ(Part<QPlainTextEdit>(*Form, "RichEdit1")->toPlainText(), "kept");
  EXPECT_EQ(Form->CurrentFile(), "");
  Dialogs.Choices.push_back(Source);
  Part<QAction>(*Form, "actAssemble")->trigger();
  EXPECT_EQ(Form->CurrentFile(), Source);
  EXPECT_EQ(Form->windowTitle(), "Norbex - <no filename>");
  EXPECT_TRUE(Messages().contains("file=prog.asm"));
  // The new text is still unchanged: the next run asks nothing and takes the same file.
  Dialogs.Messages.clear();
  Dialogs.Files.clear();
  Part<QPlainTextEdit>(*Form, "RichEdit1")->clear();
  Part<QAction>(*Form, "actAssemble")->trigger();
  EXPECT_EQ(Dialogs.Texts(), QStringList{});
  EXPECT_TRUE(Dialogs.Files.empty());
  EXPECT_TRUE(Messages().contains("file=prog.asm"));
}
}  // namespace
