#include "RemoteConnection.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTcpSocket>
#include <QTimer>

#include "AddrDecoder.h"
#include "DialogParts.h"
#include "IntelHex.h"
#include "MainFrm.h"
#include "MessageMemoView.h"
#include "ModalDialogs.h"
#include "ResetPulsBreiteFrm.h"
#include "ServerAdresseFrm.h"
#include "SevenSegmMod.h"
#include "SystemDialogs.h"

TRemoteConnection::TRemoteConnection(zelto::TMainForm& form, QTcpSocket& socket)
    : QObject(&form), FForm(form), FSocket(socket) {
  FProtocol.DisplayBase = form.Machine().SevenSegmentModule->GetBaseAddress();
  FProtocol.WriteDisplay = [this](std::uint16_t address, std::uint8_t value) {
    FForm.Machine().AddressDecoder->SetValue(address, value);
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

bool TRemoteConnection::IsActive() const {
  return FSocket.state() == QAbstractSocket::ConnectedState;
}

bool TRemoteConnection::Send(const std::string& bytes) {
  if (!IsActive()) return false;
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
  SystemDialogs::Message(&FForm, {"Zelto", text});
}

// ---- menu items -----------------------------------------------------------------------

void TRemoteConnection::ServeradresseMenuItemClick() {
  TServerAdresseForm* dialog = FForm.Dialogs().ServerAdresseForm.get();
  if (!dialog) return;
  dialog->PortNumberEdit->setText(QString::number(FForm.GetServerPort()));
  dialog->ServerNameEdit->setText(FForm.GetServerHost());
  if (ModalDialogs::Execute(*dialog) != QDialog::Accepted) return;
  unsigned port = 0;
  if (!ParseSettingNumber(dialog->PortNumberEdit->text(), port)) {
    SystemDialogs::Message(
        &FForm, {"Fehlerhafter Eingabewert!", "Die eingegebene Portnummer ist ungültig."});
    return;
  }
  FForm.SetServerPort(std::uint16_t(port));
  FForm.SetServerHost(dialog->ServerNameEdit->text());
}

void TRemoteConnection::VerbindungAufbauenMenuItemClick() {
  if (FConnecting || FRemote || FSocket.state() != QAbstractSocket::UnconnectedState) return;
  FForm.ServeradresseMenuItem->setEnabled(false);
  FForm.VerbindungAufbauenMenuItem->setEnabled(false);
  FForm.SetSpeedButtons(false);
  SetWaitCursor(true);
  FConnecting = true;
  FSocket.connectToHost(FForm.GetServerHost(), FForm.GetServerPort());
}

void TRemoteConnection::VerbindungBeendenMenuItemClick() {
  // What was sent still goes out; the disconnect event follows.
  FSocket.disconnectFromHost();
  if (FSocket.state() == QAbstractSocket::UnconnectedState && FRemote) RestoreLocal();
}

void TRemoteConnection::PulsbreiteMenuItemClick() {
  TResetPulsBreiteForm* dialog = FForm.Dialogs().ResetPulsBreiteForm.get();
  if (!dialog) return;
  dialog->PulsBreiteEdit->setText(QString::number(FForm.GetResetPulseWidth()));
  if (ModalDialogs::Execute(*dialog) != QDialog::Accepted) return;
  unsigned width = 0;
  if (!ParseSettingNumber(dialog->PulsBreiteEdit->text(), width)) {
    SystemDialogs::Message(
        &FForm, {"Fehlerhafter Eingabewert!", "Die eingegebene Pulsbreite ist ungültig."});
    return;
  }
  FForm.SetResetPulseWidth(std::uint16_t(width));
  if (IsActive()) Send(RemoteCmdPulseWidth(FForm.GetResetPulseWidth()));
}

void TRemoteConnection::RemoterechnerZuruecksetzenMenuItemClick() {
  Send(RemoteCmdReset());
  FProtocol.Reset();
}

void TRemoteConnection::RemoteKeyReleased(unsigned char position, unsigned char lineMask) {
  if (!IsActive()) return;
  const std::string command = RemoteCmdKey(position, lineMask);
  if (!command.empty()) Send(command);
}

void TRemoteConnection::CloseNow() {
  if (FSocket.state() != QAbstractSocket::UnconnectedState) {
    FSocket.flush();
    FSocket.abort();
  }
  if (FRemote) RestoreLocal();
  if (FConnecting) EndConnecting();
}

// ---- socket events --------------------------------------------------------------------

void TRemoteConnection::DataSocketConnect() {
  FConnecting = false;
  FRemote = true;
  FRunningBeforeRemote = FForm.GetRunning();
  if (FRunningBeforeRemote) FForm.SetRunning(false);
  FForm.HideDeviceWindows();
  FForm.Machine().AddressDecoder->HideAllMemWnd();
  FForm.Machine().AddressDecoder->HideAllMemDisasmWnd();
  FForm.StatusPanels[0]->setText("Remotebetrieb...");
  SetWaitCursor(false);
  FForm.SetMenuItems(false);
  FForm.GetMessageMemo().Clear();
  // Nothing half-received from an earlier connection belongs to this one.
  FProtocol.Restart();
  Send(RemoteCmdPulseWidth(FForm.GetResetPulseWidth()));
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
  FForm.SetSpeedButtons(true);
  FForm.ServeradresseMenuItem->setEnabled(true);
  FForm.VerbindungAufbauenMenuItem->setEnabled(true);
  SetWaitCursor(false);
}

void TRemoteConnection::RestoreLocal() {
  FRemote = false;
  FForm.SetSpeedButtons(true);
  FForm.SetMenuItems(true);
  FForm.ServeradresseMenuItem->setEnabled(true);
  FForm.VerbindungAufbauenMenuItem->setEnabled(true);
  FForm.Machine().AddressDecoder->ShowAllMemDisasmWnd();
  FForm.Machine().AddressDecoder->ShowAllMemWnd();
  FForm.RestoreDeviceWindows();
  FForm.SetRunning(FRunningBeforeRemote);
  SetWaitCursor(false);
}

QString TRemoteConnection::SocketErrorText(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::HostNotFoundError:
      return "Server wurde nicht gefunden. Stimmt der Servername?";
    case QAbstractSocket::RemoteHostClosedError: return "Verbindung wurde unterbrochen!";
    case QAbstractSocket::ConnectionRefusedError:
      return "Verbindung konnte nicht aufgebaut werden, da der Server die Verbindung "
             "ablehnte.\nStimmen Serveradresse und Portnummer?";
    default: break;
  }
  // The numbers a student may know from the lab's Windows machines where there is one.
  int code;
  switch (error) {
    case QAbstractSocket::SocketAccessError: code = 10013; break;
    case QAbstractSocket::SocketResourceError: code = 10055; break;
    case QAbstractSocket::SocketTimeoutError: code = 10060; break;
    case QAbstractSocket::NetworkError: code = 10050; break;
    case QAbstractSocket::AddressInUseError: code = 10048; break;
    case QAbstractSocket::SocketAddressNotAvailableError: code = 10049; break;
    case QAbstractSocket::UnsupportedSocketOperationError: code = 10045; break;
    default: code = int(error); break;
  }
  return "Verbindungsfehler, Fehlernummer: " + QString::number(code);
}

void TRemoteConnection::DataSocketError(QAbstractSocket::SocketError error) {
  if (!FConnecting && !FRemote) return;
  const QString text = SocketErrorText(error);
  FSocket.abort();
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
  for (const std::string& line : result.MemoLines)
    FForm.Machine().AddressDecoder->AddMemoLine(line);
  if (result.Events.empty()) return;
  for (TRemoteProtocol::TEvent& event : result.Events) FPendingEvents.push_back(std::move(event));
  QTimer::singleShot(0, this, &TRemoteConnection::ServeEvents);
}

void TRemoteConnection::ServeEvents() {
  // A read during a question adds to the queue; the question in progress serves it.
  if (FServing) return;
  FServing = true;
  while (!FPendingEvents.empty()) {
    const TRemoteProtocol::TEvent event = std::move(FPendingEvents.front());
    FPendingEvents.pop_front();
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
  if (SystemDialogs::Message(&FForm,
                             {"Hexfile speichern", question, SystemDialogs::TButtons::OkCancel}) !=
      SystemDialogs::TResult::Ok)
    return;
  const QString fileName = FForm.ChooseHexFileToSave();
  if (fileName.isEmpty()) return;
  if (!zelto::TMainForm::SaveHexLines(fileName, file.Lines)) FForm.ShowSaveError(fileName);
}

void TRemoteConnection::UploadFile() {
  const QString fileName = FForm.ChooseHexFileToOpen();
  if (fileName.isEmpty()) return;
  QFile file(fileName);
  bool sent = file.open(QIODevice::ReadOnly);
  const QByteArray text = sent ? file.readAll() : QByteArray();
  sent = sent && file.error() == QFileDevice::NoError && Send(RemoteCmdFileMark());
  if (sent) {
    for (const std::string& line : SplitLines(text.toStdString()))
      if (!line.empty() && !Send(line)) {
        sent = false;
        break;
      }
  }
  sent = sent && Send(RemoteCmdFileMark());
  if (!sent)
    SystemDialogs::Message(&FForm, {"Fehler beim Hochladen!",
                                    "Beim Hochladen der Datei '" + fileName +
                                        "' ist ein Fehler aufgetreten! Die Datei wurde nicht "
                                        "vollständig zum Server übertragen."});
}
