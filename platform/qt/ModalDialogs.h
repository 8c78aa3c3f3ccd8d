#pragma once
#include <QPointer>
#include <QWidget>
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

// Once a modal window has gone, a window manager may leave no window active, and the keyboard
// goes nowhere: the window that was active when this was made asks to be active again when it
// goes, unless a shown window is.
class TActiveWindowBack {
 public:
  TActiveWindowBack();
  ~TActiveWindowBack();
  TActiveWindowBack(const TActiveWindowBack&) = delete;
  TActiveWindowBack& operator=(const TActiveWindowBack&) = delete;

 private:
  QPointer<QWidget> FWindow;
};

}  // namespace ModalDialogs
