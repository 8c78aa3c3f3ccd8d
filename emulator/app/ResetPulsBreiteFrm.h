#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the width of the remote lab computer's reset pulse.
class TResetPulsBreiteForm : public QDialog {
  Q_OBJECT
 public:
  explicit TResetPulsBreiteForm(QWidget* parent = nullptr);
  QLineEdit* PulsBreiteEdit;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};
