#pragma once
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace Norbex {

// "6811/6812 Instructions": the instruction set at a glance, kept for the whole run.
class THelp6812 : public QDialog {
  Q_OBJECT
 public:
  explicit THelp6812(QWidget* owner = nullptr);

  // The list's lines: two heading lines, an empty one, then one line per instruction.
  static QStringList InstructionLines();

 private:
  void BtnHideClick();
  void cbStayOnTopClick();

  QPlainTextEdit* Memo1;
  QCheckBox* cbStayOnTop;
  QPushButton* BtnHide;
};

}  // namespace Norbex
