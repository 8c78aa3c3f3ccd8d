#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// Asks for the width of the remote lab computer's reset pulse.
class TResetPulsBreiteForm : public QDialog {
  Q_OBJECT
 public:
  explicit TResetPulsBreiteForm(QWidget* parent = nullptr);
  void SetPulseWidth(unsigned milliseconds);
  // As typed; the caller checks it.
  QString GetPulseWidthText() const;

 private:
  QLineEdit* PulsBreiteEdit;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};
