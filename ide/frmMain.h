#pragma once
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <array>
#include <memory>

#include "IniFile.h"
#include "ProcessRunner.h"
#include "uEditAppIntfs.h"

class TAfComPort;
class TAfDataDispatcher;
class TAfDataTerminal;

namespace Norbex {

class TCommandsDataModule;
class TTerminalPage;

// The ini keys of one processor family.
struct TFamilyKeys {
  const char* Family;
  const char* AssemblerKey;
  const char* HelpKey;
  const char* TemplateKey;
  const char* BatchKey;
  const char* DefaultTemplate;
};
// None for a family value other than "6809", "68hc11" and "68hc12" (compared exactly).
const TFamilyKeys* FamilyKeysOf(const QString& family);

// The assembler's start: its program and the argument list made from the family's template.
struct TAssemblerCommand {
  QString Program;
  QStringList Arguments;
};
// The template is split into arguments at blanks (double quotes group), then "%" becomes the
// source name and "@" the name without extension, in one pass: an "@" or blank inside the
// inserted name stays as it is and the name stays one argument.
TAssemblerCommand BuildAssemblerCommand(const QString& assemblerPath, const QString& commandTemplate,
                                        const QString& sourceName);

// The main window of Norbex.
class TMainForm : public QMainWindow {
  Q_OBJECT
 public:
  // `arguments` are the program's arguments without its own name; the ini file is `iniPath`.
  TMainForm(const QStringList& arguments, const QString& iniPath, QWidget* parent = nullptr);
  ~TMainForm() override;

  // Result codes of RunCaptured besides the system's error numbers.
  static constexpr unsigned kTempFileForStdout = 0x20000001;
  static constexpr unsigned kTempFileForStderr = 0x20000002;

  std::shared_ptr<IEditor> GetEditor();
  void OpenSourceFile(const QString& fileName);
  void UpdateCaption();
  void SetCurrentFile(const QString& fileName);
  void ApplyComPortSettings();
  bool WytecPortConflict() const;
  // Runs the assembler with its output captured into `lines`; 0 when it ran (see `result`).
  unsigned RunCaptured(const TAssemblerCommand& command, const QString& workingFolder, QStringList& lines,
                       TProcessResult& result);
  // The idle-time update of every action and the status bar.
  void UpdateActions();
  int PageControlHeight() const;

  void actFileNewExecute();
  void actFileOpenExecute();
  void actAssembleExecute();
  // The Assemble command; true when the assembler ran and answered 0.
  bool Assemble();
  void actHelpAssemExecute();
  void actHelpMainExecute();
  void actHelp6812Execute();
  void actHelpAboutExecute();
  void OnOpenMRUFile(int index);
  void mRecentFilesPopup();
  void ClearPopItemClick();
  void CopyPopItemClick();

  std::shared_ptr<IEditor> FEditor;
  bool FAssembling = false;
  bool FDownloading = false;
  bool FFirstRun = false;
  std::array<QAction*, 5> FMRUItems{};
  QString FSelectedFamily;
  QString FAssemblerPath;
  QString FHelpPath;
  QString FCurrentFile;
  QString FExeFolder;
  QString FLastFolder;
  QString FWytecDebuggerPath;
  QString FWytecProgrammerPath;
  QString FWytecBoard;
  QString FWytecMPU;
  QString FWytecComPort;
  std::unique_ptr<TIniFile> FIniFile;
  bool FTerminalEnabled = false;
  bool FWytecEnabled = false;
  QString FBaudRate;
  int FDatabits = 8;
  QString FStopbits;
  QString FParity;
  QString FFlowControl;

  QToolBar* ToolBar1;
  QWidget* EditorHost;
  QSplitter* Splitter1;
  QTabWidget* PageControl1;
  QWidget* tsMessages;
  QPlainTextEdit* RichEdit1;
  QWidget* tsTerminal;
  TAfDataTerminal* AfDataTerminal1;
  std::array<QLabel*, 4> StatusPanels{};
  TAfComPort* AfComPort1;
  TAfDataDispatcher* AfDataDispatcher1;
  TTerminalPage* FTerminalPage;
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
  QAction* actDownload;
  QAction* actHelpAssem;
  QAction* actHelpAbout;
  QAction* actWytecTools;
  QAction* actHelpMain;
  QAction* DownloadSeparator1;
  QAction* WytecSeparator1;
  QAction* tbDownload;
  QAction* tbWytecSeparator;
  QAction* tbWytec;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void FormCreate(const QStringList& arguments, const QString& iniPath);
  void LoadSettings();
  void SaveSettings();
  void WriteFirstRunDefaults();
  void OpenTerminalPort();
  // [Ports] COM1..COM9: the device each COM number stands for.
  void ReadPortMap();
  void actUpdateStatusBarPanelsUpdate();
  void AddMessage(const QString& line);
  bool SaveBeforeAssembling();
  // Opens a help document through the desktop, or tells what is missing.
  bool OpenHelpDocument(const QString& path, const QString& missingText);
  QAction* NewAction(const QString& caption, const QString& category, const QKeySequence& shortcut);

  TCommandsDataModule* FCommands = nullptr;
  QTimer* FIdleTimer;
  int FPageControlHeight = 137;
  QRect FRestoredGeometry;  // the window's place while neither maximized nor minimized
  bool FPlaced = false;
  bool FCenterOnShow = true;
};

// The program's main window, while it exists.
extern TMainForm* MainForm;
// The IDE's own help file, set at program start.
extern QString HelpFile;

}  // namespace Norbex
