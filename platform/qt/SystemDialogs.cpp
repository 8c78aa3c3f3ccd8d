#include "SystemDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

#include "ModalDialogs.h"

namespace SystemDialogs {
namespace {
TMessageAnswer& MessageAnswer() {
  static TMessageAnswer answer;
  return answer;
}
TFileAnswer& FileAnswer() {
  static TFileAnswer answer;
  return answer;
}
int openCount = 0;

QMessageBox::Icon ToQt(TIcon icon) {
  switch (icon) {
    case TIcon::Information: return QMessageBox::Information;
    case TIcon::Warning: return QMessageBox::Warning;
    case TIcon::Error: return QMessageBox::Critical;
    case TIcon::Question: return QMessageBox::Question;
    case TIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// A dialog for a window that is not shown yet (a question at start-up) is centred on the
// screen rather than on the place the hidden window happens to have.
QWidget* OwnerShown(QWidget* parent) {
  return parent && parent->window()->isVisible() ? parent : nullptr;
}

QMessageBox::StandardButtons ToQt(TButtons buttons) {
  switch (buttons) {
    case TButtons::Ok: return QMessageBox::Ok;
    case TButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case TButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case TButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}
}  // namespace

TResult Message(QWidget* parent, const TMessage& message) {
  TPauseGuard open;
  if (MessageAnswer()) return MessageAnswer()(message);
  ModalDialogs::TActiveWindowBack active;
  QMessageBox box(ToQt(message.Icon), message.Caption, message.Text, ToQt(message.Buttons),
                  OwnerShown(parent));
  switch (box.exec()) {
    case QMessageBox::Ok: return TResult::Ok;
    case QMessageBox::Yes: return TResult::Yes;
    case QMessageBox::No: return TResult::No;
    default: break;
  }
  // Closing the box with Escape or the title bar means the safe answer.
  return message.Buttons == TButtons::Ok      ? TResult::Ok
         : message.Buttons == TButtons::YesNo ? TResult::No
                                              : TResult::Cancel;
}

QString ChooseFile(QWidget* parent, TFileRequest& request) {
  TPauseGuard open;
  QString chosen;
  if (FileAnswer()) {
    chosen = FileAnswer()(request);
  } else {
    ModalDialogs::TActiveWindowBack active;
    QFileDialog dialog(OwnerShown(parent), request.Caption, request.Directory, request.Filter);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.ConfirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.DefaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.DefaultSuffix);
    if (!request.SelectedFilter.isEmpty()) dialog.selectNameFilter(request.SelectedFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    request.SelectedFilter = dialog.selectedNameFilter();
    chosen = dialog.selectedFiles().first();
  }
  if (!chosen.isEmpty()) request.Directory = chosen;
  return chosen;
}

void SetMessageAnswer(TMessageAnswer answer) { MessageAnswer() = std::move(answer); }
void SetFileAnswer(TFileAnswer answer) { FileAnswer() = std::move(answer); }
bool IsOpen() { return openCount > 0; }
TPauseGuard::TPauseGuard() { ++openCount; }
TPauseGuard::~TPauseGuard() { --openCount; }

}  // namespace SystemDialogs
