#pragma once
#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "RemoteProtocol.h"
#include "TcpPeerWatch.h"

class QWidget;
class TResetPulsBreiteForm;
class TServerAdresseForm;

// The client socket of remote operation, whose Close lets go of the system's socket in every
// state. A connect that Qt gives up on (its own time-out) is marked unconnected before the
// error is reported, yet the system's socket stays and goes on sending SYNs until the next
// connect; abort() leaves an unconnected socket alone.
class TClientSocket : public QTcpSocket {
 public:
  using QTcpSocket::QTcpSocket;
  // Ends a connection or connect attempt at once, unsent bytes and all. No disconnect
  // event comes of a connect that never came about.
  void Close();
};

// Where the main window stands with remote operation.
enum class TRemoteMode {
  // Every local command as the window sets it.
  Local,
  // The server-address and connect items and the speed buttons are off.
  Connecting,
  // The local machine's windows are put away and its commands off; the disconnect and
  // remote-reset items are on, and the keypad's keys go to the server.
  Remote,
};

// What remote operation needs of the main window it runs in.
class IRemoteHost {
 public:
  virtual ~IRemoteHost() = default;

  // The local machine's run state.
  virtual bool GetRunning() const = 0;
  virtual void SetRunning(bool value) = 0;
  virtual void SetRemoteMode(TRemoteMode mode) = 0;
  // Status panel 0.
  virtual void SetStatusText(const QString& text) = 0;

  // The message memo.
  virtual void ClearMemo() = 0;
  virtual void AddMemoLine(const std::string& line) = 0;

  // The display's first byte; a display byte is written through the bus.
  virtual std::uint16_t GetDisplayBase() const = 0;
  virtual void WriteDisplay(std::uint16_t address, std::uint8_t value) = 0;

  // Intel-hex file choices; an empty name when the user cancels.
  virtual QString ChooseHexFileToOpen() = 0;
  virtual QString ChooseHexFileToSave() = 0;
  // Lines with CR LF; the user is told when that fails.
  virtual void SaveHexFile(const QString& fileName, const std::vector<std::string>& lines) = 0;
};

// Remote operation: while connected to a server with a real lab computer, the keypad,
// display and reset act on that computer and the local machine and its windows are put
// away. The main window owns the socket and this connection.
class TRemoteConnection : public QObject {
  Q_OBJECT
 public:
  static const QString DefaultServerHost;

  // `window` owns the connection and is the parent of its messages and dialogs.
  TRemoteConnection(IRemoteHost& host, TClientSocket& socket, QWidget* window);
  ~TRemoteConnection() override;

  // The server-address and pulse-width dialogs, made once after the main window and kept, so
  // that their entries keep the last input. Until then the commands that show them do nothing.
  void CreateDialogs();
  TServerAdresseForm* GetServerAdresseForm() const { return FServerAdresseForm.get(); }
  TResetPulsBreiteForm* GetResetPulsBreiteForm() const { return FResetPulsBreiteForm.get(); }

  // Settings; a change takes effect at the next connect.
  const QString& GetServerHost() const { return FServerHost; }
  void SetServerHost(const QString& value) { FServerHost = value; }
  std::uint16_t GetServerPort() const { return FServerPort; }
  void SetServerPort(std::uint16_t value) { FServerPort = value; }
  std::uint16_t GetResetPulseWidth() const { return FResetPulseWidth; }
  void SetResetPulseWidth(std::uint16_t value) { FResetPulseWidth = value; }

  void ServeradresseMenuItemClick();
  void VerbindungAufbauenMenuItemClick();
  void VerbindungBeendenMenuItemClick();
  void PulsbreiteMenuItemClick();
  void RemoterechnerZuruecksetzenMenuItemClick();
  // A keypad key let go of: it goes to the server while connected.
  void RemoteKeyReleased(TKeypadKey key);

  // The connection is open.
  bool IsActive() const;
  // Closes an open or pending connection at once and restores the local state, so that
  // what the program saves as it ends is the local run state.
  void CloseNow();
  bool GetRunningBeforeRemote() const { return FRunningBeforeRemote; }
  TRemoteProtocol& GetProtocol() { return FProtocol; }

  // Received files that wait while a question is open, besides the file it asks about;
  // more are dropped.
  static constexpr std::size_t MaxWaitingFiles = 8;

  // The socket's events.
  void DataSocketConnect();
  void DataSocketDisconnect();
  void DataSocketRead();
  void DataSocketError(QAbstractSocket::SocketError error);

  // The Windows sockets code of a Qt socket error, on an open connection or while
  // connecting; `systemError` is the errno that the failing call left, which names what Qt
  // reports only as a network or unknown error. RemoteHostClosedError gives the reset's:
  // an orderly close is no error.
  static int WinsockErrorCode(QAbstractSocket::SocketError error, int systemError, bool connected);
  // The message a socket error code gives the user.
  static QString SocketErrorText(int code);

 private:
  bool Send(const std::string& bytes);
  // Back from connecting, without a connection having come about.
  void EndConnecting();
  // Back from an open connection: windows, commands and run state as before it.
  void RestoreLocal();
  void SetWaitCursor(bool on);
  void ShowMessage(const QString& text);
  // Questions and file choices wait until the read handler has returned.
  void ServeEvents();
  // An event of this kind may still wait for its question or file dialog; else it is
  // dropped.
  bool HasRoomFor(TRemoteProtocol::TEvent::TKind kind) const;
  void OfferReceivedFile(const TRemoteProtocol::TEvent& file);
  void UploadFile();

  IRemoteHost& FHost;
  TClientSocket& FSocket;
  QWidget* FWindow;
  std::unique_ptr<TServerAdresseForm> FServerAdresseForm;
  std::unique_ptr<TResetPulsBreiteForm> FResetPulsBreiteForm;
  QString FServerHost = DefaultServerHost;
  std::uint16_t FServerPort = 49703;
  std::uint16_t FResetPulseWidth = 1;
  TRemoteProtocol FProtocol;
  bool FConnecting = false;
  bool FRemote = false;
  bool FRunningBeforeRemote = false;
  bool FWaitCursor = false;
  bool FServing = false;
  TRemoteProtocol::TEvent::TKind FServedKind = TRemoteProtocol::TEvent::TKind::FileReceived;
  TTcpPeerWatch FPeerWatch;
  std::deque<TRemoteProtocol::TEvent> FPendingEvents;
};
