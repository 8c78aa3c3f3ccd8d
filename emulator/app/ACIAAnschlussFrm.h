#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;

// Chooses the PC serial port (COM1 to COM4) the emulated ACIA mirrors its lines onto.
class TACIAAnschlussForm : public QDialog {
  Q_OBJECT
 public:
  explicit TACIAAnschlussForm(QWidget* parent = nullptr);

  // 0 = not connected, 1 to 4 = COM1 to COM4.
  void Prefill(int connectedPort);
  int GetChosenPort() const;

 private:
  QRadioButton* ACIAIsConnectedRadioButton;
  QComboBox* ACIAComPortComboBox;
  QRadioButton* ACIANoConnectRadioButton;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  void ACIAIsConnectedRadioButtonClick();
  void ACIANoConnectRadioButtonClick();
};
