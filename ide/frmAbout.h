#pragma once
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

namespace Norbex {

// The program's icon, drawn at `size` pixels square.
QPixmap ProgramIconPixmap(int size);

// "About": the product name, version and credits.
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* owner);

  QFrame* Panel1;
  QLabel* ProgramIcon;
  QLabel* Version;
  QPlainTextEdit* Memo1;
  QPushButton* OKButton;

 private:
  void FormCreate();
};

}  // namespace Norbex
