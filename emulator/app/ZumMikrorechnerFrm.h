#pragma once
#include "SerialCommunicationFrm.h"

class TMaskEdit;

// Sends a memory range as Intel-hex text to the lab computer, which takes it with its
// Load key.
class TZumMikrorechnerForm : public TSerialCommunicationForm {
  Q_OBJECT
 public:
  // Longest wait for room in the port's output before the send counts as failed.
  static constexpr int WriteTimeoutMs = 5000;

  TZumMikrorechnerForm(QWidget* parent, TAddressDecoder* decoder, const TSerialPortMap& portMap);

  void FormShow();
  // Closes the dialog after a successful send only.
  void OKButtonClick();
  // Nothing above $DFFF is sent; success once the whole text has left the port.
  bool SendHexData(std::uint16_t first, std::uint16_t last, int index);
  void ShowSendFailure();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* AnweisungLabel;
  TMaskEdit* StartadresseMaskEdit;
  TMaskEdit* EndadresseMaskEdit;
};
