#pragma once
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <array>
#include <memory>

#include "SerialPortMap.h"
#include "uAssemblerRun.h"
#include "uEditAppIntfs.h"
#include "uIdeSettings.h"

namespace Norbex {

class TCommandsDataModule;
class TTerminalPage;
class TfrmWytec;
class THelp6812;

// The main window of Norbex.
class TMainForm : public QMainWindow, public IMainWindow, private IAssemblerOutput {
  Q_OBJECT
 public:
  // `arguments` are the program's arguments without its own name; the ini file is `iniPath`.
  TMainForm(const QStringList& arguments, const QString& iniPath, QWidget* parent = nullptr);
  ~TMainForm() override;

  std::shared_ptr<IEditor> GetEditor();
  void OpenSourceFile(const QString& fileName);
  void UpdateCaption();
  void SetCurrentFile(const QString& fileName) override;
  // The idle-time update of every action and the status bar.
  void UpdateActions();
  int PageControlHeight() const;

  void actFileNewExecute();
  void actFileOpenExecute();
  void actAssembleExecute();
  void actDownloadExecute();
  // The Assemble command; true when the assembler ran and answered 0.
  bool Assemble();
  void actHelpAssemExecute();
  void actHelpMainExecute();
  void actHelp6812Execute();
  void actHelpAboutExecute();
  void actViewOptionsExecute();
  void actWytecToolsExecute();
  void OnOpenMRUFile(int index);
  void mRecentFilesPopup();
  void ClearPopItemClick();
  void CopyPopItemClick();

  const QString& CurrentFile() const { return FCurrentFile; }
  const QString& LastFolder() const { return FLastFolder; }
  bool Assembling() const { return FAssembling; }
  // The Recent Files menu's items, 0 to 4.
  QAction* MRUItem(int index) const { return FMRUItems.at(index); }
  TIdeSettings& Settings() const { return *FSettings; }

  TTerminalPage& TerminalPage() const { return *FTerminalPage; }
  TCommandsDataModule* Commands() const override { return FCommands; }
  // The IDE's own help file.
  const QString& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const QString& fileName) { FHelpFile = fileName; }
  // The program's instruction window, which the program makes after this window.
  void SetHelp6812(THelp6812* window);

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  // Each part's name, as the form description gives it.
  void NameParts();
  // The Download command, its menu separator and its tool button, from this window's state.
  void actDownloadUpdate();
  void FormCreate(const QStringList& arguments);
  void LoadSettings();
  void SaveSettings();
  void OpenTerminalPort();
  // Saves that were stopped while they overwrote a file, once each.
  void TellInterruptedSaves();
  // [Ports] COM1..COM9: the device each COM number stands for.
  void ReadPortMap();
  void actUpdateStatusBarPanelsUpdate();
  void AddMessage(const QString& line) override;
  void ShowError(const QString& text) override;
  bool SaveBeforeAssembling();
  // Opens a help document through the desktop, or tells what is missing.
  bool OpenHelpDocument(const QString& path, const QString& missingText);
  QAction* NewAction(const QString& caption, const QString& category, const QKeySequence& shortcut);

  QToolBar* ToolBar1;
  QWidget* EditorHost;
  QSplitter* Splitter1;
  QTabWidget* PageControl1;
  QWidget* tsMessages;
  QPlainTextEdit* RichEdit1;
  std::array<QLabel*, 4> StatusPanels{};
  QMenu* mFile;
  QMenu* mRecentFiles;
  QMenu* PopupMenu;
  QAction* ClearPopItem;
  QAction* CopyPopItem;

  QAction* actFileNew;
  QAction* actFileOpen;
  QAction* actFileExit;
  QAction* actViewOptions;
  QAction* actAssemble;
  QAction* actHelp6812;
  QAction* actDownload;  // also the tool button tbDownload
  QAction* actHelpAssem;
  QAction* actHelpAbout;
  QAction* actWytecTools;  // also the tool button tbWytec
  QAction* actHelpMain;
  QAction* DownloadSeparator1;
  QAction* WytecSeparator1;
  QAction* tbWytecSeparator;
  TfrmWytec* frmWytec;

  std::unique_ptr<TIdeSettings> FSettings;
  // The [COM PORT] paths; the terminal's port takes it.
  TSerialPortMap FPortMap;
  std::shared_ptr<IEditor> FEditor;
  bool FAssembling = false;
  std::array<QAction*, 5> FMRUItems{};
  QString FAssemblerPath;
  QString FHelpPath;
  QString FCurrentFile;
  QString FLastFolder;

  TTerminalPage* FTerminalPage = nullptr;
  TCommandsDataModule* FCommands = nullptr;
  QTimer* FIdleTimer;
  int FPageControlHeight = 137;
  QRect FRestoredGeometry;  // the window's place while neither maximized nor minimized
  bool FPlaced = false;
  bool FCenterOnShow = true;
  QString FHelpFile;
  QPointer<THelp6812> FHelp6812;
};

}  // namespace Norbex
