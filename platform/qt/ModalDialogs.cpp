#include "ModalDialogs.h"

#include <QApplication>
#include <QDialog>

namespace ModalDialogs {
namespace {
TAnswer& Answer() {
  static TAnswer answer;
  return answer;
}
}  // namespace

int Execute(QDialog& dialog) {
  if (Answer()) return Answer()(dialog);
  TActiveWindowBack active;
  return dialog.exec();
}

void SetAnswer(TAnswer answer) { Answer() = std::move(answer); }

TActiveWindowBack::TActiveWindowBack() : FWindow(QApplication::activeWindow()) {}

TActiveWindowBack::~TActiveWindowBack() {
  const QWidget* now = QApplication::activeWindow();
  if (FWindow && FWindow->isVisible() && !(now && now->isVisible())) FWindow->activateWindow();
}

}  // namespace ModalDialogs
