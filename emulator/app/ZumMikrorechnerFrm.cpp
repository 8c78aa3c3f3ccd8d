#include "ZumMikrorechnerFrm.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "DialogCommon.h"
#include "DialogParts.h"
#include "IntelHex.h"
#include "LabComputer.h"
#include "MaskEdit.h"
#include "SpeichernUnterFrm.h"

namespace {
// The lab computer's ROM and I/O begin here; they are never sent.
constexpr std::uint16_t FirstUnsentAddress = TLabComputer::Area(TLabComputer::Rom).Base;
}  // namespace

TZumMikrorechnerForm::TZumMikrorechnerForm(QWidget* parent, TAddressDecoder* decoder,
                                           const TSerialPortMap& portMap)
    : TSerialCommunicationForm(parent, decoder, portMap) {
  setObjectName("ZumMikrorechnerForm");
  setWindowTitle("serielle Übertragung zum Mikrorechner");
  auto* layout = new QVBoxLayout(this);
  CreatePortPanel(layout, "Emulator -> Microrechner");

  AnweisungLabel = new QLabel(
      "Bitte geben Sie die Start- und Endadresse des zum Mikrorechner zu übertragenden "
      "Arbeitsspeicherbereichs als vierstellige Hex-Zahlen ein:",
      this);
  AnweisungLabel->setObjectName("AnweisungLabel");
  AnweisungLabel->setWordWrap(true);
  layout->addWidget(AnweisungLabel);
  StartadresseMaskEdit = MakeAddressEdit(
      this, "StartadresseMaskEdit", "0400",
      "Adresse (z.B. 0400), ab der der Arbeitsspeicherinhalt übertragen werden soll");
  EndadresseMaskEdit = MakeAddressEdit(
      this, "EndadresseMaskEdit", "04FF",
      "letztes zu übertragendes Byte des gewünschten Arbeitsspeicherbereichs (z.B. 04FF)");
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel("Startadresse", this), 0, 0);
  fields->addWidget(new QLabel("Endadresse (inklusive)", this), 0, 1);
  fields->addWidget(StartadresseMaskEdit, 1, 0);
  fields->addWidget(EndadresseMaskEdit, 1, 1);
  layout->addLayout(fields);
  CreateButtons(layout);
  resize(420, sizeHint().height());

  SetPortButtons();
  connect(OKButton, &QPushButton::clicked, this, &TZumMikrorechnerForm::OKButtonClick);
  StartInFirstField(this, StartadresseMaskEdit);
}

void TZumMikrorechnerForm::showEvent(QShowEvent* event) {
  TSerialCommunicationForm::showEvent(event);
  FormShow();
}

void TZumMikrorechnerForm::FormShow() { PrepareButtons("zum Praktikumsrechner übertragen."); }

void TZumMikrorechnerForm::OKButtonClick() {
  const QString startText = StartadresseMaskEdit->text();
  const QString endText = EndadresseMaskEdit->text();
  const std::optional<TAddressRange> range = ParseAddressRange(startText, endText);
  if (!range) {
    SystemDialogs::Message(
        this, {"Fehlerhafte Eingabewerte!", AddressRangeErrorText(startText, endText)});
    return;
  }
  if (ConfirmTransferStart() != SystemDialogs::TResult::Ok) return;
  SetTransferring(true);
  const bool sent = SendHexData(range->First, range->Last, GetChosenPort());
  SetTransferring(false);
  if (!sent) {
    ShowSendFailure();
    return;
  }
  ShowTransferSuccess();
  accept();
}

bool TZumMikrorechnerForm::SendHexData(std::uint16_t first, std::uint16_t last, int index) {
  first = std::min<std::uint16_t>(first, FirstUnsentAddress - 1);
  last = std::min<std::uint16_t>(last, FirstUnsentAddress - 1);
  FHexLines = WriteIntelHex(*FDecoder, first, last);
  std::string text;
  for (const std::string& line : FHexLines) text += line + "\r\n";
  bool result = false;
  if (OpenComPort(index)) {
    SystemDialogs::TPauseGuard pause;
    // Success only when every byte has left the port, not when it sits in a buffer.
    result = FComHandle.Write(text.data(), text.size(), WriteTimeoutMs) && FComHandle.Drain();
    FComHandle.Close();
  }
  FHexLines.clear();
  return result;
}

void TZumMikrorechnerForm::ShowSendFailure() {
  SystemDialogs::Message(this, {"Senden der Daten fehlgeschlagen", TransferFailureText(true)});
}
