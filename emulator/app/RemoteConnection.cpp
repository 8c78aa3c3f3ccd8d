#include "RemoteConnection.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cerrno>

#include "DialogParts.h"
#include "FileErrorTexts.h"
#include "IntelHex.h"
#include "ModalDialogs.h"
#include "RegularFile.h"
#include "ResetPulsBreiteFrm.h"
#include "ServerAdresseFrm.h"
#include "SystemDialogs.h"

void TClientSocket::Close() {
  // abort() resets the socket layer only of a socket that is not unconnected: one that a
  // time-out left behind is made to look connecting again.
  if (state() == UnconnectedState) setSocketState(ConnectingState);
  abort();
}

const QString TRemoteConnection::DefaultServerHost = "praktikum-server";

TRemoteConnection::TRemoteConnection(IRemoteHost& host, TClientSocket& socket, QWidget* window)
    : QObject(window), FHost(host), FSocket(socket), FWindow(window) {
  FProtocol.DisplayBase = host.GetDisplayBase();
  FProtocol.WriteDisplay = [this](std::uint16_t address, std::uint8_t value) {
    FHost.WriteDisplay(address, value);
  };
  connect(&FSocket, &QTcpSocket::connected, this, &TRemoteConnection::DataSocketConnect);
  connect(&FSocket, &QTcpSocket::disconnected, this, &TRemoteConnection::DataSocketDisconnect);
  connect(&FSocket, &QTcpSocket::readyRead, this, &TRemoteConnection::DataSocketRead);
  connect(&FSocket, &QTcpSocket::errorOccurred, this, &TRemoteConnection::DataSocketError);
}

TRemoteConnection::~TRemoteConnection() {
  FSocket.disconnect(this);
  SetWaitCursor(false);
}

void TRemoteConnection::CreateDialogs() {
  FServerAdresseForm = std::make_unique<TServerAdresseForm>(FWindow);
  FResetPulsBreiteForm = std::make_unique<TResetPulsBreiteForm>(FWindow);
}

bool TRemoteConnection::IsActive() const {
  return FSocket.state() == QAbstractSocket::ConnectedState;
}

bool TRemoteConnection::Send(const std::string& bytes) {
  if (!IsActive()) return false;
  FPeerWatch.BeforeSend();
  return FSocket.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

void TRemoteConnection::SetWaitCursor(bool on) {
  if (on == FWaitCursor) return;
  FWaitCursor = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TRemoteConnection::ShowMessage(const QString& text) {
  // The simple message dialog of remote operation, under the program's title.
  SystemDialogs::Message(FWindow, {"Zelto", text});
}

// ---- menu items -----------------------------------------------------------------------

void TRemoteConnection::ServeradresseMenuItemClick() {
  TServerAdresseForm* dialog = FServerAdresseForm.get();
  if (!dialog) return;
  dialog->SetAddress(FServerHost, FServerPort);
  if (ModalDialogs::Execute(*dialog) != QDialog::Accepted) return;
  unsigned port = 0;
  if (!ParseSettingNumber(dialog->GetPortText(), port)) {
    SystemDialogs::Message(
        FWindow, {"Fehlerhafter Eingabewert!", "Die eingegebene Portnummer ist ungültig."});
    return;
  }
  SetServerPort(std::uint16_t(port));
  SetServerHost(dialog->GetServerName());
}

void TRemoteConnection::VerbindungAufbauenMenuItemClick() {
  if (FConnecting || FRemote || FSocket.state() != QAbstractSocket::UnconnectedState) return;
  FHost.SetRemoteMode(TRemoteMode::Connecting);
  SetWaitCursor(true);
  FConnecting = true;
  FSocket.connectToHost(FServerHost, FServerPort);
}

void TRemoteConnection::VerbindungBeendenMenuItemClick() {
  // What was sent still goes out; the disconnect event follows.
  FPeerWatch.Stop();
  FSocket.disconnectFromHost();
  if (FSocket.state() == QAbstractSocket::UnconnectedState && FRemote) RestoreLocal();
}

void TRemoteConnection::PulsbreiteMenuItemClick() {
  TResetPulsBreiteForm* dialog = FResetPulsBreiteForm.get();
  if (!dialog) return;
  dialog->SetPulseWidth(FResetPulseWidth);
  if (ModalDialogs::Execute(*dialog) != QDialog::Accepted) return;
  unsigned width = 0;
  if (!ParseSettingNumber(dialog->GetPulseWidthText(), width)) {
    SystemDialogs::Message(
        FWindow, {"Fehlerhafter Eingabewert!", "Die eingegebene Pulsbreite ist ungültig."});
    return;
  }
  SetResetPulseWidth(std::uint16_t(width));
  if (IsActive()) Send(RemoteCmdPulseWidth(FResetPulseWidth));
}

void TRemoteConnection::RemoterechnerZuruecksetzenMenuItemClick() {
  Send(RemoteCmdReset());
  FProtocol.Reset();
}

void TRemoteConnection::RemoteKeyReleased(TKeypadKey key) {
  if (!IsActive()) return;
  const std::string command = RemoteCmdKey(key);
  if (!command.empty()) Send(command);
}

void TRemoteConnection::CloseNow() {
  FPeerWatch.Stop();
  FSocket.flush();
  FSocket.Close();
  if (FRemote) RestoreLocal();
  if (FConnecting) EndConnecting();
}

// ---- socket events --------------------------------------------------------------------

void TRemoteConnection::DataSocketConnect() {
  FConnecting = false;
  FRemote = true;
  FRunningBeforeRemote = FHost.GetRunning();
  if (FRunningBeforeRemote) FHost.SetRunning(false);
  FHost.SetRemoteMode(TRemoteMode::Remote);
  FHost.SetStatusText("Remotebetrieb...");
  SetWaitCursor(false);
  FHost.ClearMemo();
  FPeerWatch.Start(FSocket.socketDescriptor());
  // Nothing half-received from an earlier connection belongs to this one.
  FProtocol.Restart();
  Send(RemoteCmdPulseWidth(FResetPulseWidth));
  Send(RemoteCmdReset());
}

void TRemoteConnection::DataSocketDisconnect() {
  if (FRemote)
    RestoreLocal();
  else if (FConnecting)
    EndConnecting();
}

void TRemoteConnection::EndConnecting() {
  FConnecting = false;
  FHost.SetRemoteMode(TRemoteMode::Local);
  SetWaitCursor(false);
}

void TRemoteConnection::RestoreLocal() {
  FRemote = false;
  FPeerWatch.Stop();
  FHost.SetRemoteMode(TRemoteMode::Local);
  FHost.SetRunning(FRunningBeforeRemote);
  SetWaitCursor(false);
}

namespace {
// The Windows sockets number of a system error that a socket call ends with: 10000 plus its
// BSD number. 0 for one that no such call ends with, or that only says "not yet".
int WinsockCodeOfSystemError(int systemError) {
  switch (systemError) {
    case EBADF: return 10009;
    case EACCES:
    case EPERM: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return 10022;
    case EMFILE:
    case ENFILE: return 10024;
    case ENOTSOCK: return 10038;
    case EDESTADDRREQ: return 10039;
    case EMSGSIZE: return 10040;
    case EPROTOTYPE: return 10041;
    case ENOPROTOOPT: return 10042;
    case EPROTONOSUPPORT: return 10043;
    case ESOCKTNOSUPPORT: return 10044;
    case EOPNOTSUPP: return 10045;
    case EPFNOSUPPORT: return 10046;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ENETRESET: return 10052;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return 10054;
    case ENOBUFS:
    case ENOMEM: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ESHUTDOWN: return 10058;
    case ETOOMANYREFS: return 10059;
    case ETIMEDOUT: return 10060;
    case ECONNREFUSED: return 10061;
    case EHOSTDOWN: return 10064;
    case EHOSTUNREACH: return 10065;
    default: return 0;
  }
}
}  // namespace

int TRemoteConnection::WinsockErrorCode(QAbstractSocket::SocketError error, int systemError,
                                        bool connected) {
  // The numbers of the lab's Windows sockets, which the messages and students go by. Qt
  // folds several system errors into a network error, and leaves some unnamed: there the
  // system's own error tells which.
  if (error == QAbstractSocket::NetworkError || error == QAbstractSocket::UnknownSocketError ||
      error == QAbstractSocket::SocketResourceError) {
    const int code = WinsockCodeOfSystemError(systemError);
    // An open connection that the own side gives up (its retries ran out) is aborted.
    if (code == 10060 && connected) return 10053;
    if (code != 0) return code;
  }
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionRefusedError: return 10061;
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::ProxyConnectionClosedError: return 10054;
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::ProxyNotFoundError: return 11004;
    case QAbstractSocket::SocketAccessError: return 10013;
    case QAbstractSocket::SocketResourceError: return 10055;
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::ProxyConnectionTimeoutError: return 10060;
    case QAbstractSocket::DatagramTooLargeError: return 10040;
    // Without it, an open connection is taken as aborted, one that cannot be made as
    // finding the network down.
    case QAbstractSocket::NetworkError: return connected ? 10053 : 10050;
    case QAbstractSocket::AddressInUseError: return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError: return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError: return 10045;
    case QAbstractSocket::UnfinishedSocketOperationError: return 10036;
    case QAbstractSocket::TemporaryError: return 10035;
    case QAbstractSocket::OperationError: return 10022;
    default: return int(error);
  }
}

QString TRemoteConnection::SocketErrorText(int code) {
  switch (code) {
    case 10049:
    case 11004: return "Server wurde nicht gefunden. Stimmt der Servername?";
    case 10053: return "Verbindung wurde unterbrochen!";
    case 10061:
      return "Verbindung konnte nicht aufgebaut werden, da der Server die Verbindung "
             "ablehnte.\nStimmen Serveradresse und Portnummer?";
    default: return "Verbindungsfehler, Fehlernummer: " + QString::number(code);
  }
}

void TRemoteConnection::DataSocketError(QAbstractSocket::SocketError error) {
  // Qt reports an error right after the system call that failed, so errno is still that
  // call's.
  const int systemError = errno;
  if (!FConnecting && !FRemote) return;
  // Qt reports a server's orderly close and its reset alike; only a reset is an error,
  // a close is the disconnect event alone.
  if (error == QAbstractSocket::RemoteHostClosedError && FRemote && !FPeerWatch.WasReset()) {
    FPeerWatch.Stop();
    return;
  }
  const QString text = SocketErrorText(WinsockErrorCode(error, systemError, FRemote));
  FPeerWatch.Stop();
  FSocket.Close();
  // A connect that never came about leaves the run state and the windows alone.
  // Aborting may have run the disconnect steps already.
  if (FRemote)
    RestoreLocal();
  else if (FConnecting)
    EndConnecting();
  ShowMessage(text);
}

void TRemoteConnection::DataSocketRead() {
  const QByteArray bytes = FSocket.readAll();
  TRemoteProtocol::TReadResult result = FProtocol.Receive(
      reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
  if (result.MemoLine) FHost.AddMemoLine(*result.MemoLine);
  if (result.Events.empty()) return;
  for (TRemoteProtocol::TEvent& event : result.Events) {
    if (!HasRoomFor(event.Kind)) {
      FHost.AddMemoLine(event.Kind == TRemoteProtocol::TEvent::TKind::FileReceived
                            ? "Weiteres Hexfile vom Server ignoriert: die Frage zum "
                              "Speichern ist noch offen."
                            : "Weitere Dateianforderung des Servers ignoriert: die "
                              "Dateiauswahl ist noch offen.");
      continue;
    }
    FPendingEvents.push_back(std::move(event));
  }
  QTimer::singleShot(0, this, &TRemoteConnection::ServeEvents);
}

bool TRemoteConnection::HasRoomFor(TRemoteProtocol::TEvent::TKind kind) const {
  const std::size_t waiting = std::size_t(
      std::count_if(FPendingEvents.begin(), FPendingEvents.end(),
                    [kind](const TRemoteProtocol::TEvent& e) { return e.Kind == kind; }));
  // A received file is the server's data: it waits for its question, within a bound. While
  // no file is being asked about, the first in the queue is the next one asked about, not
  // one that waits: the bound is the same however the files came.
  if (kind == TRemoteProtocol::TEvent::TKind::FileReceived) {
    const bool asking = FServing && FServedKind == kind;
    return waiting < MaxWaitingFiles + (asking ? 0 : 1);
  }
  // Garbage may hold request after request: one file dialog at a time is enough.
  return waiting == 0 && !(FServing && FServedKind == kind);
}

void TRemoteConnection::ServeEvents() {
  // A read during a question adds to the queue; the question in progress serves it.
  if (FServing) return;
  FServing = true;
  while (!FPendingEvents.empty()) {
    const TRemoteProtocol::TEvent event = std::move(FPendingEvents.front());
    FPendingEvents.pop_front();
    FServedKind = event.Kind;
    if (event.Kind == TRemoteProtocol::TEvent::TKind::FileReceived)
      OfferReceivedFile(event);
    else if (IsActive())
      UploadFile();
  }
  FServing = false;
}

void TRemoteConnection::OfferReceivedFile(const TRemoteProtocol::TEvent& file) {
  const QString question = file.Intact
                               ? "Es wurde ein Intel Hexfile empfangen. File speichern?"
                               : "Es wurde ein defektes Intel Hexfile empfangen. File speichern?";
  if (SystemDialogs::Message(FWindow,
                             {"Hexfile speichern", question, SystemDialogs::TButtons::OkCancel}) !=
      SystemDialogs::TResult::Ok)
    return;
  const QString fileName = FHost.ChooseHexFileToSave();
  if (fileName.isEmpty()) return;
  FHost.SaveHexFile(fileName, file.Lines);
}

void TRemoteConnection::UploadFile() {
  const QString fileName = FHost.ChooseHexFileToOpen();
  if (fileName.isEmpty()) return;
  // The user may pick anything: a FIFO or a device must not hang the program.
  std::string text;
  const TFileResult read =
      ReadRegularFile(QFile::encodeName(fileName).toStdString(), text, MaxHexFileSize);
  bool sent = read.IsOk() && Send(RemoteCmdFileMark());
  if (sent) {
    for (const std::string& line : SplitLines(text))
      if (!line.empty() && !Send(line)) {
        sent = false;
        break;
      }
  }
  sent = sent && Send(RemoteCmdFileMark());
  if (!sent) {
    const std::string reason = GermanLoadReason(read);
    SystemDialogs::Message(FWindow, {UploadErrorCaption, QString::fromStdString(UploadErrorText(
                                                             fileName.toStdString(), reason))});
  }
}
