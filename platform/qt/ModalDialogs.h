#pragma once
#include <functional>

class QDialog;

// The program's own dialogs, shown modally. The machine keeps running behind them; tests
// answer them instead of blocking.
namespace ModalDialogs {

// QDialog::Accepted or QDialog::Rejected.
int Execute(QDialog& dialog);

// While set, the answer fills the dialog and returns the result instead of showing it.
using TAnswer = std::function<int(QDialog&)>;
void SetAnswer(TAnswer answer);

}  // namespace ModalDialogs
