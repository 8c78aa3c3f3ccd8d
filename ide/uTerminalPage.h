#pragma once
#include <QObject>

class QAction;
class QMenu;

namespace Norbex {

class TMainForm;

// The commands of the main window's "Terminal" page: Download of an S-record file, and the
// terminal's popup (clear, copy all, paste, logging to a file).
class TTerminalPage : public QObject {
  Q_OBJECT
 public:
  explicit TTerminalPage(TMainForm& form);

  void actDownloadExecute();
  // The Download action, its menu separator and its tool button, from the main window's state.
  void actDownloadUpdate();
  void AfDataDispatcher1WriteStreamDone();
  void TerminalClearPopItemClick();
  void TerminalCopyPopItemClick();
  void TerminalPastePopItemClick();
  void TerminalLogOnPopItemClick();
  void TerminalLogOffPopItemClick();
  void TerminalPopupPopup();

  QMenu* TerminalPopup;
  QAction* TerminalClearPopItem;
  QAction* TerminalCopyPopItem;
  QAction* TerminalPastePopItem;
  QAction* TerminalLogOnPopItem;
  QAction* TerminalLogOffPopItem;

 private:
  // The save and assemble questions; false when the download must not go on.
  bool SaveAndAssemble();

  TMainForm& FForm;
};

}  // namespace Norbex
