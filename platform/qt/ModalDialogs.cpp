#include "ModalDialogs.h"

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
  return dialog.exec();
}

void SetAnswer(TAnswer answer) { Answer() = std::move(answer); }

}  // namespace ModalDialogs
