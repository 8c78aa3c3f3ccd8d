#pragma once
#include <QDialog>

class QPushButton;

// The about box.
class TInfoForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInfoForm(QWidget* parent = nullptr);

 private:
  QPushButton* OKButton;
};
