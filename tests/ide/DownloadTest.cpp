#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "AfComPort.h"
#include "AfDataDispatcher.h"
#include "AfDataTerminal.h"
#include "FileSizeLimit.h"
#include "IdeFixture.h"
#include "LateFifoWriter.h"
#include "PtyPair.h"
#include "PtyReceive.h"
#include "uTerminalPage.h"

using namespace Norbex;
using SystemDialogs::TResult;

namespace {

// A terminal on COM4, which the ini file points at a pty; the test is the board.
class DownloadTest : public TIdeTest {
 protected:
  void SetUp() override {
    TIdeTest::SetUp();
    ASSERT_GE(Pty.Master, 0);
    fcntl(Pty.Master, F_SETFL, fcntl(Pty.Master, F_GETFL) | O_NONBLOCK);
    Source = Path("prog.asm");
    WriteFile(Source, "        ORG     $C000\n");
    // Answers as its first argument says.
    Assembler = Path("as11.sh");
    WriteFile(Assembler, "#!/bin/sh\nexit \"$2\"\n");
    QFile::setPermissions(Assembler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  void Configure(const QByteArray& comPort = {}, const QString& device = {},
                 const char* exitCode = "0") {
    WriteSettledIni("hc11AssemblerPath=" + Assembler.toUtf8() +
                    "\n[CommandLine]\nas11CommandLine=% " + exitCode +
                    "\n[COM PORT]\nEnableCOMPort=1\nCOM Number=4\n" + comPort + "[Ports]\nCOM4=" +
                    (device.isEmpty() ? QString::fromStdString(Pty.Path) : device).toUtf8() + "\n");
  }
  void StartShown(const QStringList& arguments = {}) {
    Start(arguments);
    Form->show();
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  }
  // The source (or a new text) in the focused editor, changed, and the dialogs' records
  // emptied.
  void StartWithAChangedSource(const char* exitCode = "0", bool untitled = false) {
    Configure({}, {}, exitCode);
    StartShown(untitled ? QStringList() : QStringList{Source});
    Control()->setFocus(Qt::MouseFocusReason);
    Control()->setText("        ORG     $C100\n");
    QApplication::processEvents();
    Dialogs.Messages.clear();
    Dialogs.Files.clear();
  }
  TEditorControl* Control() const {
    return Part<QWidget>(*Form, "EditorHost")->findChild<TEditorControl*>();
  }
  QByteArray Receive(qsizetype size, int timeoutMs = 10000) {
    return ReceiveFromPty(Pty.Master, size, timeoutMs);
  }
  bool DownloadOffered() {
    Form->UpdateActions();
    return Part<QAction>(*Form, "actDownload")->isVisible() &&
           Part<QAction>(*Form, "actDownload")->isEnabled() &&
           Part<QAction>(*Form, "DownloadSeparator1")->isVisible();
  }
  QByteArray SRecords(int lines) {
    QByteArray data;
    for (int i = 0; i < lines; ++i)
      data += QByteArray("S113") + QByteArray::number(0xC000 + i * 16, 16).toUpper() +
              QByteArray(32, char('0' + i % 10)) + "7F\r\n";
    return data + "S9030000FC\r\n";
  }

  TPtyPair Pty;
  QString Source, Assembler;
};

TEST_F(DownloadTest, AFileArrivesWholeWhileTheCommandIsAway) {
  Configure();
  StartShown({Source});
  ASSERT_TRUE(Part<TAfComPort>(*Form, "AfComPort1")->IsOpen());
  EXPECT_TRUE(DownloadOffered());
  const QByteArray records = SRecords(500);  // about 22 KB
  WriteFile(Path("prog.s19"), records);

  Dialogs.Choices.push_back(Path("prog.s19"));
  Part<QAction>(*Form, "actDownload")->trigger();
  ASSERT_EQ(Dialogs.Files.size(), 1u);
  EXPECT_EQ(Dialogs.Files[0].Directory, Path("prog.s19"));
  EXPECT_TRUE(Dialogs.Files[0].Filter.contains("*.s19"));
  EXPECT_TRUE(Dialogs.Messages.empty()) << "nothing to save, nothing asked";
  EXPECT_TRUE(Form->TerminalPage().Downloading());
  EXPECT_FALSE(DownloadOffered());
  EXPECT_EQ(Part<QTabWidget>(*Form, "PageControl1")->currentWidget(),
            Part<QWidget>(*Form, "tsTerminal"));
  EXPECT_EQ(QApplication::focusWidget(), Part<TAfDataTerminal>(*Form, "AfDataTerminal1"));

  // A key during the transfer is refused; the transfer does not notice.
  QTest::keyClick(Part<TAfDataTerminal>(*Form, "AfDataTerminal1"), 'x');
  EXPECT_EQ(Dialogs.Texts(),
            QStringList{"Write is not allowed when writing Stream is in progress"});
  EXPECT_EQ(Receive(records.size()), records);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Form->TerminalPage().Downloading(); }, 5000));
  EXPECT_TRUE(DownloadOffered());

  // The board's answer shows; a key now goes out.
  ASSERT_EQ(write(Pty.Master, "OK\r\n", 4), 4);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Part<TAfDataTerminal>(*Form, "AfDataTerminal1")->GetLine(0) == "OK"; }, 5000));
  QTest::keyClick(Part<TAfDataTerminal>(*Form, "AfDataTerminal1"), 'g');
  EXPECT_EQ(Receive(1), "g");
}

TEST_F(DownloadTest, ProposalCancelAndFilesThatCannotBeSent) {
  Configure();
  StartShown();
  // A new, unchanged untitled text has nothing to save: nothing is asked.
  Part<QAction>(*Form, "actDownload")->trigger();  // Cancel
  EXPECT_EQ(Dialogs.Texts(), QStringList{});
  ASSERT_EQ(Dialogs.Files.size(), 1u);
  EXPECT_EQ(Dialogs.Files[0].Directory, ".s19") << "no current file";
  EXPECT_FALSE(Form->TerminalPage().Downloading());
  EXPECT_EQ(QApplication::focusWidget(), Part<TAfDataTerminal>(*Form, "AfDataTerminal1"));

  Dialogs.Messages.clear();
  Dialogs.Choices.push_back(Path("missing.s19"));
  Part<QAction>(*Form, "actDownload")->trigger();
  ASSERT_EQ(Dialogs.Messages.size(), 1u) << Dialogs.Texts().join('|').toStdString();
  EXPECT_TRUE(
      Dialogs.Messages[0].Text.startsWith("Cannot open file \"" + Path("missing.s19") + "\"."));
  EXPECT_FALSE(Form->TerminalPage().Downloading());
  EXPECT_EQ(Receive(1, 100), QByteArray());

  // A FIFO in the file's place is refused at once. The writer only frees a window that would
  // wait for one.
  const QString fifo = Path("board.s19");
  TLateFifoWriter writer(QFile::encodeName(fifo).toStdString());
  ASSERT_TRUE(writer.Made);
  Dialogs.Messages.clear();
  Dialogs.Choices.push_back(fifo);
  Part<QAction>(*Form, "actDownload")->trigger();
  EXPECT_FALSE(writer.WaitIsOver()) << "the open waited for a writer";
  EXPECT_EQ(Dialogs.Texts(), QStringList{"Cannot open file \"" + fifo +
                                         "\". It is not a regular file, or it cannot be read."});
  EXPECT_FALSE(Form->TerminalPage().Downloading());

  Part<TAfComPort>(*Form, "AfComPort1")->Close();
  Dialogs.Messages.clear();
  Part<QAction>(*Form, "actDownload")->trigger();
  EXPECT_EQ(Dialogs.Texts(),
            QStringList{"Error - please configure your COM port in View..Options"});
  EXPECT_EQ(Dialogs.Files.size(), 3u) << "no file asked for";
}

TEST_F(DownloadTest, SaveAndAssembleQuestionsComeFirst) {
  WriteFile(Path("prog.s19"), "S9030000FC\r\n");
  const struct {
    const char* exitCode;
    std::deque<TResult> answers;
    QStringList asked;
    bool sent;
  } cases[] = {
      {"0", {TResult::No}, {"Do you want to save your changes first?"}, true},
      {"0",
       {TResult::Yes, TResult::No},
       {"Do you want to save your changes first?", "Do you want to assemble the file again?"},
       true},
      {"0",
       {TResult::Yes, TResult::Yes},
       {"Do you want to save your changes first?", "Do you want to assemble the file again?"},
       true},
      // The S-record file on disk is the earlier run's: it is not sent.
      {"1",
       {TResult::Yes, TResult::Yes},
       {"Do you want to save your changes first?", "Do you want to assemble the file again?",
        "The assembly did not succeed, so nothing is downloaded - see the Messages page"},
       false},
  };
  Dialogs.TakeFocus = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exitCode + QString::number(c.answers.size()).toStdString());
    StartWithAChangedSource(c.exitCode);
    Dialogs.Answers = c.answers;
    Dialogs.Choices = {Path("prog.s19")};
    if (c.answers.front() == TResult::Yes)
      Dialogs.Choices.push_front(Source);  // Save As comes first
    Part<QAction>(*Form, "actDownload")->trigger();
    EXPECT_EQ(Dialogs.Texts(), c.asked);
    EXPECT_EQ(Dialogs.Messages[0].Caption, "Save Changes");
    if (c.answers.size() > 1) {
      EXPECT_EQ(Dialogs.Messages[1].Caption, "Assemble Changes");
    }
    EXPECT_EQ(Receive(12, c.sent ? 5000 : 200),
              c.sent ? QByteArray("S9030000FC\r\n") : QByteArray());
    if (c.answers.front() == TResult::Yes) {
      EXPECT_EQ(ReadFile(Source), "        ORG     $C100\n");
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Form->TerminalPage().Downloading(); }, 5000));
    Form.reset();
  }
}

// Without a saved text there is nothing new to assemble or send: Download ends there, before
// the assemble question and the S-record dialog.
TEST_F(DownloadTest, ACancelledOrFailedSaveAsEndsTheDownload) {
  WriteFile(Path("prog.s19"), "S9030000FC\r\n");
  const struct {
    const char* name;
    QString saveAs;  // the Save As dialog's answer
    bool untitled;
  } cases[] = {
      {"cancelled", QString(), false},
      {"failed", Path("no-such-folder/prog.asm"), false},
      {"untitled, cancelled", QString(), true},
      {"untitled, failed", Path("no-such-folder/prog.asm"), true},
  };
  Dialogs.TakeFocus = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = c.untitled ? QString() : Source;
    StartWithAChangedSource("0", c.untitled);
    Dialogs.Answers = {TResult::Yes, TResult::Yes};
    Dialogs.Choices = {c.saveAs, Path("prog.s19")};
    Part<QAction>(*Form, "actDownload")->trigger();
    ASSERT_FALSE(Dialogs.Messages.empty());
    EXPECT_EQ(Dialogs.Messages[0].Text, "Do you want to save your changes first?");
    EXPECT_FALSE(Dialogs.Texts().contains("Do you want to assemble the file again?"));
    EXPECT_EQ(Dialogs.Files.size(), 1u) << "the Save As dialog only";
    EXPECT_EQ(Receive(12, 200), QByteArray());
    EXPECT_FALSE(Form->TerminalPage().Downloading());
    EXPECT_EQ(ReadFile(Source), "        ORG     $C000\n");
    // The editor keeps the file it had, and only that file is remembered at exit.
    EXPECT_EQ(Form->GetEditor()->FilePath(), file);
    EXPECT_TRUE(Form->GetEditor()->IsModified());
    EXPECT_EQ(Form->windowTitle(), "Norbex - " + (c.untitled ? "<no filename>" : Source));
    Dialogs.Answers = {TResult::No};
    Form.reset();
    EXPECT_EQ(Ini("MRUFiles", "MRUFile1"), c.untitled ? "<missing>" : Source);
  }
}

// The editor's changes are asked about wherever the focus is, and Yes is Save As pre-set to
// the file.
TEST_F(DownloadTest, OutsideTheEditorTheSaveQuestionIsAskedToo) {
  WriteFile(Path("prog.s19"), "S9030000FC\r\n");
  StartWithAChangedSource();
  Part<QPlainTextEdit>(*Form, "RichEdit1")->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  ASSERT_FALSE(EditorSlots().ActiveEditor);
  Dialogs.Answers = {TResult::Yes, TResult::No};
  Dialogs.Choices = {Source, Path("prog.s19")};
  Part<QAction>(*Form, "actDownload")->trigger();
  EXPECT_EQ(Dialogs.Texts(), (QStringList{"Do you want to save your changes first?",
                                          "Do you want to assemble the file again?"}));
  ASSERT_EQ(Dialogs.Files.size(), 2u);
  EXPECT_TRUE(Dialogs.Files[0].Save);
  EXPECT_EQ(Dialogs.Files[0].Directory, Source);
  EXPECT_EQ(ReadFile(Source), "        ORG     $C100\n");
  EXPECT_EQ(Receive(12), QByteArray("S9030000FC\r\n"));
}

TEST_F(DownloadTest, PasteSendsTheTextAsItIsAndCopyAllTakesEveryLine) {
  Configure();
  StartShown();
  TTerminalPage& page = Form->TerminalPage();
  QApplication::clipboard()->clear();
  page.TerminalPopupPopup();
  EXPECT_FALSE(Part<QAction>(*Form, "TerminalPastePopItem")->isEnabled());

  const QString text = "load\nS9030000FC\r\nend";
  QApplication::clipboard()->setText(text);
  page.TerminalPopupPopup();
  EXPECT_TRUE(Part<QAction>(*Form, "TerminalPastePopItem")->isEnabled());
  Part<QAction>(*Form, "TerminalPastePopItem")->trigger();
  EXPECT_EQ(Receive(text.size()), text.toLatin1());
  EXPECT_FALSE(Form->TerminalPage().Downloading()) << "a paste is no download";
  EXPECT_TRUE(DownloadOffered());

  ASSERT_EQ(write(Pty.Master, "first\r\nsecond  \r\nthird", 22), 22);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Part<TAfDataTerminal>(*Form, "AfDataTerminal1")->GetLine(2) == "third"; },
      5000));
  Part<QAction>(*Form, "TerminalCopyPopItem")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "first\r\nsecond\r\nthird\r\n");
  Part<QAction>(*Form, "TerminalClearPopItem")->trigger();
  EXPECT_EQ(Part<TAfDataTerminal>(*Form, "AfDataTerminal1")->LineCount(), 1);
}

// The board gets the text in the terminal's Windows code page; a character the code page lacks
// sends nothing, and the user is told which one.
TEST_F(DownloadTest, PasteSendsTheWindowsCodePageOrNothing) {
  Configure();
  StartShown();
  QApplication::clipboard()->setText(QString::fromUtf8("x\u20ACy\u00E9"));
  Part<QAction>(*Form, "TerminalPastePopItem")->trigger();
  EXPECT_EQ(Receive(4), QByteArray("x\x80y\xE9"));
  EXPECT_TRUE(Dialogs.Messages.empty());

  QApplication::clipboard()->setText(QString::fromUtf8("x\u20AC\u03A9y"));
  Part<QAction>(*Form, "TerminalPastePopItem")->trigger();
  EXPECT_EQ(Receive(1, 300), QByteArray());
  ASSERT_EQ(Dialogs.Messages.size(), 1u);
  EXPECT_EQ(Dialogs.Messages[0].Text,
            QString::fromUtf8("The character \"\u03A9\" (U+03A9) cannot be sent: it does not "
                              "exist in the terminal's Windows-1252 code page.\r\n\r\nNothing "
                              "was sent."));
  EXPECT_EQ(Dialogs.Messages[0].Icon, SystemDialogs::TIcon::Error);
}

TEST_F(DownloadTest, LogFolderIsRememberedAndTheLogAppended) {
  Configure();
  StartShown();
  TTerminalPage& page = Form->TerminalPage();
  page.TerminalPopupPopup();
  EXPECT_TRUE(Part<QAction>(*Form, "TerminalLogOnPopItem")->isEnabled());
  EXPECT_FALSE(Part<QAction>(*Form, "TerminalLogOffPopItem")->isEnabled());
  QDir().mkpath(Path("logs"));
  WriteFile(Path("logs/board.log"), "old\n");
  Dialogs.Choices.push_back(Path("logs/board.log"));
  Part<QAction>(*Form, "TerminalLogOnPopItem")->trigger();
  ASSERT_EQ(Dialogs.Files.size(), 1u);
  EXPECT_EQ(Dialogs.Files[0].Directory, QDir::homePath() + '/');
  EXPECT_FALSE(Dialogs.Files[0].ConfirmOverwrite) << "the file is appended to, not replaced";
  EXPECT_EQ(Ini("Options", "LogDir"), Path("logs") + '/');
  EXPECT_EQ(Part<TAfDataTerminal>(*Form, "AfDataTerminal1")->GetLogFlushTime(), 3000);
  page.TerminalPopupPopup();
  EXPECT_FALSE(Part<QAction>(*Form, "TerminalLogOnPopItem")->isEnabled());
  EXPECT_TRUE(Part<QAction>(*Form, "TerminalLogOffPopItem")->isEnabled());

  ASSERT_EQ(write(Pty.Master, "S-record loaded\r\n", 17), 17);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Part<TAfDataTerminal>(*Form, "AfDataTerminal1")->GetCurrentLine() == 1; },
      5000));
  Part<QAction>(*Form, "TerminalLogOffPopItem")->trigger();
  EXPECT_EQ(ReadFile(Path("logs/board.log")), "old\nS-record loaded\r\n");

  // The folder outlives the run.
  Form.reset();
  Dialogs.Files.clear();
  StartShown();
  Part<QAction>(*Form, "TerminalLogOnPopItem")->trigger();
  ASSERT_EQ(Dialogs.Files.size(), 1u);
  EXPECT_EQ(Dialogs.Files[0].Directory, Path("logs") + '/');
}

// A FIFO chosen as the log is refused at once. The late reader only frees a window that
// would wait for one.
TEST_F(DownloadTest, AFifoAsTheLogIsRefusedAtOnce) {
  Configure();
  StartShown();
  const QString fifo = Path("fifo.log");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  std::mutex lock;
  std::condition_variable wake;
  bool done = false;
  std::thread reader([&] {
    std::unique_lock<std::mutex> held(lock);
    if (wake.wait_for(held, std::chrono::seconds(3), [&] { return done; })) return;
    const int fd = open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  });
  Dialogs.Choices.push_back(fifo);
  QElapsedTimer clock;
  clock.start();
  Part<QAction>(*Form, "TerminalLogOnPopItem")->trigger();
  const qint64 took = clock.elapsed();
  {
    const std::lock_guard<std::mutex> held(lock);
    done = true;
  }
  wake.notify_one();
  reader.join();
  EXPECT_LT(took, 1000);
  EXPECT_EQ(Dialogs.Texts(),
            QStringList{"Cannot open file \"" + fifo + "\". It is not a regular file."});
  EXPECT_EQ(Part<TAfDataTerminal>(*Form, "AfDataTerminal1")->GetLogging(),
            TAfDataTerminal::TLogging::None);
}

// What opens for writing at once but is no file is refused too: it would take the log and
// keep nothing.
TEST_F(DownloadTest, ALogThatOpensButIsNoFileIsRefused) {
  Configure();
  StartShown();
  const QString fifo = Path("read.log");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const int reader = open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (const QString& name : {fifo, QStringLiteral("/dev/null")}) {
    Dialogs.Messages.clear();
    Dialogs.Choices.push_back(name);
    Part<QAction>(*Form, "TerminalLogOnPopItem")->trigger();
    EXPECT_EQ(Dialogs.Texts(),
              QStringList{"Cannot open file \"" + name + "\". It is not a regular file."});
    EXPECT_EQ(Part<TAfDataTerminal>(*Form, "AfDataTerminal1")->GetLogging(),
              TAfDataTerminal::TLogging::None);
  }
  close(reader);
}

// The program ends while it logs and the disk is full: the last write's failure is told too.
TEST_F(DownloadTest, ALogThatFailsAtTheEndIsReported) {
  Configure();
  StartShown();
  Dialogs.Choices.push_back(Path("board.log"));
  Part<QAction>(*Form, "TerminalLogOnPopItem")->trigger();
  ASSERT_EQ(write(Pty.Master, "S-record loaded\r\n", 17), 17);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return Part<TAfDataTerminal>(*Form, "AfDataTerminal1")->GetCurrentLine() == 1; },
      5000));
  {
    TFileSizeLimit full(4);
    Form.reset();
  }
  EXPECT_TRUE(Dialogs.Texts().join('|').contains("Cannot write to the log file \"" +
                                                 Path("board.log") + "\""))
      << Dialogs.Texts().join('|').toStdString();
}

TEST_F(DownloadTest, APortThatCannotBeOpenedAtStart) {
  const struct {
    QByteArray comPort;
    QString device;
    QString reason;
  } cases[] = {
      {{}, Path("missing"), "COM4 (" + Path("missing") + "): No such file or directory"},
      {"Databits=4\n", {}, "COM4 cannot be set to 4 data bits: Linux serial ports do not offer it"},
      {"Databits=8\nStopbits=1.5\n",
       {},
       "COM4 cannot be set to 1.5 stop bits with 8 data bits: Linux serial ports do not offer it"},
      {"FlowControl=DtrDsr\n",
       {},
       "COM4 cannot be set to DTR/DSR flow control: Linux serial ports do not offer it"},
  };
  for (const auto& c : cases) {
    Dialogs.Messages.clear();
    Configure(c.comPort, c.device);
    Start();
    EXPECT_EQ(Dialogs.Texts(), QStringList{"Can not open COM port\r\n" + c.reason});
    EXPECT_FALSE(Form->Settings().TerminalEnabled());
    EXPECT_FALSE(Part<TAfComPort>(*Form, "AfComPort1")->IsOpen());
    EXPECT_TRUE(Part<QTabWidget>(*Form, "PageControl1")
                    ->isTabVisible(Part<QTabWidget>(*Form, "PageControl1")
                                       ->indexOf(Part<QWidget>(*Form, "tsTerminal"))));
    EXPECT_FALSE(DownloadOffered());
    EXPECT_EQ(Ini("COM PORT", "EnableCOMPort"), "1") << "the settings stay";
    Form.reset();
  }
}

}  // namespace
