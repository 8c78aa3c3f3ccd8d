#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ControlByName.h"
#include "FileSizeLimit.h"
#include "IdeFixture.h"
#include "LateFifoWriter.h"
#include "PtyPair.h"
#include "Wytecu.h"

using namespace Norbex;

namespace {
// Board tools on "COM 1" with stand-in scripts that note their start, and the terminal open on
// COM 2, a pseudo-terminal.
class WytecTest : public TIdeTest {
 protected:
  void SetUp() override {
    TIdeTest::SetUp();
    ASSERT_GE(Pty.Master, 0);
    QDir().mkpath(Path("re2dar"));
    QDir().mkpath(Path("work"));
    Debugger = Path("re2dar/mydebug.sh");
    Programmer = Path("re2dar/myprgm.sh");
    // The mark appears whole: a test that sees it must not read it half written.
    const QByteArray started = Path("started").toUtf8();
    for (const QString& script : {Debugger, Programmer})
      WriteFile(script, "echo \"$0\" > \"" + started + ".tmp\" && mv \"" + started + ".tmp\" \"" +
                            started + "\"\n");
    HandOff = Path("re2dar/re2dar.txt");
    Source = Path("work/blink.asm");
    S19 = Path("work/blink.s19");
    WriteFile(Source, "");
  }
  void StartWith(const QByteArray& comPort = "COM 1", const QStringList& arguments = {}) {
    WriteSettledIni("[Wytec]\nEnabled=1\nCOM Port=" + comPort + "\nDebuggerPath=" +
                    Debugger.toUtf8() + "\nProgrammerPath=" + Programmer.toUtf8() +
                    "\nBoard=EVBplus\nMPU=1 = 68HC11A0,A1,A8\n[COM PORT]\nEnableCOMPort=1\nCOM "
                    "Number=2\n[Ports]\nCOM2=" +
                    QByteArray(Pty.Path.c_str()) + "\n");
    Start(arguments);
    ASSERT_TRUE(Form->TerminalPage().ComPortIsOpen());
  }
  // Opens the dialog through its command and runs `step` in it.
  void OpenTools(std::function<void(TfrmWytec&)> step) {
    TModalScript modal;
    modal.Steps = {[&](QDialog& dialog) {
      auto& tools = dynamic_cast<TfrmWytec&>(dialog);
      tools.FormActivate();
      step(tools);
      return int(QDialog::Rejected);
    }};
    Part<QAction>(*Form, "actWytecTools")->trigger();
    EXPECT_EQ(modal.Shown, 1);
  }
  static QLineEdit* Field(TfrmWytec& tools) { return Control<QLineEdit>(tools, "edtDownload"); }
  bool Started(int waitMs) {
    return QTest::qWaitFor([&] { return QFile::exists(Path("started")); }, waitMs);
  }

  TPtyPair Pty;
  QString Debugger, Programmer, HandOff, Source, S19;
};

TEST_F(WytecTest, TheCommandIsHiddenWhileTheToolsAreDisabled) {
  WriteSettledIni("[Wytec]\nEnabled=0\n");
  Start();
  EXPECT_FALSE(Part<QAction>(*Form, "actWytecTools")->isVisible());
  EXPECT_FALSE(Part<QAction>(*Form, "actWytecTools")->isEnabled());
  EXPECT_FALSE(Part<QAction>(*Form, "tbWytecSeparator")->isVisible());
  EXPECT_FALSE(Part<QAction>(*Form, "WytecSeparator1")->isVisible());
  Form.reset();
  StartWith();
  EXPECT_TRUE(Part<QAction>(*Form, "actWytecTools")->isVisible());
  EXPECT_TRUE(Part<QAction>(*Form, "tbWytecSeparator")->isVisible());
}

TEST_F(WytecTest, DebuggerWritesTheHandOffFileClosesThePortAndStartsTheScript) {
  StartWith("COM 1", {Source});
  WriteFile(S19, "S9030000FC\n");
  bool open = false;
  OpenTools([&](TfrmWytec& tools) {
    EXPECT_EQ(Field(tools)->text(), S19);
    tools.show();
    Control<QPushButton>(tools, "BtnDebug")->click();
    open = tools.isVisible();
    tools.hide();
  });
  EXPECT_TRUE(open) << "the Debugger leaves the dialog open";
  EXPECT_TRUE(Dialogs.Messages.empty());
  EXPECT_EQ(ReadFile(HandOff),
            (Path("work") + "/\r\nblink\r\nCOM1\r\n1 = 68HC11A0,A1,A8\r\nEVBplus\r\n").toUtf8());
  EXPECT_FALSE(Form->TerminalPage().ComPortIsOpen());
  EXPECT_TRUE(Form->Settings().TerminalEnabled());
  ASSERT_TRUE(Started(5000));
  EXPECT_EQ(ReadFile(Path("started")).trimmed(), Debugger.toUtf8());
}

TEST_F(WytecTest, WithoutASourceTheLastHandOffFileIsProposed) {
  WriteFile(S19, "");
  StartWith("<select one>");
  OpenTools([&](TfrmWytec& tools) {
    EXPECT_EQ(Field(tools)->text(), "");
    Field(tools)->setText(S19);
    Control<QPushButton>(tools, "BtnSelectFile")->click();
  });
  // A port text other than "COM 1" or "COM 2" gives an empty third line.
  EXPECT_EQ(ReadFile(HandOff),
            (Path("work") + "/\r\nblink\r\n\r\n1 = 68HC11A0,A1,A8\r\nEVBplus\r\n").toUtf8());
  OpenTools([&](TfrmWytec& tools) { EXPECT_EQ(Field(tools)->text(), S19); });
  QFile::remove(S19);
  OpenTools([&](TfrmWytec& tools) { EXPECT_EQ(Field(tools)->text(), ""); });
}

TEST_F(WytecTest, AHandOffFileThatIsAFifoIsNotWaitedFor) {
  WriteFile(S19, "");
  StartWith();
  TLateFifoWriter fifo(HandOff.toStdString(), (Path("work") + "/\r\nblink\r\n").toStdString());
  ASSERT_TRUE(fifo.Made);
  OpenTools([&](TfrmWytec& tools) { EXPECT_EQ(Field(tools)->text(), ""); });
  EXPECT_FALSE(fifo.WaitIsOver()) << "the open waited for a writer";
}

TEST_F(WytecTest, MissingFilesStartNothing) {
  StartWith("COM 1", {Source});
  OpenTools([&](TfrmWytec& tools) { Control<QPushButton>(tools, "BtnDebug")->click(); });
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Can not find file: " + S19});
  EXPECT_FALSE(QFile::exists(HandOff));
  EXPECT_TRUE(Form->TerminalPage().ComPortIsOpen());

  Dialogs.Messages.clear();
  WriteFile(S19, "");
  QFile::remove(Programmer);
  bool closed = false;
  OpenTools([&](TfrmWytec& tools) {
    tools.show();
    Control<QPushButton>(tools, "BtnProgrammer")->click();
    closed = !tools.isVisible();
  });
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Can not find programmer file: " + Programmer +
                                         "  Please check View..Options"});
  EXPECT_EQ(Dialogs.Messages[0].Icon, SystemDialogs::TIcon::Warning);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(Form->TerminalPage().ComPortIsOpen());
  EXPECT_FALSE(Started(300));

  // The command itself checks the debugger script.
  Dialogs.Messages.clear();
  QFile::remove(Debugger);
  TModalScript modal;
  Part<QAction>(*Form, "actWytecTools")->trigger();
  EXPECT_EQ(modal.Shown, 0);
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Can not find Wytec debugger file: " + Debugger +
                                         "  Please check View..Options"});
}

TEST_F(WytecTest, AHandOffFileThatCanNotBeWrittenStopsTheTool) {
  StartWith("COM 1", {Source});
  WriteFile(S19, "");
  const struct {
    const char* name;
    std::function<void()> prepare;
    rlim_t room;  // bytes a file may take while the button runs
  } cases[] = {
      {"a folder in the file's place", [&] { QDir().mkpath(HandOff); }, RLIM_INFINITY},
      // Far less than the five lines: the write fails in the flush, after the open.
      {"a full disk",
       [&] {
         QDir(HandOff).removeRecursively();
         WriteFile(HandOff, "old\r\n");
       },
       16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    Dialogs.Messages.clear();
    OpenTools([&](TfrmWytec& tools) {
      TFileSizeLimit full(c.room);
      Control<QPushButton>(tools, "BtnDebug")->click();
    });
    ASSERT_EQ(Dialogs.Texts().size(), 1);
    EXPECT_TRUE(Dialogs.Texts()[0].startsWith("Can not write " + HandOff))
        << Dialogs.Texts()[0].toStdString();
    EXPECT_TRUE(Form->TerminalPage().ComPortIsOpen());
    EXPECT_FALSE(Started(300));
  }
  EXPECT_EQ(ReadFile(HandOff), "old\r\n") << "the last hand-off file stays";
}

TEST_F(WytecTest, ANameWithALineBreakNeverReachesTheHandOffFile) {
  StartWith();
  const QString odd = Path("work/two\nlines.s19");
  WriteFile(odd, "");
  OpenTools([&](TfrmWytec& tools) {
    Field(tools)->setText(odd);
    Control<QPushButton>(tools, "BtnDebug")->click();
  });
  ASSERT_EQ(Dialogs.Texts().size(), 1);
  EXPECT_TRUE(Dialogs.Texts()[0].startsWith("A line break can not be passed to the Wytec tools"));
  EXPECT_FALSE(QFile::exists(HandOff));
  EXPECT_FALSE(Started(300));
}
}  // namespace
