#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "AfComPort.h"
#include "AfDataDispatcher.h"
#include "AfDataTerminal.h"
#include "Beep.h"
#include "FileSizeLimit.h"
#include "PtyPair.h"
#include "PtyReceive.h"
#include "SerialPortMap.h"
#include "SystemDialogs.h"

namespace {

using S = TComPortSettings;

// The tests' COM names.
TSerialPortMap& Ports() {
  static TSerialPortMap map;
  return map;
}

// A port that looks its numbers up in the tests' map.
struct TMappedPort : TAfComPort {
  TMappedPort() { SetPortMap(&Ports()); }
};

// A pty whose slave is COM<number> for the test's lifetime; the test reads the master.
struct TComPty : TPtyPair {
  explicit TComPty(int number = 5) : Name("COM" + std::to_string(number)) {
    fcntl(Master, F_SETFL, fcntl(Master, F_GETFL) | O_NONBLOCK);
    Ports().SetPath(Name, Path);
  }
  ~TComPty() { Ports().SetPath(Name, ""); }
  QByteArray Receive(qsizetype size, int timeoutMs = 5000) {
    return ReceiveFromPty(Master, size, timeoutMs);
  }
  std::string Name;
};

// Remembers how much the dispatcher asked for at a time, in a list that outlives it.
class TRecordingBuffer : public QBuffer {
 public:
  explicit TRecordingBuffer(std::vector<qint64>& requests) : Requests(requests) {}
  std::vector<qint64>& Requests;

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    Requests.push_back(maxSize);
    return QBuffer::readData(data, maxSize);
  }
};

QByteArray Pattern(int size) {
  QByteArray data(size, 0);
  for (int i = 0; i < size; ++i) data[i] = char('0' + i % 43);
  return data;
}

TEST(AfComPort, OpensTheMappedDeviceWithItsSettings) {
  TComPty pty;
  TMappedPort port;
  port.SetComNumber(5);
  EXPECT_EQ(port.GetDevicePath().toStdString(), pty.Path);
  TAfComPort unmapped;
  unmapped.SetComNumber(5);
  EXPECT_EQ(unmapped.GetDevicePath(), "/dev/ttyS4") << "without a map";
  port.SetSettings({19200, 7, S::TStopBits::Two, S::TParity::Even, S::TFlowControl::RtsCts});
  port.Open();
  ASSERT_TRUE(port.IsOpen());
  port.Open();  // an open port stays open
  EXPECT_TRUE(port.IsOpen());
  termios t = pty.Settings();
  EXPECT_EQ(cfgetospeed(&t), B19200);
  EXPECT_NE(t.c_cflag & CSTOPB, 0u);
  EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(t.c_iflag & IXON, 0u);

  // While open, the line takes a change at once.
  port.SetFlowControl(S::TFlowControl::XOnXOff);
  t = pty.Settings();
  EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
  EXPECT_NE(t.c_iflag & (IXON | IXOFF), 0u);

  // Another program, or another port object, cannot have it too.
  TMappedPort second;
  second.SetComNumber(5);
  EXPECT_THROW(second.Open(), EComPortError);

  // A new number while open: closed, and opened on the new device.
  TComPty other(6);
  QSignalSpy closed(&port, &TAfComPort::Closed);
  port.SetComNumber(6);
  EXPECT_EQ(closed.count(), 1);
  EXPECT_TRUE(port.IsOpen());
  EXPECT_NO_THROW(second.Open()) << "COM5 is free again";
  port.SetComNumber(0);
  EXPECT_FALSE(port.IsOpen());
}

TEST(AfComPort, RefusesWhatCannotBeOpened) {
  QTemporaryDir dir;
  QFile plain(dir.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  Ports().SetPath("COM7", plain.fileName().toStdString());
  TMappedPort port;
  EXPECT_THROW(port.Open(), EComPortError) << "no number chosen";
  port.SetComNumber(7);
  try {
    port.Open();
    ADD_FAILURE() << "a plain file opened as a port";
  } catch (const EComPortError& error) {
    EXPECT_STREQ(
        error.what(),
        ("COM7 (" + plain.fileName().toStdString() + "): this is no serial device").c_str());
  }
  Ports().SetPath("COM7", dir.filePath("missing").toStdString());
  EXPECT_THROW(port.Open(), EComPortError);
  EXPECT_FALSE(port.IsOpen());
  Ports().SetPath("COM7", "");
}

TEST(AfComPort, SettingsLinuxCannotGiveAreRefusedByName) {
  const struct {
    S settings;
    const char* named;
  } cases[] = {
      {{9600, 4}, "4 data bits"},
      {{9600, 8, S::TStopBits::OneAndHalf}, "1.5 stop bits with 8 data bits"},
      {{9600, 5, S::TStopBits::Two}, "2 stop bits with 5 data bits"},
      {{9600, 8, S::TStopBits::One, S::TParity::None, S::TFlowControl::DtrDsr},
       "DTR/DSR flow control"},
      {{14400}, "14400 baud"},
  };
  TComPty pty;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    EXPECT_EQ(TAfComPort::UnsupportedSetting(c.settings), c.named);
    TMappedPort port;
    port.SetComNumber(5);
    port.SetSettings(c.settings);  // a closed port only keeps them
    EXPECT_THROW(port.Open(), EComPortError);
    EXPECT_FALSE(port.IsOpen());

    // An open port refuses them and keeps what it had, on the line too.
    port.SetSettings({1200});
    port.Open();
    try {
      port.SetSettings(c.settings);
      ADD_FAILURE() << "taken";
    } catch (const EComPortError& error) {
      EXPECT_TRUE(QString(error.what()).contains(c.named)) << error.what();
    }
    EXPECT_EQ(port.GetSettings(), S{1200});
    const termios t = pty.Settings();
    EXPECT_EQ(cfgetospeed(&t), B1200);
  }
  EXPECT_EQ(TAfComPort::UnsupportedSetting({300, 5, S::TStopBits::OneAndHalf}), "");
}

TEST(AfComPort, SettingsText) {
  TMappedPort port;
  port.SetComNumber(3);
  const struct {
    S settings;
    const char* text;
  } cases[] = {
      {{}, "COM3: 9600,N,8,1"},
      {{300, 7, S::TStopBits::Two, S::TParity::Odd}, "COM3: 300,O,7,2"},
      {{115200, 5, S::TStopBits::OneAndHalf, S::TParity::Mark}, "COM3: 115200,M,5,1.5"},
      {{1200, 6, S::TStopBits::One, S::TParity::Space}, "COM3: 1200,S,6,1"},
      {{2400, 8, S::TStopBits::One, S::TParity::Even}, "COM3: 2400,E,8,1"},
  };
  for (const auto& c : cases) {
    port.SetSettings(c.settings);
    EXPECT_EQ(port.GetSettingsStr(), c.text);
  }
}

TEST(AfComPort, ReportsWhatArrivesAndAHangUp) {
  auto pty = std::make_unique<TComPty>();
  TMappedPort port;
  port.SetComNumber(5);
  port.Open();
  QSignalSpy received(&port, &TAfComPort::DataReceived);
  QSignalSpy failed(&port, &TAfComPort::LineFailed);
  ASSERT_EQ(write(pty->Master, "hello\xE4", 6), 6);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !received.isEmpty(); }, 5000));
  EXPECT_EQ(received.first().first().toByteArray(), QByteArray("hello\xE4"));

  // The partner goes away: reported once, the port closes, nothing spins.
  const int slave = pty->Slave;
  pty->Slave = -1;
  pty.reset();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !failed.isEmpty(); }, 5000));
  EXPECT_FALSE(port.IsOpen());
  QTest::qWait(50);
  EXPECT_EQ(failed.count(), 1);
  close(slave);
}

class AfDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Port.SetComNumber(5);
    Port.Open();
    Dispatcher.SetDataProvider(&Port);
  }
  TComPty Pty;
  TMappedPort Port;
  TAfDataDispatcher Dispatcher;
};

TEST_F(AfDispatcherTest, WritesAStreamWholeInBlocksAsThePortHasRoom) {
  // More than a pty takes at once, so the writing has to wait for room.
  const QByteArray data = Pattern(20000);
  std::vector<qint64> requests;
  auto* stream = new TRecordingBuffer(requests);
  stream->setData(data);
  // Unbuffered: each read the dispatcher makes reaches the list as it asked for it.
  stream->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  stream->seek(500);  // the dispatcher starts at the beginning all the same
  QPointer<QBuffer> watch(stream);
  QSignalSpy done(&Dispatcher, &TAfDataDispatcher::WriteStreamDone);
  Dispatcher.WriteStream(stream, true);
  EXPECT_TRUE(Dispatcher.IsWritingStream());
  EXPECT_EQ(Pty.Receive(data.size()), data);
  ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 1; }, 5000));
  EXPECT_TRUE(watch.isNull()) << "freed when done";
  // Every block the dispatcher took, and enough of them to carry the whole stream.
  ASSERT_GE(requests.size(), std::size_t(data.size() / 1024));
  for (qint64 request : requests) EXPECT_LE(request, 1024);
  EXPECT_FALSE(Dispatcher.IsWritingStream());
}

TEST_F(AfDispatcherTest, RefusesASecondStreamAndTypingWhileOneIsWritten) {
  const QByteArray data = Pattern(12000);
  auto* first = new QBuffer;
  first->setData(data);
  first->open(QIODevice::ReadOnly);
  Dispatcher.WriteStream(first, true);

  QPointer<QBuffer> second(new QBuffer);
  second->open(QIODevice::ReadOnly);
  try {
    Dispatcher.WriteStream(second, true);
    ADD_FAILURE() << "second stream taken";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Write stream operation isn't completed yet");
  }
  EXPECT_TRUE(second.isNull()) << "released at once";
  try {
    Dispatcher.WriteChar('x');
    ADD_FAILURE() << "typed character taken";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Write is not allowed when writing Stream is in progress");
  }
  EXPECT_EQ(Pty.Receive(data.size()), data) << "the running stream goes on, alone";

  ASSERT_TRUE(QTest::qWaitFor([&] { return !Dispatcher.IsWritingStream(); }, 5000));
  Dispatcher.WriteChar('x');
  EXPECT_EQ(Pty.Receive(1), "x");
}

TEST_F(AfDispatcherTest, AClosedPortEndsTheStreamAndRefusesData) {
  auto* stream = new QBuffer;
  stream->setData(Pattern(20000));
  stream->open(QIODevice::ReadOnly);
  QSignalSpy done(&Dispatcher, &TAfDataDispatcher::WriteStreamDone);
  Dispatcher.WriteStream(stream, true);
  Pty.Receive(100);
  Port.Close();
  EXPECT_EQ(done.count(), 1);
  EXPECT_FALSE(Dispatcher.IsWritingStream());
  EXPECT_THROW(Dispatcher.WriteChar('x'), std::exception);
  QPointer<QBuffer> refused(new QBuffer);
  EXPECT_THROW(Dispatcher.WriteStream(refused, true), std::exception);
  EXPECT_TRUE(refused.isNull());
}

TEST(AfDataTerminal, MovesItsCaretAsATerminal) {
  const struct {
    QByteArray received;
    QStringList lines;
    int currentLine;
  } cases[] = {
      {"abc\r\ndef", {"abc", "def"}, 1},
      {"abcdef\rXY", {"XYcdef"}, 0},
      {"abc\bX", {"abX"}, 0},
      {"\b\bab", {"ab"}, 0},
      {"ab\ncd", {"ab", "  cd"}, 1},
      {"a\tb", {"a       b"}, 0},
      {"x  \r\n\r\n", {"x", "", ""}, 2},
      {QByteArray("\xE4\xF6\xFC\xDF\x01\x7F!", 7), {QString::fromUtf8("äöüß!")}, 0},
      // The board's code page: 0x81 is one of the five bytes it leaves undefined.
      {QByteArray("\x80\x81\x9F\x96", 4), {QString::fromUtf8("€Ÿ–")}, 0},
      {QByteArray(85, 'z'), {QString(80, 'z'), "zzzzz"}, 1},
  };
  for (const auto& c : cases) {
    TAfDataTerminal terminal;
    terminal.WriteReceived(c.received);
    QStringList lines;
    for (int i = 0; i < terminal.LineCount(); ++i) lines << terminal.GetLine(i);
    EXPECT_EQ(lines, c.lines) << c.received.toStdString();
    EXPECT_EQ(terminal.GetCurrentLine(), c.currentLine) << c.received.toStdString();
  }
  TAfDataTerminal terminal;
  for (int i = 0; i < TAfDataTerminal::kMaxLines + 5; ++i)
    terminal.WriteReceived(QByteArray::number(i) + "\r\n");
  EXPECT_EQ(terminal.LineCount(), TAfDataTerminal::kMaxLines);
  EXPECT_EQ(terminal.GetLine(terminal.LineCount() - 2),
            QString::number(TAfDataTerminal::kMaxLines + 4));
  terminal.Clear();
  EXPECT_EQ(terminal.LineCount(), 1);
  EXPECT_EQ(terminal.GetCurrentLine(), 0);
}

TEST_F(AfDispatcherTest, TerminalShowsWhatArrivesAndSendsEachKey) {
  TAfDataTerminal terminal;
  terminal.SetDispatcher(&Dispatcher);
  ASSERT_EQ(write(Pty.Master, "ready\r\n>", 8), 8);
  ASSERT_TRUE(QTest::qWaitFor([&] { return terminal.GetLine(1) == ">"; }, 5000));
  EXPECT_EQ(terminal.GetLine(0), "ready");

  QTest::keyClicks(&terminal, "Ab");
  QTest::keyClick(&terminal, Qt::Key_Return);
  QTest::keyClick(&terminal, Qt::Key_Tab);
  QTest::keyClick(&terminal, Qt::Key_Backspace);
  EXPECT_EQ(Pty.Receive(5), QByteArray("Ab\r\t\b"));

  // Typed characters go in the board's code page; one it lacks goes nowhere, with a beep.
  int beeps = 0;
  const auto oldBeep = SetBeepHandler([&](unsigned) { ++beeps; });
  for (const QString& typed :
       {QString::fromUtf8("€"), QString::fromUtf8("Ω"), QString::fromUtf8("ä")}) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
    QApplication::sendEvent(&terminal, &press);
  }
  SetBeepHandler(oldBeep);
  EXPECT_EQ(Pty.Receive(2), QByteArray("\x80\xE4"));
  EXPECT_EQ(beeps, 1);

  Dispatcher.SignalClear();
  EXPECT_EQ(terminal.LineCount(), 1);
  EXPECT_EQ(terminal.GetLine(0), "");

  // Disabled, the view takes no keys.
  terminal.setEnabled(false);
  QTest::keyClicks(&terminal, "q");
  EXPECT_EQ(Pty.Receive(1, 100), QByteArray());

  // A key refused during a stream is the error handler's; the stream goes on.
  terminal.setEnabled(true);
  std::vector<QString> shown;
  SystemDialogs::SetMessageAnswer([&](const SystemDialogs::TMessage& m) {
    shown.push_back(m.Text);
    return SystemDialogs::TResult::Ok;
  });
  auto* stream = new QBuffer;
  stream->setData(Pattern(8000));
  stream->open(QIODevice::ReadOnly);
  Dispatcher.WriteStream(stream, true);
  QTest::keyClicks(&terminal, "k");
  SystemDialogs::SetMessageAnswer({});
  EXPECT_EQ(shown, std::vector<QString>{"Write is not allowed when writing Stream is in progress"});
  EXPECT_EQ(Pty.Receive(8000), Pattern(8000));
}

TEST(AfDataTerminal, LogsWhatArrivesByAppending) {
  QTemporaryDir dir;
  const QString log = dir.filePath("term.log");
  {
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("before\n");
  }
  TAfDataTerminal terminal;
  EXPECT_EQ(terminal.GetLogFileName(), "LOG.TXT");
  terminal.SetLogFileName(log);
  terminal.SetLogFlushTime(50);
  terminal.SetLogging(TAfDataTerminal::TLogging::Append);
  terminal.WriteReceived("S1\r\n\xE4");
  auto content = [&] {
    QFile file(log);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return content() == "before\nS1\r\n\xE4"; }, 5000))
      << "flushed by its timer";
  terminal.WriteReceived("more");
  terminal.SetLogging(TAfDataTerminal::TLogging::None);
  EXPECT_EQ(content(), "before\nS1\r\n\xE4more") << "flushed when logging stops";
  terminal.WriteReceived("unlogged");
  EXPECT_EQ(content(), "before\nS1\r\n\xE4more");

  terminal.SetLogFileName(dir.filePath("no/such/folder/x.log"));
  EXPECT_THROW(terminal.SetLogging(TAfDataTerminal::TLogging::Append), std::exception);
  EXPECT_EQ(terminal.GetLogging(), TAfDataTerminal::TLogging::None);
}

// 18,000 bytes arrive while the disk has room for about 4 KB: the log stops with a message that
// names the file and the reason, and the terminal goes on showing what arrives.
TEST(AfDataTerminal, ALogThatCanNotBeWrittenStopsWithAMessage) {
  QTemporaryDir dir;
  const QString log = dir.filePath("term.log");
  TAfDataTerminal terminal;
  terminal.SetLogFileName(log);
  terminal.SetLogFlushTime(50);
  terminal.SetLogging(TAfDataTerminal::TLogging::Append);
  std::vector<SystemDialogs::TMessage> shown;
  SystemDialogs::SetMessageAnswer([&](const SystemDialogs::TMessage& m) {
    shown.push_back(m);
    return SystemDialogs::TResult::Ok;
  });
  QByteArray data;
  for (int line = 0; data.size() < 18000; ++line)
    data += "S1130000" + QByteArray::number(line).rightJustified(30, '0') + "\r\n";
  {
    TFileSizeLimit full(4096);
    terminal.WriteReceived(data);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000)) << "no message";
  }
  terminal.WriteReceived("after\r\n");
  SystemDialogs::SetMessageAnswer({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].Text.contains(log)) << shown[0].Text.toStdString();
  EXPECT_TRUE(shown[0].Text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
      << shown[0].Text.toStdString();
  EXPECT_EQ(terminal.GetLogging(), TAfDataTerminal::TLogging::None);
  EXPECT_EQ(terminal.GetLine(terminal.GetCurrentLine() - 1), "after");
  QFile file(log);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(data.startsWith(file.readAll())) << "what reached the file is what arrived";
}

}  // namespace
