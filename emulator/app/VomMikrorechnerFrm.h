#pragma once
#include "SerialCommunicationFrm.h"

// Receives the Intel-hex text the lab computer sends with its Save key and loads it.
class TVomMikrorechnerForm : public TSerialCommunicationForm {
  Q_OBJECT
 public:
  // The most text one transfer takes: far more than 64 KB of records.
  static constexpr std::size_t MaxReceivedText = 512 * 1024;

  TVomMikrorechnerForm(QWidget* parent, TAddressDecoder* decoder, const TSerialPortMap& portMap);

  void FormShow();
  // Closes the dialog unless the start box was cancelled.
  void OKButtonClick();
  // Memory is written only when the whole text has arrived and is valid.
  bool ReceiveHexData(int index);
  void ShowReceiveFailure();
  bool IsReceiving() const { return FReceiving; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* StatusmeldungLabel;
  bool FReceiving = false;
};
