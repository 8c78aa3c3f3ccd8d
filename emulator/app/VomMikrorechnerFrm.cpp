#include "VomMikrorechnerFrm.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "DialogCommon.h"
#include "IntelHex.h"

TVomMikrorechnerForm::TVomMikrorechnerForm(QWidget* parent, TAddressDecoder* decoder,
                                           const TSerialPortMap& portMap)
    : TSerialCommunicationForm(parent, decoder, portMap) {
  setObjectName("VomMikrorechnerForm");
  setWindowTitle("serielle Übertragung vom Mikrorechner");
  auto* layout = new QVBoxLayout(this);
  CreatePortPanel(layout, "Mikrorechner -> Emulator");
  StatusmeldungLabel = new QLabel(this);
  StatusmeldungLabel->setObjectName("StatusmeldungLabel");
  StatusmeldungLabel->setWordWrap(true);
  StatusmeldungLabel->setMinimumHeight(3 * fontMetrics().height());
  layout->addWidget(StatusmeldungLabel);
  CreateButtons(layout);
  resize(420, sizeHint().height());

  SetPortButtons();
  FReceiving = false;
  connect(OKButton, &QPushButton::clicked, this, &TVomMikrorechnerForm::OKButtonClick);
  // The button that Enter presses as the dialog opens.
  StartInFirstField(this, [this] { return FComPortFound ? OKButton : CancelButton; });
}

void TVomMikrorechnerForm::showEvent(QShowEvent* event) {
  TSerialCommunicationForm::showEvent(event);
  FormShow();
}

void TVomMikrorechnerForm::FormShow() {
  StatusmeldungLabel->setText(
      "Zum Start der Übertragung bitte die serielle Schnittstelle wählen und auf OK klicken.");
  PrepareButtons("vom Praktikumsrechner zum Emulator übertragen.");
}

void TVomMikrorechnerForm::OKButtonClick() {
  if (ConfirmTransferStart() != SystemDialogs::TResult::Ok) return;
  SetTransferring(true);
  const bool received = ReceiveHexData(GetChosenPort());
  SetTransferring(false);
  if (received)
    ShowTransferSuccess();
  else
    ShowReceiveFailure();
  accept();
}

bool TVomMikrorechnerForm::ReceiveHexData(int index) {
  FHexLines.clear();
  std::string text;
  bool result = false;
  if (OpenComPort(index)) {
    // The machine waits while the transfer serves the event queue.
    SystemDialogs::TPauseGuard pause;
    const std::int64_t start = FClock.Seconds();
    bool dataArrived = false;
    bool fault = false;
    FReceiving = true;
    while (FReceiving) {
      QCoreApplication::processEvents();
      FClock.Sleep(1000);
      const long waiting = std::max(FComHandle.BytesWaiting(), 0L);
      if (waiting > 0) {
        char buffer[2048];
        const long n =
            FComHandle.Read(buffer, std::min<std::size_t>(std::size_t(waiting), sizeof buffer));
        if (n < 0) break;
        if (text.size() + std::size_t(n) > MaxReceivedText) {
          fault = true;
          break;
        }
        text.append(buffer, std::size_t(n));
        dataArrived = true;
        StatusmeldungLabel->setText("Empfange Daten...");
      } else if (dataArrived) {
        break;
      } else {
        const std::int64_t elapsed = FClock.Seconds() - start;
        StatusmeldungLabel->setText("Bitte aktivieren Sie innerhalb der nächsten " +
                                    QString::number(10 - elapsed) +
                                    " Sekunden die Sendetaste S des Praktikumsrechners.");
        if (elapsed >= 10) break;
      }
      QCoreApplication::processEvents();
    }
    FReceiving = false;
    if (!fault) {
      // A NUL is no part of Intel-hex text. Before the end record it is a line fault; after
      // it, a board's padding or line noise that loses nothing. So the text ends at the
      // first NUL, and must hold its end record by then.
      FHexLines = SplitLines(text.substr(0, text.find('\0')));
      result = ReadIntelHex(FHexLines, *FDecoder);
    }
    FComHandle.Close();
  }
  FHexLines.clear();
  return result;
}

void TVomMikrorechnerForm::ShowReceiveFailure() {
  SystemDialogs::Message(this, {"Empfangen der Daten fehlgeschlagen", TransferFailureText(false)});
}
