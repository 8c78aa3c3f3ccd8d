#pragma once
#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <deque>
#include <string>

#include "RemoteProtocol.h"
#include "TcpPeerWatch.h"

class QTcpSocket;
namespace zelto {
class TMainForm;
}

// Remote operation: while connected to a server with a real lab computer, the keypad,
// display and reset act on that computer and the local machine and its windows are put
// away. The main window owns the socket and this connection.
class TRemoteConnection : public QObject {
  Q_OBJECT
 public:
  TRemoteConnection(zelto::TMainForm& form, QTcpSocket& socket);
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

  // The socket's events.
  void DataSocketConnect();
  void DataSocketDisconnect();
  void DataSocketRead();
  void DataSocketError(QAbstractSocket::SocketError error);

  // The Windows sockets code of a Qt socket error, on an open connection or while
  // connecting. RemoteHostClosedError gives the reset's: an orderly close is no error.
  static int WinsockErrorCode(QAbstractSocket::SocketError error, bool connected);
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
  // A question or file dialog of this kind is open or waits.
  bool IsServedOrPending(TRemoteProtocol::TEvent::TKind kind) const;
  void OfferReceivedFile(const TRemoteProtocol::TEvent& file);
  void UploadFile();

  zelto::TMainForm& FForm;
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
