/*
 * Exercises the emulator's remote operation over TCP loopback: a QTcpServer inside the test plays
 * the server, reads what the emulator sends and writes commands back, while a main window or a
 * logging fake host shows the effect. WaitFor drives the Qt event loop so that socket traffic,
 * queued slots and dialogs run between steps. TRemoteRig bundles a window, the server and the
 * accepted peer socket, and Connect must succeed before Take or Send are used. Modal dialogs and
 * message boxes are answered through the test scope's hooks, so questions return at once with
 * scripted results. Further cases cover the error-code mapping, settings dialogs, device windows,
 * file transfers and how run state and held keys are restored.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QToolButton>
#include <cerrno>
#include <functional>
#include <memory>

#include "AddrDecoder.h"
#include "AppFixtures.h"
#include "EmulatorSettings.h"
#include "KeybBtn.h"
#include "LateFifoWriter.h"
#include "MC6821Mod.h"
#include "MainFrm.h"
#include "MessageMemoView.h"
#include "R6551Mod.h"
#include "RemoteConnection.h"
#include "ResetPulsBreiteFrm.h"
#include "ServerAdresseFrm.h"

using zelto::TMainForm;

namespace {
// Serves the event queue until the condition holds, at most a few seconds.
bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  // Polls the condition between rounds of event processing, each round spending at most 20 ms, and
  // returns false once the limit passes without it holding. With a condition that is always false
  // it serves as a pause that still lets sockets and timers run.
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Values above 127, such as 0xF2, go through the char conversion, so the exact byte ends up on the
// wire.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += char(b);
  return s;
}

// A main window against a loopback server that the test plays.
struct TRemoteRig {
  // Records message boxes and supplies dialog answers (Messages, FileAnswer, ModalAnswer) for
  // every test; declared first, so it is constructed before the window.
  TAppTestScope Scope;
  std::unique_ptr<TMainForm> Form = std::make_unique<TMainForm>();
  QTcpServer Server;
  // The server's end of the accepted connection, a child of Server; null until Connect succeeds,
  // so Take and Send need a prior Connect.
  QTcpSocket* Peer = nullptr;
  // Bytes read from Peer and not yet handed out by Take.
  QByteArray Received;

  TRemoteRig() {
    Form->CreateDialogs();
    // Port 0 lets the system pick a free port; the remote connection is then pointed at it, so
    // each rig has its own server.
    Server.listen(QHostAddress::LocalHost, 0);
    Remote().SetServerHost("127.0.0.1");
    Remote().SetServerPort(Server.serverPort());
  }
  // Members are destroyed in reverse order, which would take Server down before Form; resetting
  // here makes the window and its socket go first while Server and Scope still exist.
  ~TRemoteRig() { Form.reset(); }
  TRemoteConnection& Remote() { return Form->GetRemoteConnection(); }
  TServerAdresseForm& AddressForm() { return *Remote().GetServerAdresseForm(); }
  TResetPulsBreiteForm& PulseForm() { return *Remote().GetResetPulsBreiteForm(); }
  bool Connect() {
    // Connects through the menu as a user would, accepts the emulator's connection, then waits
    // until the connection reports active and the disconnect item is enabled; false if either wait
    // times out.
    Item(*Form, "VerbindungAufbauenMenuItem")->trigger();
    if (!WaitFor([this] { return Server.hasPendingConnections(); })) return false;
    Peer = Server.nextPendingConnection();
    return WaitFor([this] {
      return Remote().IsActive() && Item(*Form, "VerbindungBeendenMenuItem")->isEnabled();
    });
  }
  // Everything the emulator has sent so far, at least `count` bytes.
  QByteArray Take(int count) {
    // With count 0 the condition holds at once, so Take(0) just collects what has already arrived;
    // the read after the wait picks up bytes that came during the last round.
    WaitFor([&] {
      Received += Peer->readAll();
      return Received.size() >= count;
    });
    Received += Peer->readAll();
    // Hands out everything received and leaves the buffer empty for the next call.
    return std::exchange(Received, {});
  }
  void Send(const std::string& bytes) {
    Peer->write(bytes.data(), qint64(bytes.size()));
    Peer->flush();
  }
  // Reads emulated memory through the address decoder; used to check display bytes and key state.
  std::uint8_t Peek(std::uint16_t a) { return Form->Machine().AddressDecoder->GetValue(a, true); }
};
}  // namespace

namespace {
// A main window reduced to what remote operation asks of it: every call in a log.
class TFakeRemoteHost : public IRemoteHost {
 public:
  // Every host call in order, as short words, status texts or memo lines, so a test can compare
  // the whole sequence at once.
  std::vector<std::string> Log;
  // Starts true, so the SetRunning(false) made on connecting is logged as stop.
  bool Running = true;

  bool GetRunning() const override { return Running; }
  void SetRunning(bool value) override {
    Running = value;
    Log.push_back(value ? "run" : "stop");
  }
  void SetRemoteMode(TRemoteMode mode) override {
    Log.push_back(mode == TRemoteMode::Local        ? "local"
                  : mode == TRemoteMode::Connecting ? "connecting"
                                                    : "remote");
  }
  void SetStatusText(const QString& text) override { Log.push_back(text.toStdString()); }
  void ClearMemo() override { Log.push_back("clear memo"); }
  void AddMemoLine(const std::string& line) override { Log.push_back("memo" + line); }
  // Fixed display base; the display addresses checked in the first test are counted from it.
  std::uint16_t GetDisplayBase() const override { return 0xF020; }
  void WriteDisplay(std::uint16_t address, std::uint8_t value) override {
    // Logs address and value in lowercase hex without padding, for example display f021=5b.
    Log.push_back(QString("display %1=%2").arg(address, 0, 16).arg(value, 0, 16).toStdString());
  }
  // No file name is offered and nothing is saved; the test using this fake sends no file commands.
  QString ChooseHexFileToOpen() override { return {}; }
  QString ChooseHexFileToSave() override { return {}; }
  void SaveHexFile(const QString&, const std::vector<std::string>&) override {}
};
}  // namespace

// Uses the fake host with a plain socket instead of a window, so the log shows exactly which host
// calls connect, a display command and disconnect make, and in what order.
TEST(RemoteConnection, TheHostSeesTheStepsOfConnectAndDisconnectInTheirOrder) {
  TAppTestScope scope;
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  TFakeRemoteHost host;
  QTcpSocket socket;
  TRemoteConnection remote(host, socket, nullptr);
  remote.SetServerHost("127.0.0.1");
  remote.SetServerPort(server.serverPort());

  remote.VerbindungAufbauenMenuItemClick();
  ASSERT_TRUE(WaitFor([&] { return remote.IsActive(); }));
  // Five entries after connecting: connecting mode, machine stop, remote mode, status text,
  // cleared memo.
  EXPECT_EQ(host.Log, (std::vector<std::string>{"connecting", "stop", "remote", "Remotebetrieb...",
                                                "clear memo"}));
  ASSERT_TRUE(WaitFor([&] { return server.hasPendingConnections(); }));
  QTcpSocket* peer = server.nextPendingConnection();
  // One display command; the log must grow from 5 to 7 entries, with 0x5B written at two
  // addresses, f021 and f029.
  peer->write(B({0xF2, 0xF5, 0x01, 0x5B}).c_str(), 4);
  ASSERT_TRUE(WaitFor([&] { return host.Log.size() == 7; }));
  EXPECT_EQ(host.Log[5], "display f021=5b");
  EXPECT_EQ(host.Log[6], "display f029=5b");

  host.Log.clear();
  remote.VerbindungBeendenMenuItemClick();
  // Disconnect may finish through the event loop, so the wait ends on the last expected entry
  // before the whole log is compared.
  ASSERT_TRUE(WaitFor([&] { return !host.Log.empty() && host.Log.back() == "run"; }));
  EXPECT_EQ(host.Log, (std::vector<std::string>{"local", "run"}));
}

// A running machine and a memo line are set up first, so the test can see connecting stop the
// machine and clear the memo, and disconnecting restore the run state.
TEST(RemoteConnection, ConnectStopsTheMachineSendsPulseAndResetAndDisconnectRestores) {
  TRemoteRig rig;
  TMainForm& f = *rig.Form;
  f.SetRunning(true);
  f.GetMessageMemo().Append("lokal");
  ASSERT_TRUE(rig.Connect());
  // Right after connecting the emulator sends 0xF0 with the pulse width digits, here '1', then
  // 0xF2; the settings test shows the same 0xF0 form with 25.
  EXPECT_EQ(rig.Take(3), QByteArray::fromStdString(B({0xF0, '1', 0xF2})));
  EXPECT_FALSE(f.GetRunning());
  EXPECT_EQ(f.GetStatusText(0), "Remotebetrieb...");
  EXPECT_EQ(f.GetMessageMemo().GetLineCount(), 0);
  EXPECT_FALSE(Item(f, "OeffnenMenuItem")->isEnabled());
  EXPECT_FALSE(Item(f, "ServeradresseMenuItem")->isEnabled());
  EXPECT_FALSE(Item(f, "VerbindungAufbauenMenuItem")->isEnabled());
  EXPECT_TRUE(Item(f, "RemoterechnerZuruecksetzenMenuItem")->isEnabled());
  EXPECT_TRUE(Item(f, "PulsbreiteMenuItem")->isEnabled());
  EXPECT_TRUE(Item(f, "ACIAMenuItem")->isEnabled());
  EXPECT_FALSE(Button(f, "OeffnenSpeedButton")->isEnabled());

  // Releases go out, presses do not: key 0, then L.
  f.SetKeypadKeyDown(TKeypadKey::Data0, true);
  // Lets any queued write happen, so an empty Take proves the press alone sent nothing.
  QCoreApplication::processEvents();
  EXPECT_TRUE(rig.Take(0).isEmpty());
  f.SetKeypadKeyDown(TKeypadKey::Data0, false);
  f.SetKeypadKeyDown(TKeypadKey::FuncL, true);
  f.SetKeypadKeyDown(TKeypadKey::FuncL, false);
  // Two releases give two 0xF1 pairs, one code byte per key, in the order they were released.
  EXPECT_EQ(rig.Take(4), QByteArray::fromStdString(B({0xF1, 24, 0xF1, 1})));
  // Clear resets the remote machine, not the local one.
  KeypadButton(f, TKeypadKey::SpezC)->SetButtonDown(true);
  KeypadButton(f, TKeypadKey::SpezC)->SetButtonDown(false);
  EXPECT_EQ(rig.Take(1), QByteArray::fromStdString(B({0xF2})));

  // Display commands from the server, one split over two reads.
  rig.Send(B({0xF2, 0xF5, 0x03, 0x3F, 0xF2}));
  // Waits for the first command's effect, so the second send arrives after the first has been
  // handled.
  ASSERT_TRUE(WaitFor([&] { return rig.Peek(0xF02B) == 0x3F; }));
  rig.Send(B({0xFA, 0x01, 0x11, 0x22, 0x41}));
  ASSERT_TRUE(WaitFor([&] { return f.GetMessageMemo().GetLineCount() == 1; }));
  EXPECT_EQ(rig.Peek(0xF023), 0x3F);
  EXPECT_EQ(rig.Peek(0xF020), 0x22);
  EXPECT_EQ(rig.Peek(0xF029), 0x11);
  // The last byte, 0x41, reaches the memo as hex with a leading space.
  EXPECT_EQ(f.GetMessageMemo().GetLine(0), " 41");

  Item(f, "VerbindungBeendenMenuItem")->trigger();
  ASSERT_TRUE(WaitFor([&] { return Item(f, "VerbindungAufbauenMenuItem")->isEnabled(); }));
  EXPECT_TRUE(f.GetRunning());
  EXPECT_TRUE(Item(f, "OeffnenMenuItem")->isEnabled());
  EXPECT_TRUE(Item(f, "ServeradresseMenuItem")->isEnabled());
  EXPECT_FALSE(Item(f, "VerbindungBeendenMenuItem")->isEnabled());
  EXPECT_TRUE(Button(f, "OeffnenSpeedButton")->isEnabled());
  // No message box came up during the whole session.
  EXPECT_TRUE(rig.Scope.Messages.empty());
}

// A PC key held until it repeats gives release and press pairs, not all marked as repeats:
// the server hears of one release.
TEST(RemoteConnection, AHeldPcKeyReachesTheServerAsOneKey) {
  TRemoteRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.Take(3);
  // Sends key events for the 5 key straight to the window with a given timestamp; marked sets the
  // auto-repeat flag, and 14 is the native scan code passed along.
  const auto send = [&](QEvent::Type type, quint64 time, bool marked = false) {
    QKeyEvent event(type, Qt::Key_5, Qt::NoModifier, 14, 0, 0, QString(), marked);
    event.setTimestamp(time);
    QApplication::sendEvent(rig.Form.get(), &event);
  };
  send(QEvent::KeyPress, 100);
  // Twenty release-press pairs from 700 to 1460 ms, 40 ms apart; only those at 800, 1000, 1200 and
  // 1400 carry the repeat mark, so the rest look like real releases.
  for (quint64 t = 700; t < 1500; t += 40) {
    send(QEvent::KeyRelease, t, t % 200 == 0);
    send(QEvent::KeyPress, t, t % 200 == 0);
  }
  send(QEvent::KeyRelease, 1600);
  // A single 0xF1 pair arrives, for the final release at 1600.
  EXPECT_EQ(rig.Take(2), QByteArray::fromStdString(B({0xF1, 18})));
  // A 300 ms pause with events served, after which no further byte may have come and the on-screen
  // key must be up.
  WaitFor([] { return false; }, 300);
  EXPECT_TRUE(rig.Take(0).isEmpty());
  EXPECT_FALSE(KeypadButton(*rig.Form, TKeypadKey::Data5)->GetButtonDown());
}

// A key goes up where it went down: a local one when the connection opens, a remote one when
// it ends, so that neither the local program nor the server is left with a key held.
TEST(RemoteConnection, KeysDownAsTheModeChangesGoUpWhereTheyWentDown) {
  TRemoteRig rig;
  TMainForm& f = *rig.Form;
  KeypadButton(f, TKeypadKey::Data7)->SetButtonDown(true);
  // Held locally, the key shows at 0xF014 as 0xF2; the same address reads 0xF0 once it is
  // released.
  ASSERT_EQ(rig.Peek(0xF014), 0xF2);
  ASSERT_TRUE(rig.Connect());
  // Connecting lifts the local key, so the local program no longer sees it held.
  EXPECT_EQ(rig.Peek(0xF014), 0xF0);
  EXPECT_FALSE(KeypadButton(f, TKeypadKey::Data7)->GetButtonDown());
  EXPECT_EQ(rig.Take(3), QByteArray::fromStdString(B({0xF0, '1', 0xF2})));
  // Pressed again in remote mode, the key goes to the server only, so local memory keeps the
  // released value.
  KeypadButton(f, TKeypadKey::Data7)->SetButtonDown(true);
  EXPECT_EQ(rig.Peek(0xF014), 0xF0) << "in remote operation the key is the server's";
  // The checks follow directly, so closing must lift the key held for the server before it
  // returns.
  rig.Remote().CloseNow();
  EXPECT_FALSE(KeypadButton(f, TKeypadKey::Data7)->GetButtonDown());
  EXPECT_EQ(rig.Peek(0xF014), 0xF0);
}

// Closing the server before connecting makes the connect fail with a refusal; the test checks the
// pending state and that every change made for connecting is undone.
TEST(RemoteConnection, AFailedConnectLeavesRunStateAndWindowsAsTheyWere) {
  TRemoteRig rig;
  TMainForm& f = *rig.Form;
  rig.Server.close();  // nobody listens on the port any more
  f.SetRunning(true);
  Item(f, "CPUFensterMenuItem")->trigger();
  ASSERT_EQ(f.GetDeviceWindowCount(), 1u);
  Item(f, "VerbindungAufbauenMenuItem")->trigger();
  // While the connect is pending, connecting again and opening files are disabled.
  EXPECT_FALSE(Item(f, "VerbindungAufbauenMenuItem")->isEnabled());
  EXPECT_FALSE(Button(f, "OeffnenSpeedButton")->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return !rig.Scope.Messages.empty(); }));
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "Zelto");
  EXPECT_EQ(rig.Scope.Messages[0].Text,
            "Verbindung konnte nicht aufgebaut werden, da der Server die Verbindung ablehnte.\n"
            "Stimmen Serveradresse und Portnummer?");
  EXPECT_TRUE(f.GetRunning());
  EXPECT_TRUE(Item(f, "CPUFensterMenuItem")->isChecked());
  EXPECT_EQ(f.GetDeviceWindowCount(), 1u);
  EXPECT_TRUE(Item(f, "VerbindungAufbauenMenuItem")->isEnabled());
  EXPECT_TRUE(Item(f, "ServeradresseMenuItem")->isEnabled());
  EXPECT_TRUE(Button(f, "OeffnenSpeedButton")->isEnabled());
  // No override cursor is left set after the failure.
  EXPECT_FALSE(QApplication::overrideCursor());
}

TEST(RemoteConnection, AServerThatClosesEndsQuietlyAndOneThatResetsSaysSo) {
  // A key sent right after the server's close is answered with a reset by the server's
  // system; the close stays orderly all the same.
  for (const bool reset : {false, true})
    for (const bool keyAfter : {false, true}) {
      // Four runs: orderly close or reset, each with and without a key sent after the server's
      // close; the name tags each failure with its run.
      const std::string name = std::string(reset ? "reset" : "close") + (keyAfter ? ", key" : "");
      TRemoteRig rig;
      TMainForm& f = *rig.Form;
      f.SetRunning(true);
      ASSERT_TRUE(rig.Connect()) << name;
      // A server that closes with bytes unread resets: this one reads what came first.
      rig.Take(3);
      if (reset) {
        // No lingering: the close goes out as a reset.
        const linger now{1, 0};
        ASSERT_EQ(
            setsockopt(int(rig.Peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now),
            0);
      }
      rig.Peer->close();
      if (keyAfter) {
        f.SetKeypadKeyDown(TKeypadKey::Data5, true);
        f.SetKeypadKeyDown(TKeypadKey::Data5, false);
        // Out before the end of the stream is read.
        f.findChild<QTcpSocket*>("DataSocket")->flush();
      }
      // Either kind of end gives back local mode: open enabled, machine running.
      ASSERT_TRUE(WaitFor([&] { return Item(f, "VerbindungAufbauenMenuItem")->isEnabled(); }))
          << name;
      EXPECT_TRUE(Item(f, "OeffnenMenuItem")->isEnabled()) << name;
      EXPECT_TRUE(f.GetRunning()) << name;
      if (reset) {
        // Only the reset run shows a message, with code 10054; a quiet close must show none even
        // after a 200 ms pause.
        ASSERT_EQ(rig.Scope.Messages.size(), 1u) << name;
        EXPECT_EQ(rig.Scope.Messages[0].Caption, "Zelto");
        EXPECT_EQ(rig.Scope.Messages[0].Text, "Verbindungsfehler, Fehlernummer: 10054");
      } else {
        WaitFor([] { return false; }, 200);
        EXPECT_TRUE(rig.Scope.Messages.empty()) << name;
      }
    }
}

TEST(RemoteConnection, AConnectThatTheSystemRefusesAtOnceNamesItsError) {
  // A connection from a local port to the server holds that pair of addresses; a second
  // socket on the same port, asking for the same server, gets EADDRNOTAVAIL from connect()
  // at once. Both may share the port.
  TRemoteRig rig;
  TMainForm& f = *rig.Form;
  // Each socket gets SO_REUSEADDR before binding, so the second can bind the port the first
  // already uses.
  auto reusable = [] {
    const int handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    return handle;
  };
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  server.sin_port = htons(rig.Server.serverPort());
  // Same loopback address with port 0, so the first bind takes a free local port.
  sockaddr_in local = server;
  local.sin_port = 0;
  socklen_t size = sizeof local;
  const int holder = reusable();
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&local), size), 0);
  ASSERT_EQ(::connect(holder, reinterpret_cast<sockaddr*>(&server), sizeof server), 0);
  // Reads back the port the system chose, so the second socket binds exactly that one.
  ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&local), &size), 0);
  const int second = reusable();
  ASSERT_EQ(::bind(second, reinterpret_cast<sockaddr*>(&local), size), 0);
  // The bound socket is handed to the emulator's data socket unconnected, so its connect to the
  // same server from the same port fails.
  ASSERT_TRUE(f.findChild<QTcpSocket*>("DataSocket")
                  ->setSocketDescriptor(second, QAbstractSocket::UnconnectedState));

  Item(f, "VerbindungAufbauenMenuItem")->trigger();
  ASSERT_TRUE(WaitFor([&] { return !rig.Scope.Messages.empty(); }));
  // That failure is reported with the server-not-found text, matching the EADDRNOTAVAIL row of the
  // error table.
  EXPECT_EQ(rig.Scope.Messages[0].Text, "Server wurde nicht gefunden. Stimmt der Servername?");
  EXPECT_TRUE(Item(f, "VerbindungAufbauenMenuItem")->isEnabled());
  ::close(holder);
}

// Checks the mapping from a Qt error, an errno and whether the link was open to a Windows socket
// error code, then from that code to the message text.
TEST(RemoteConnection, SocketErrorsGiveTheWindowsCodesAndTextsOfTheLab) {
  using E = QAbstractSocket;
  const QString notFound = "Server wurde nicht gefunden. Stimmt der Servername?";
  const QString refused =
      "Verbindung konnte nicht aufgebaut werden, da der Server die Verbindung ablehnte.\n"
      "Stimmen Serveradresse und Portnummer?";
  const QString aborted = "Verbindung wurde unterbrochen!";
  // Text for any code without its own message: the fixed prefix and the number.
  auto numbered = [](int code) {
    return "Verbindungsfehler, Fehlernummer: " + QString::number(code);
  };
  // Qt's error, the errno the failing call left, whether the connection was open.
  const struct {
    E::SocketError Error;
    int SystemError;
    bool Connected;
    // Expected code; -1 where no system error fits, and the text then carries -1 as well.
    int Code;
    // Not found, refused and aborted have fixed texts; every other code gets the numbered text.
    QString Text;
  } cases[] = {
      {E::HostNotFoundError, 0, false, 11004, notFound},
      {E::SocketAddressNotAvailableError, 0, false, 10049, notFound},
      {E::ConnectionRefusedError, ECONNREFUSED, false, 10061, refused},
      {E::NetworkError, 0, true, 10053, aborted},
      {E::NetworkError, 0, false, 10050, numbered(10050)},
      {E::RemoteHostClosedError, ECONNRESET, true, 10054, numbered(10054)},
      {E::SocketTimeoutError, 0, false, 10060, numbered(10060)},
      {E::SocketAccessError, EACCES, false, 10013, numbered(10013)},
      // What Qt leaves unnamed or folds into a network error, by the system's error.
      {E::UnknownSocketError, EADDRNOTAVAIL, false, 10049, notFound},
      {E::UnknownSocketError, ECONNABORTED, true, 10053, aborted},
      {E::UnknownSocketError, ECONNRESET, true, 10054, numbered(10054)},
      {E::UnknownSocketError, ECONNREFUSED, false, 10061, refused},
      {E::NetworkError, ENETUNREACH, false, 10051, numbered(10051)},
      {E::NetworkError, EHOSTUNREACH, false, 10065, numbered(10065)},
      {E::NetworkError, ETIMEDOUT, false, 10060, numbered(10060)},
      {E::NetworkError, EADDRINUSE, false, 10048, numbered(10048)},
      {E::NetworkError, ENETDOWN, false, 10050, numbered(10050)},
      // An open connection whose retries ran out is aborted, as Windows tells it.
      {E::NetworkError, ETIMEDOUT, true, 10053, aborted},
      {E::SocketResourceError, EMFILE, false, 10024, numbered(10024)},
      {E::SocketResourceError, 0, false, 10055, numbered(10055)},
      // "Not yet" is no reason; nor is a system error that no socket call gives.
      {E::NetworkError, EAGAIN, false, 10050, numbered(10050)},
      {E::UnknownSocketError, ENOENT, false, -1, numbered(-1)},
  };
  for (const auto& c : cases) {
    // The row's index goes with each failure so the failing case can be found.
    const int at = int(&c - cases);
    EXPECT_EQ(TRemoteConnection::WinsockErrorCode(c.Error, c.SystemError, c.Connected), c.Code)
        << at;
    EXPECT_EQ(TRemoteConnection::SocketErrorText(c.Code), c.Text) << at;
  }
}

// Device windows open before connecting are hidden and unchecked in remote mode and shown again
// afterwards, but not one the user opens and closes meanwhile.
TEST(RemoteConnection, DeviceWindowsHideWhileConnectedAndOnlyThoseLeftHiddenComeBack) {
  TRemoteRig rig;
  TMainForm& f = *rig.Form;
  Item(f, "CPUFensterMenuItem")->trigger();
  Item(f, "ACIAMenuItem")->trigger();
  // The ACIA item stays usable while connected; its window is there once the device has one.
  const bool aciaWindow = f.GetDeviceWindowCount() == 2;
  ASSERT_TRUE(rig.Connect());
  EXPECT_FALSE(Item(f, "CPUFensterMenuItem")->isChecked());
  if (aciaWindow) {
    EXPECT_FALSE(Item(f, "ACIAMenuItem")->isChecked());
    // Shown and closed again by the user meanwhile, it stays closed.
    Item(f, "ACIAMenuItem")->trigger();
    EXPECT_TRUE(Item(f, "ACIAMenuItem")->isChecked());
    Item(f, "ACIAMenuItem")->trigger();
    EXPECT_FALSE(Item(f, "ACIAMenuItem")->isChecked());
  }
  Item(f, "VerbindungBeendenMenuItem")->trigger();
  ASSERT_TRUE(WaitFor([&] { return Item(f, "VerbindungAufbauenMenuItem")->isEnabled(); }));
  EXPECT_TRUE(Item(f, "CPUFensterMenuItem")->isChecked());
  if (aciaWindow) {
    EXPECT_FALSE(Item(f, "ACIAMenuItem")->isChecked());
  }
  // Only the CPU window is back; the ACIA one stays closed.
  EXPECT_EQ(f.GetDeviceWindowCount(), 1u);
  // Once back, the windows are the user's again: a second connection hides and restores them.
  ASSERT_TRUE(rig.Connect());
  EXPECT_FALSE(Item(f, "CPUFensterMenuItem")->isChecked());
  rig.Remote().CloseNow();
  EXPECT_TRUE(Item(f, "CPUFensterMenuItem")->isChecked());
}

// Windows opened from tool buttons rather than menu items are restored as well; one closed by its
// own close box before connecting is not.
TEST(RemoteConnection, PortAndTimerWindowsShownFromTheirButtonsComeBackShown) {
  TRemoteRig rig;
  TMainForm& f = *rig.Form;
  Button(f, "ParallelenPortAAnzSpeedButton")->click();
  Button(f, "Timer2AnzeigenSpeedButton")->click();
  Button(f, "ParallelenPortBAnzSpeedButton")->click();
  // The port windows come from the parallel-port device; the cast makes their visibility testable.
  auto* portA = dynamic_cast<QWidget*>(f.Machine().MC6821Module->GetPortAWnd());
  auto* portB = dynamic_cast<QWidget*>(f.Machine().MC6821Module->GetPortBWnd());
  ASSERT_TRUE(portA && portB);
  portB->close();  // by its own close box: not shown again later
  EXPECT_FALSE(Item(f, "ParallelerPortBMenuItem")->isChecked());
  // Port A and timer 2 are the two open windows.
  ASSERT_EQ(f.GetDeviceWindowCount(), 2u);
  ASSERT_TRUE(portA->isVisible());

  ASSERT_TRUE(rig.Connect());
  EXPECT_FALSE(portA->isVisible());
  EXPECT_FALSE(Item(f, "ParallelerPortAMenuItem")->isChecked());
  EXPECT_FALSE(Item(f, "Timer2MenuItem")->isChecked());
  // In remote mode no device window is open.
  EXPECT_EQ(f.GetDeviceWindowCount(), 0u);
  rig.Remote().CloseNow();
  EXPECT_TRUE(portA->isVisible());
  EXPECT_TRUE(Item(f, "ParallelerPortAMenuItem")->isChecked());
  EXPECT_TRUE(Item(f, "Timer2MenuItem")->isChecked());
  EXPECT_FALSE(portB->isVisible());
  EXPECT_FALSE(Item(f, "ParallelerPortBMenuItem")->isChecked());
  EXPECT_EQ(f.GetDeviceWindowCount(), 2u);
}

// Files from the server raise a save question; those arriving while one is open wait, up to
// MaxWaitingFiles, and later ones are dropped with a memo line.
TEST(RemoteConnection, ReceivedFilesWaitForTheQuestionBeforeThemUpToABound) {
  TRemoteRig rig;
  ASSERT_TRUE(rig.Connect());
  // File k holds the byte k at address 0.
  auto record = [](int k) {
    // Intel hex data record of one byte k at address 0 with its checksum: the bytes 01, 00, 00,
    // 00, k sum to 1+k, and (0xFF-k)&0xFF brings the total to 0x100; for k=2 the checksum is FD.
    return QString(":01000000%1%2")
        .arg(k, 2, 16, QChar('0'))
        .arg((0xFF - k) & 0xFF, 2, 16, QChar('0'))
        .toUpper();
  };
  auto file = [&](int k) {
    // 0xFA 0xF2 comes before the file text, which ends with the end-of-file record.
    return B({0xFA, 0xF2}) + (record(k) + "\r\n:00000001FF\r\n").toStdString();
  };
  // Each question is answered with OK and a file of its own. While the first is open, the
  // server sends files 2 to 10 and a display command: 8 of them wait, the last is dropped.
  const int waiting = int(TRemoteConnection::MaxWaitingFiles);
  // asking counts questions open at once; maxAsking must stay 1, proving that no question opens
  // inside another.
  int asking = 0, maxAsking = 0;
  SystemDialogs::SetMessageAnswer([&](const SystemDialogs::TMessage& m) {
    rig.Scope.Messages.push_back(m);
    maxAsking = std::max(maxAsking, ++asking);
    // Only in the first question: sends waiting+1 more files and a display command, then serves
    // events until the display byte shows, so every file has been read while the question is still
    // open.
    if (rig.Scope.Messages.size() == 1) {
      std::string more;
      for (int k = 2; k <= waiting + 2; ++k) more += file(k);
      rig.Send(more + B({0xF2, 0xF5, 0x00, 0x06}));
      WaitFor([&] { return rig.Peek(0xF020) == 0x06; });
    }
    --asking;
    return SystemDialogs::TResult::Ok;
  });
  std::vector<QString> paths;
  SystemDialogs::SetFileAnswer([&](SystemDialogs::TFileRequest&) {
    // Each save goes to its own numbered file in the scope's config directory, in the order the
    // questions come.
    paths.push_back(rig.Scope.Config.filePath(QString("empfangen%1.hex").arg(paths.size() + 1)));
    return paths.back();
  });
  rig.Send(file(1));
  // The first file plus the waiting ones are saved; the one beyond the bound never is.
  ASSERT_TRUE(WaitFor([&] { return paths.size() == std::size_t(waiting + 1); }));
  WaitFor([] { return false; }, 200);
  EXPECT_EQ(maxAsking, 1);
  ASSERT_EQ(rig.Scope.Messages.size(), std::size_t(waiting + 1));
  for (const SystemDialogs::TMessage& m : rig.Scope.Messages) {
    EXPECT_EQ(m.Caption, "Hexfile speichern");
    EXPECT_EQ(m.Text, "Es wurde ein Intel Hexfile empfangen. File speichern?");
  }
  // Offered in the order they came.
  for (int k = 1; k <= waiting + 1; ++k) {
    QFile saved(paths[std::size_t(k - 1)]);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << k;
    EXPECT_EQ(saved.readAll(), (record(k) + "\r\n:00000001FF\r\n").toLatin1()) << k;
  }
  ASSERT_EQ(rig.Form->GetMessageMemo().GetLineCount(), 1);
  EXPECT_EQ(rig.Form->GetMessageMemo().GetLine(0),
            "Weiteres Hexfile vom Server ignoriert: die Frage zum Speichern ist noch offen;");
  // Once answered, the next file is asked about again, with its check.
  rig.Send(B({0xFA, 0xF2}) + ":0100000041BF\n:00000001FF\n");
  // The checksum of :0100000041BF fails, since 01+41+BF is 0x101 and its low byte is not zero, so
  // the question calls the file defective.
  ASSERT_TRUE(WaitFor([&] { return rig.Scope.Messages.size() == std::size_t(waiting + 2); }));
  EXPECT_EQ(rig.Scope.Messages.back().Text,
            "Es wurde ein defektes Intel Hexfile empfangen. File speichern?");
  // Nothing of it was loaded.
  EXPECT_EQ(rig.Peek(0x0000), 0x00);
}

// A 0xFA 0xF5 from the server opens the file dialog; the chosen file's records go back between two
// 0xF5 bytes.
TEST(RemoteConnection, UploadsSendTheFileBetweenMarksAndSayWhenTheyFail) {
  TRemoteRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.Take(3);
  rig.Scope.FileAnswer = rig.Scope.Config.filePath("programm.hex");
  {
    QFile file(rig.Scope.FileAnswer);
    file.open(QIODevice::WriteOnly);
    // Two valid records and the end record, with a blank line and mixed line ends; the blank line
    // and all line ends are dropped on sending.
    file.write(":0100000041BE\r\n\r\n:0100010042BC\n:00000001FF");
  }
  rig.Send(B({0xFA, 0xF5}));
  // 39 bytes: one 0xF5, records of 13, 13 and 11 characters, one 0xF5.
  EXPECT_EQ(rig.Take(39), QByteArray::fromStdString(
                              B({0xF5}) + ":0100000041BE:0100010042BC:00000001FF" + B({0xF5})));
  EXPECT_TRUE(rig.Scope.Messages.empty());

  // A file that does not exist gives an upload error naming it.
  rig.Scope.FileAnswer = rig.Scope.Config.filePath("fehlt.hex");
  rig.Send(B({0xFA, 0xF5}));
  ASSERT_TRUE(WaitFor([&] { return !rig.Scope.Messages.empty(); }));
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "Fehler beim Hochladen!");
  EXPECT_TRUE(rig.Scope.Messages[0].Text.contains("fehlt.hex"));

  // Cancel in the file dialog sends nothing.
  rig.Scope.FileAnswer.clear();
  rig.Send(B({0xFA, 0xF5}));
  // Each of the three requests opened the dialog; the last one was cancelled.
  ASSERT_TRUE(WaitFor([&] { return rig.Scope.FileRequests.size() == 3; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(rig.Take(0).isEmpty());
}

// A FIFO chosen as the upload file must fail with the upload error before any writer comes, and
// nothing is sent.
TEST(RemoteConnection, AFifoChosenForUploadIsRefusedWithoutWaitingForAWriter) {
  TRemoteRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.Take(3);
  rig.Scope.FileAnswer = rig.Scope.Config.filePath("programm.hex");
  bool refused = false;
  {
    // Creates the FIFO at the path the file dialog will return.
    TLateFifoWriter fifo(QFile::encodeName(rig.Scope.FileAnswer).toStdString());
    ASSERT_TRUE(fifo.Made);
    rig.Send(B({0xFA, 0xF5}));
    // The result is kept and asserted after the block, once the FIFO object is gone.
    refused = WaitFor([&] { return !rig.Scope.Messages.empty(); });
    EXPECT_FALSE(fifo.WaitIsOver()) << "the open waited for a writer";
  }
  ASSERT_TRUE(refused);
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "Fehler beim Hochladen!");
  QCoreApplication::processEvents();
  EXPECT_TRUE(rig.Take(0).isEmpty());
}

// While the file dialog is open, each further file request is ignored with a memo line, but a file
// received meanwhile still gets its save question.
TEST(RemoteConnection, FurtherFileRequestsWhileOneIsOpenOrQueuedAreIgnoredWithAMemoLine) {
  TRemoteRig rig;
  TMainForm& f = *rig.Form;
  ASSERT_TRUE(rig.Connect());
  // Every save question is answered with Cancel.
  rig.Scope.MessageResult = SystemDialogs::TResult::Cancel;
  // Requests in the dialog's own read and in reads while it is open; a received file's
  // question is of another kind and still comes.
  int dialogs = 0;
  SystemDialogs::SetFileAnswer([&](SystemDialogs::TFileRequest& r) {
    rig.Scope.FileRequests.push_back(r);
    if (++dialogs == 1) {
      // Inside the first dialog: two more requests and one received file; with the first send's
      // ignored second request that makes three memo lines in all.
      rig.Send(B({0xFA, 0xF5, 0xFA, 0xF5, 0xFA, 0xF2}) + ":00000001FF\r\n");
      WaitFor([&] { return f.GetMessageMemo().GetLineCount() >= 3; }, 1000);
    }
    return QString();
  });
  rig.Send(B({0xFA, 0xF5, 0xFA, 0xF5}));
  ASSERT_TRUE(WaitFor([&] { return !rig.Scope.Messages.empty(); }));
  WaitFor([] { return false; }, 200);
  // Four requests opened only one dialog.
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(rig.Scope.Messages.size(), 1u);
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "Hexfile speichern");
  ASSERT_EQ(f.GetMessageMemo().GetLineCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(f.GetMessageMemo().GetLine(i),
              "Weitere Dateianforderung des Servers ignoriert: die Dateiauswahl ist noch offen;");
  // Once it is answered, the next request opens a dialog again.
  rig.Send(B({0xFA, 0xF5}));
  ASSERT_TRUE(WaitFor([&] { return dialogs == 2; }));
}

// The server address dialog rejects a bad port outright, leaving host and port unchanged; accepted
// ports may be written in decimal with a sign, with $ or with 0x.
TEST(RemoteConnection, SettingsDialogsRefuseBadNumbersAndAPulseGoesOutAtOnce) {
  TRemoteRig rig;
  TMainForm& f = *rig.Form;
  TRemoteConnection& remote = rig.Remote();
  const quint16 port = remote.GetServerPort();
  // Scripts the next modal dialog: set the edit's text, then accept.
  auto answer = [&](QLineEdit* edit, const QString& text) {
    rig.Scope.ModalAnswer = [edit, text](QDialog&) {
      edit->setText(text);
      return int(QDialog::Accepted);
    };
  };
  // 70000 is above the 16-bit port range, so the dialog is refused and the host typed beside it is
  // not taken either.
  answer(rig.AddressForm().PortNumberEdit, "70000");
  rig.AddressForm().ServerNameEdit->setText("anderer");
  Item(f, "ServeradresseMenuItem")->trigger();
  ASSERT_EQ(rig.Scope.Messages.size(), 1u);
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "Fehlerhafter Eingabewert!");
  EXPECT_EQ(rig.Scope.Messages[0].Text, "Die eingegebene Portnummer ist ungültig.");
  EXPECT_EQ(remote.GetServerPort(), port);
  EXPECT_EQ(remote.GetServerHost(), "127.0.0.1");
  // $C000 and 0x10 are hex, 49152 and 16; +80 is decimal with a sign.
  for (const auto& [text, value] : {std::pair{"$C000", 49152}, {"0x10", 16}, {"+80", 80}}) {
    answer(rig.AddressForm().PortNumberEdit, text);
    Item(f, "ServeradresseMenuItem")->trigger();
    EXPECT_EQ(remote.GetServerPort(), value) << text;
  }
  // Empty, non-numeric, negative, trailing junk and a bare $ all keep the last good port, 80.
  for (const char* bad : {"", "abc", "-1", "12x", "$"}) {
    answer(rig.AddressForm().PortNumberEdit, bad);
    Item(f, "ServeradresseMenuItem")->trigger();
    EXPECT_EQ(remote.GetServerPort(), 80) << bad;
  }

  // Points back at the rig's server before connecting.
  remote.SetServerPort(rig.Server.serverPort());
  remote.SetServerHost("127.0.0.1");
  ASSERT_TRUE(rig.Connect());
  rig.Take(3);
  rig.Scope.Messages.clear();
  answer(rig.PulseForm().PulsBreiteEdit, "x");
  Item(f, "PulsbreiteMenuItem")->trigger();
  ASSERT_EQ(rig.Scope.Messages.size(), 1u);
  EXPECT_EQ(rig.Scope.Messages[0].Text, "Die eingegebene Pulsbreite ist ungültig.");
  answer(rig.PulseForm().PulsBreiteEdit, "25");
  Item(f, "PulsbreiteMenuItem")->trigger();
  EXPECT_EQ(remote.GetResetPulseWidth(), 25);
  // An accepted width goes out at once as 0xF0 and its decimal digits.
  EXPECT_EQ(rig.Take(3), QByteArray::fromStdString(B({0xF0, '2', '5'})));
}

// Closing the window while connected ends the connection and restores the local run state before
// the settings are written, so the saved value is the local one.
TEST(RemoteConnection, ClosingWhileConnectedSavesTheLocalRunState) {
  TRemoteRig rig;
  rig.Form->SetRunning(true);
  ASSERT_TRUE(rig.Connect());
  rig.Form->close();
  EXPECT_FALSE(rig.Remote().IsActive());
  EXPECT_TRUE(rig.Form->GetRunning());
  // Destroying the window writes the settings read back here.
  rig.Form.reset();
  TRegistry registry;
  ASSERT_TRUE(registry.OpenKeyReadOnly(TEmulatorSettings::RegistryKey));
  EXPECT_EQ(registry.ReadBool("System Running"), std::optional<bool>(true));
  // The server's side must see the connection end as well.
  EXPECT_TRUE(WaitFor([&] {
    return rig.Peer->state() == QAbstractSocket::UnconnectedState ||
           rig.Peer->waitForDisconnected(10);
  }));
}
