#pragma once
#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "RemoteProtocol.h"
#include "TcpPeerWatch.h"

class QTcpSocket;
class QWidget;
class TResetPulsBreiteForm;
class TServerAdresseForm;

// What remote operation needs of the main window it runs in.
class IRemoteHost {
 public:
  virtual ~IRemoteHost() = default;

  // Parent of remote operation's messages and dialogs.
  virtual QWidget* GetDialogParent() = 0;
  // Null until the program's dialogs are made.
  virtual TServerAdresseForm* GetServerAdresseForm() = 0;
  virtual TResetPulsBreiteForm* GetResetPulsBreiteForm() = 0;

  // Settings; a change takes effect at the next connect.
  virtual const QString& GetServerHost() const = 0;
  virtual void SetServerHost(const QString& value) = 0;
  virtual std::uint16_t GetServerPort() const = 0;
  virtual void SetServerPort(std::uint16_t value) = 0;
  virtual std::uint16_t GetResetPulseWidth() const = 0;
  virtual void SetResetPulseWidth(std::uint16_t value) = 0;

  // The local machine's run state.
  virtual bool GetRunning() const = 0;
  virtual void SetRunning(bool value) = 0;

  // The server-address and connect items.
  virtual void SetConnectItems(bool enabled) = 0;
  // The local commands, off for remote mode; the disconnect and remote-reset items the
  // other way round.
  virtual void SetMenuItems(bool local) = 0;
  virtual void SetSpeedButtons(bool enabled) = 0;
  // Status panel 0.
  virtual void SetStatusText(const QString& text) = 0;
  // The device, memory and disassembly windows put away for remote mode, and back.
  virtual void HideLocalWindows() = 0;
  virtual void RestoreLocalWindows() = 0;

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
  // `parent` owns the connection.
  TRemoteConnection(IRemoteHost& host, QTcpSocket& socket, QObject* parent);
  ~TRemoteConnection() override;

  void ServeradresseMenuItemClick();
  void VerbindungAufbauenMenuItemClick();
  void VerbindungBeendenMenuItemClick();
  void PulsbreiteMenuItemClick();
  void RemoterechnerZuruecksetzenMenuItemClick();
  // The keypad's release callback: the key goes to the server while connected.
  void RemoteKeyReleased(unsigned char position, unsigned char lineMask);

  // The connection is open.
  bool IsActive() const;
  // Closes an open or pending connection at once and restores the local state, so that
  // what the program saves as it ends is the local run state.
  void CloseNow();
  bool GetRunningBeforeRemote() const { return FRunningBeforeRemote; }
  TRemoteProtocol& GetProtocol() { return FProtocol; }

  // Received files that wait while a question is open; more are dropped.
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
  QTcpSocket& FSocket;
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
