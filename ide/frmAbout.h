#pragma once
#include <QDialog>
#include <QPixmap>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Norbex {

// The program's icon, drawn at `size` pixels square.
QPixmap ProgramIconPixmap(int size);

// "About": the product name, version and credits.
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* owner);

 private:
  void FormCreate();

  QFrame* Panel1;
  QLabel* ProgramIcon;
  QLabel* Version;
  QPlainTextEdit* Memo1;
  QPushButton* OKButton;
};

}  // namespace Norbex
