#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the name (or IP address) and port of the server with the lab computer.
class TServerAdresseForm : public QDialog {
  Q_OBJECT
 public:
  explicit TServerAdresseForm(QWidget* parent = nullptr);
  QLineEdit* ServerNameEdit;
  QLineEdit* PortNumberEdit;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};
