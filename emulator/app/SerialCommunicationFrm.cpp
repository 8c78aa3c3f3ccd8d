#include "SerialCommunicationFrm.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QThread>
#include <QToolButton>

#include "DialogParts.h"
#include "DialogPlacement.h"
#include "SerialPortMap.h"

namespace {
const QString RefusedPortHint =
    "Serielle Schnittstellen dürfen meist nur Mitglieder der Gruppe \"dialout\"\n"
    "öffnen: sudo adduser <Benutzername> dialout, danach neu anmelden.";
}  // namespace

TSerialCommunicationForm::TClock TSerialCommunicationForm::SystemClock() {
  return {[] { return QDateTime::currentSecsSinceEpoch(); },
          [](int ms) { QThread::msleep(unsigned(ms)); }};
}

TSerialSettings TSerialCommunicationForm::LinkSettings() {
  TSerialSettings settings;
  settings.Baud = 1200;
  settings.DataBits = 8;
  settings.Parity = TSerialParity::None;
  settings.StopBits = TSerialStopBits::Two;
  settings.DTR = true;
  settings.RTS = true;
  return settings;
}

TSerialCommunicationForm::TSerialCommunicationForm(QWidget* parent, TAddressDecoder* decoder,
                                                   const TSerialPortMap& portMap)
    : QDialog(parent), FDecoder(decoder), FPortMap(portMap), FClock(SystemClock()) {
  setObjectName("SerialCommunicationForm");
  setWindowTitle("serielle Übertragung");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  CentreOnScreen(this);
  for (std::size_t i = 0; i < FComPortAvailable.size(); ++i) {
    const std::string name = "COM" + std::to_string(i + 1);
    const TSerialLine::TPresence presence = TSerialLine::Probe(FPortMap.GetPath(name));
    FComPortAvailable[i] = presence == TSerialLine::TPresence::Present;
    FComPortRefused[i] = presence == TSerialLine::TPresence::Refused;
    FComPortFound = FComPortFound || FComPortAvailable[i];
  }
}

void TSerialCommunicationForm::CreatePortPanel(QBoxLayout* layout, const QString& direction) {
  UebertragungsrichtungLabel = new QLabel(direction, this);
  UebertragungsrichtungLabel->setObjectName("UebertragungsrichtungLabel");
  UebertragungsrichtungLabel->setAlignment(Qt::AlignCenter);
  QFont bold = UebertragungsrichtungLabel->font();
  bold.setBold(true);
  UebertragungsrichtungLabel->setFont(bold);
  layout->addWidget(UebertragungsrichtungLabel);

  layout->addWidget(new QLabel("Schnittstelle", this));
  SchnittstellenPanel = new QWidget(this);
  SchnittstellenPanel->setObjectName("SchnittstellenPanel");
  SchnittstellenPanel->setToolTip("Leiste zur Auswahl der seriellen Schnittstelle");
  auto* row = new QHBoxLayout(SchnittstellenPanel);
  row->setContentsMargins(0, 0, 0, 0);
  static const char* const hints[] = {"erste", "zweite", "dritte", "vierte"};
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  for (std::size_t i = 0; i < COMSpeedButtons.size(); ++i) {
    auto* button = new QToolButton(SchnittstellenPanel);
    const QString caption = QString("COM%1").arg(i + 1);
    button->setObjectName(caption + "SpeedButton");
    button->setText(caption);
    button->setCheckable(true);
    button->setMinimumWidth(56);
    button->setToolTip(
        QString("%1 serielle Schnittstelle für die Übertragung benutzen").arg(hints[i]));
    group->addButton(button);
    row->addWidget(button);
    COMSpeedButtons[i] = button;
  }
  row->addStretch();
  layout->addWidget(SchnittstellenPanel);
}

void TSerialCommunicationForm::CreateButtons(QBoxLayout* layout) {
  AddOkCancelButtons(this, layout, OKButton, CancelButton);
}

void TSerialCommunicationForm::SetPortButtons() {
  for (std::size_t i = 0; i < COMSpeedButtons.size(); ++i) {
    COMSpeedButtons[i]->setEnabled(FComPortAvailable[i]);
    if (FComPortAvailable[i]) COMSpeedButtons[i]->setChecked(true);
    if (FComPortRefused[i])
      COMSpeedButtons[i]->setToolTip(COMSpeedButtons[i]->toolTip() + "\n" + RefusedPortHint);
  }
}

int TSerialCommunicationForm::GetChosenPort() const {
  for (int i = 0; i < 3; ++i)
    if (COMSpeedButtons[std::size_t(i)]->isChecked()) return i;
  return 3;
}

void TSerialCommunicationForm::PrepareButtons(const QString& noPortLine) {
  if (FComPortFound) {
    OKButton->setEnabled(true);
    OKButton->setDefault(true);
    CancelButton->setDefault(false);
    return;
  }
  OKButton->setDefault(false);
  CancelButton->setDefault(true);
  OKButton->setEnabled(false);
  QStringList refused;
  for (std::size_t i = 0; i < FComPortRefused.size(); ++i)
    if (FComPortRefused[i]) {
      const std::string name = "COM" + std::to_string(i + 1);
      refused << QString::fromStdString(name + " (" + FPortMap.GetPath(name) + ")");
    }
  if (refused.isEmpty()) {
    SystemDialogs::Message(this, {"serielle Übertragung nicht möglich",
                                  "Es wurde keine serielle Schnittstelle in Ihrem\n"
                                  "Computer gefunden. Sie können daher keine Daten\n" +
                                      noPortLine + "\n"});
    return;
  }
  // The port is there: a missing group membership is the usual cause, and easily mended.
  SystemDialogs::Message(
      this, {"serielle Übertragung nicht möglich",
             "Es wurde keine serielle Schnittstelle gefunden, die Sie öffnen dürfen.\n"
             "Vorhanden, aber für Sie gesperrt: " +
                 refused.join(", ") + ".\nSie können daher keine Daten " + noPortLine + "\n\n" +
                 RefusedPortHint + "\n"});
}

void TSerialCommunicationForm::SetTransferring(bool on) {
  FTransferring = on;
  CancelButton->setEnabled(!on);
  OKButton->setEnabled(!on);
}

void TSerialCommunicationForm::reject() {
  // The window's close box must not end the dialog while a transfer holds the port.
  if (!FTransferring) QDialog::reject();
}

bool TSerialCommunicationForm::OpenComPort(int index) {
  const std::string path = FPortMap.GetPath("COM" + std::to_string(index + 1));
  if (FComHandle.Open(path) != 0) return false;
  if (FComHandle.Configure(LinkSettings()) != 0) {
    FComHandle.Close();
    return false;
  }
  return true;
}

void TSerialCommunicationForm::ShowTransferSuccess() {
  SystemDialogs::Message(this, {"Datenaustausch erfolgreich",
                                "Der serielle Datenaustausch mit dem Praktikumsrechner\n"
                                "wurde erfolgreich beendet.\n"});
}

SystemDialogs::TResult TSerialCommunicationForm::ConfirmV24Connection() {
  return SystemDialogs::Message(this, {"V.24-Verbindung herstellen",
                                       "V.24-Verbindung herstellen\n"
                                       "\n"
                                       "- PC und Praktikumsrechner auschalten.\n"
                                       "- Praktikumsrechner über V.24-Kabel mit freier\n"
                                       "    serieller Schnittstelle des PCs verbinden.\n"
                                       "- Beide Geräte einschalten und Emulator im PC\n"
                                       "    starten.",
                                       SystemDialogs::TButtons::OkCancel});
}

SystemDialogs::TResult TSerialCommunicationForm::ConfirmTransferStart() {
  return SystemDialogs::Message(this,
                                {"Übertragung beginnen?",
                                 "Starten Sie grundsätzlich zuerst das Empfangsprogramm\n"
                                 "im PC bzw. Praktikumsrechner, erst danch das Sendeprogramm!\n"
                                 "\n"
                                 "Praktikumsrechner ---> PC:\n"
                                 "- PC: Bestätigung durch OK\n"
                                 "- Praktikumsrechner: Taste S\n"
                                 "\n"
                                 "PC ---> Praktikumsrechner:\n"
                                 "- Praktikumsrechner: Taste L\n"
                                 "- PC: Bestätigung durch OK\n",
                                 SystemDialogs::TButtons::OkCancel});
}

QString TransferFailureText(bool send) {
  QString text =
      "Der serielle Datenaustausch mit dem Praktikumsrechner\n"
      "wurde nicht erfolgreich beendet.\n";
  if (send) text += "\n";
  text +=
      "Dies könnte folgende Ursachen haben:\n"
      "- Die gewählte serielle Schnittstelle ist schon in Benutzung.\n"
      "- Der Praktikumsrechner ist nicht an der seriellen Schnittstelle\n"
      "    angeschlossen, die Sie ausgewählt haben.\n"
      "- Das V.24-Kabel ist nicht richtig angeschlossen.\n"
      "- Bei dem verwendeten Kabel handelt es sich nicht um ein\n"
      "    gekreuztes, serielles Nullmodem-Kabel.\n";
  text += send ? "- Vor der Übertragung wurde der Praktikumsrechner nicht mit\n"
                 "     der Taste L in den Empfangsmodus versetzt.\n"
               : "- Nachdem der Emulator in den Empfangsmodus versetzt wurde, wurde\n"
                 "     die Sendetaste S des Praktikumsrechners nicht betätigt.\n";
  return text;
}
