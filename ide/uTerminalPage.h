#pragma once
#include <QObject>

#include "AfComPort.h"

class QAction;
class QMenu;
class QTabWidget;
class QWidget;
class TAfDataDispatcher;
class TAfDataTerminal;

namespace Norbex {

class TIdeSettings;

// The main window's "Terminal" page: the serial port, the dispatcher and the terminal view;
// sending an S-record file, and the terminal's popup (clear, copy all, paste, logging to a
// file).
class TTerminalPage : public QObject {
  Q_OBJECT
 public:
  // Adds the page to `pages`; `window` owns it and shows its messages.
  TTerminalPage(QWidget& window, QTabWidget& pages, TIdeSettings& settings);

  // The Download command once its questions are answered: the S-record file named like
  // `currentFile` is proposed and sent in the background.
  void Download(const QString& currentFile);
  // From the moment a file was handed to the dispatcher until it has all gone out.
  bool Downloading() const { return FDownloading; }
  void AfDataDispatcher1WriteStreamDone();
  void TerminalClearPopItemClick();
  void TerminalCopyPopItemClick();
  void TerminalPastePopItemClick();
  void TerminalLogOnPopItemClick();
  void TerminalLogOffPopItemClick();
  void TerminalPopupPopup();

  // The port as the main window, the options dialog and the board tools use it.
  int ComNumber() const;
  // A new number reopens a port that is open.
  void SetComNumber(int number);
  // Where the numbers lead; the map must outlive the page.
  void SetPortMap(const TSerialPortMap& map);
  const TComPortSettings& ComSettings() const;
  // Applied to the port at once.
  void SetComSettings(const TComPortSettings& settings);
  // [COM PORT]'s number and line settings, applied to the port.
  void ApplyComPortSettings();
  // The one-line summary of the port's settings.
  QString ComSettingsText() const;
  // True when the port is open afterwards; an open port stays open. `why` gets the reason of a
  // failure.
  bool OpenComPort(QString* why = nullptr);
  void CloseComPort();
  bool ComPortIsOpen() const;
  // The view and its tab: shown, enabled and cleared, or hidden and disabled.
  void ShowTerminal(bool on);
  // The start's order: view and tab first, then the port, and the view is cleared only once
  // the port is open.
  bool Start(QString* why);

 private:
  QWidget& FWindow;
  TIdeSettings& FSettings;
  QTabWidget& FPages;
  bool FDownloading = false;
  QWidget* tsTerminal;
  TAfComPort* AfComPort1;
  TAfDataDispatcher* AfDataDispatcher1;
  TAfDataTerminal* AfDataTerminal1;
  QMenu* TerminalPopup;
  QAction* TerminalClearPopItem;
  QAction* TerminalCopyPopItem;
  QAction* TerminalPastePopItem;
  QAction* TerminalLogOnPopItem;
  QAction* TerminalLogOffPopItem;
};

}  // namespace Norbex
