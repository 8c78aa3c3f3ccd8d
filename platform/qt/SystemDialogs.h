#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The one road to message boxes and file dialogs, so tests can answer them and the
// emulated machine can pause while one is open.
namespace SystemDialogs {

enum class TButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class TIcon { None, Information, Warning, Error, Question };
enum class TResult { Ok, Cancel, Yes, No };

struct TMessage {
  QString Caption;
  QString Text;
  TButtons Buttons = TButtons::Ok;
  TIcon Icon = TIcon::None;
};

struct TFileRequest {
  bool Save = false;
  QString Caption;
  QString Directory;       // start folder, or a file name to preselect
  QString Filter;          // Qt filter string, ";;"-separated
  QString SelectedFilter;  // in: preselected; out: the one chosen
  bool ConfirmOverwrite = true;
  QString DefaultSuffix;  // appended when the chosen name has none
};

TResult Message(QWidget* parent, const TMessage& message);
// An empty result means the user cancelled. A chosen file becomes the request's Directory, so
// a dialog kept between uses starts where it was left, with the last name.
QString ChooseFile(QWidget* parent, TFileRequest& request);

// While set, the handlers answer instead of a real dialog.
using TMessageAnswer = std::function<TResult(const TMessage&)>;
using TFileAnswer = std::function<QString(TFileRequest&)>;
void SetMessageAnswer(TMessageAnswer answer);
void SetFileAnswer(TFileAnswer answer);

// True while a message box or file dialog of the system is open, or a guard is held.
bool IsOpen();

// Pauses what waits for system dialogs (the emulated machine) as an open one does, e.g.
// during a serial transfer that serves the event queue itself.
class TPauseGuard {
 public:
  TPauseGuard();
  ~TPauseGuard();
  TPauseGuard(const TPauseGuard&) = delete;
  TPauseGuard& operator=(const TPauseGuard&) = delete;
};

}  // namespace SystemDialogs
