#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>

class QLineEdit;
class QPushButton;

// Asks for the name (or IP address) and port of the server with the lab computer.
class TServerAdresseForm : public QDialog {
  Q_OBJECT
 public:
  explicit TServerAdresseForm(QWidget* parent = nullptr);
  void SetAddress(const QString& host, std::uint16_t port);
  QString GetServerName() const;
  // As typed; the caller checks it.
  QString GetPortText() const;

 private:
  QLineEdit* ServerNameEdit;
  QLineEdit* PortNumberEdit;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};
