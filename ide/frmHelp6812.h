#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

namespace Norbex {

// "6811/6812 Instructions": the instruction set at a glance, kept for the whole run.
class THelp6812 : public QDialog {
  Q_OBJECT
 public:
  explicit THelp6812(QWidget* owner = nullptr);

  QPlainTextEdit* Memo1;
  QCheckBox* cbStayOnTop;
  QPushButton* BtnHide;

  void BtnHideClick();
  void cbStayOnTopClick();

  // The list's lines: two heading lines, an empty one, then one line per instruction.
  static QStringList InstructionLines();
};

}  // namespace Norbex
