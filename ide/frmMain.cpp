#include "frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "AfComPort.h"
#include "AfDataDispatcher.h"
#include "AfDataTerminal.h"
#include "Assertion.h"
#include "DesktopDocuments.h"
#include "ErrorHandler.h"
#include "FileFilter.h"
#include "ModalDialogs.h"
#include "SerialPortMap.h"
#include "SystemDialogs.h"
#include "ToolBarImages.h"
#include "Wytecu.h"
#include "dmCommands.h"
#include "frmAbout.h"
#include "frmEditor.h"
#include "frmHelp6812.h"
#include "frmOptions.h"
#include "uIniSections.h"
#include "uMessages.h"
#include "uTerminalPage.h"

namespace Norbex {

namespace {
using SystemDialogs::TButtons;
using SystemDialogs::TIcon;
using SystemDialogs::TResult;

const QString& kMain = IniSection::Main;
const QString& kMRUFiles = IniSection::MRUFiles;
const QString& kAssembler = IniSection::Assembler;
const QString& kWytec = IniSection::Wytec;
const QString& kComPort = IniSection::ComPort;

QString FirstRunPath(const QString& exeFolder, const QString& fileName) {
  return QFileInfo(exeFolder + fileName).isFile() ? exeFolder + fileName : fileName;
}

// A file's folder with one trailing "/" (the root folder stays "/").
QString FolderOf(const QString& file) {
  const QString folder = QFileInfo(file).absolutePath();
  return folder.endsWith('/') ? folder : folder + '/';
}

// The board tools' usual place on Linux.
QString WytecFolder() { return QDir::homePath() + "/re2dar/"; }

// Sets `value` from the entry that spells `text` exactly; another text leaves it as it was.
template <class E>
void Choose(const QString& text, std::initializer_list<std::pair<const char*, E>> names, E& value) {
  for (const auto& [name, choice] : names)
    if (text == QLatin1String(name)) value = choice;
}
}  // namespace

TMainForm::TMainForm(const QStringList& arguments, const QString& iniPath, QWidget* parent)
    : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Norbex"));
  resize(760, 580);

  EditorHost = new QWidget;
  auto* hostLayout = new QVBoxLayout(EditorHost);
  hostLayout->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget;
  tsMessages = new QWidget;
  RichEdit1 = new QPlainTextEdit;
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
  (new QVBoxLayout(tsMessages))->addWidget(RichEdit1);
  tsMessages->layout()->setContentsMargins(0, 0, 0, 0);
  PageControl1->addTab(tsMessages, QStringLiteral("Messages"));
  FTerminalPage = new TTerminalPage(*this, *PageControl1);
  PageControl1->setMinimumHeight(20);
  Splitter1 = new QSplitter(Qt::Vertical);
  Splitter1->setHandleWidth(6);
  Splitter1->addWidget(EditorHost);
  Splitter1->addWidget(PageControl1);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  Splitter1->setCollapsible(0, false);
  Splitter1->setCollapsible(1, false);
  setCentralWidget(Splitter1);

  const int widths[] = {84, 72, 84, 50};
  for (int i = 0; i < 4; ++i) {
    StatusPanels[i] = new QLabel;
    StatusPanels[i]->setFixedWidth(widths[i]);
    if (i < 3) StatusPanels[i]->setAlignment(Qt::AlignCenter);
    StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    statusBar()->addWidget(StatusPanels[i]);
  }

  CreateActions();
  CreateMenus();
  CreateToolBar();

  PopupMenu = new QMenu(this);
  ClearPopItem = PopupMenu->addAction(QStringLiteral("&Clear"));
  PopupMenu->addSeparator();
  CopyPopItem = PopupMenu->addAction(QStringLiteral("Co&py"));

  FIdleTimer = new QTimer(this);
  FIdleTimer->setInterval(100);
  frmWytec = new TfrmWytec(*this);
  // The build puts it beside the program.
  FHelpFile = QCoreApplication::applicationDirPath() + QStringLiteral("/Norbex.html");
  NameParts();

  // Handlers last, so that setting up fires none of them.
  connect(ClearPopItem, &QAction::triggered, this, &TMainForm::ClearPopItemClick);
  connect(CopyPopItem, &QAction::triggered, this, &TMainForm::CopyPopItemClick);
  connect(RichEdit1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu->popup(RichEdit1->mapToGlobal(at)); });
  connect(FIdleTimer, &QTimer::timeout, this, &TMainForm::UpdateActions);
  connect(actDownload, &QAction::triggered, this,
          [this] { Guarded(this, [&] { FTerminalPage->actDownloadExecute(); }); });
  connect(qApp, &QApplication::focusChanged, this, &TMainForm::UpdateActions);

  FormCreate(arguments, iniPath);
  UpdateActions();
  FIdleTimer->start();
}

QAction* TMainForm::NewAction(const QString& caption, const QString& category,
                              const QKeySequence& shortcut) {
  auto* action = new QAction(caption, this);
  action->setProperty("category", category);
  action->setShortcut(shortcut);
  addAction(action);
  return action;
}

void TMainForm::CreateActions() {
  actFileNew = NewAction("&New", "File", {});
  actFileOpen = NewAction("&Open...", "File", {});
  actFileExit = NewAction("E&xit", "File", QKeySequence("Alt+F4"));
  actViewOptions = NewAction("&Options", "View", {});
  actAssemble = NewAction("Assemble", "Build", {});
  actHelp6812 = NewAction("6811/6812 Instructions", "Help", {});
  actDownload = NewAction("Download", "Build", {});
  actHelpAssem = NewAction("Assembler", "Help", {});
  actHelpAbout = NewAction("About", "Help", {});
  actWytecTools = NewAction("Wytec hc11 Tools", "Build", {});
  actHelpMain = NewAction("Norbex Help", "Help", QKeySequence("F1"));

  auto on = [this](QAction* action, void (TMainForm::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded(this, [&] { (this->*handler)(); }); });
  };
  on(actFileNew, &TMainForm::actFileNewExecute);
  on(actFileOpen, &TMainForm::actFileOpenExecute);
  on(actAssemble, &TMainForm::actAssembleExecute);
  on(actHelpAssem, &TMainForm::actHelpAssemExecute);
  on(actHelpMain, &TMainForm::actHelpMainExecute);
  on(actHelp6812, &TMainForm::actHelp6812Execute);
  on(actHelpAbout, &TMainForm::actHelpAboutExecute);
  on(actViewOptions, &TMainForm::actViewOptionsExecute);
  on(actWytecTools, &TMainForm::actWytecToolsExecute);
  connect(actFileExit, &QAction::triggered, this, &QWidget::close);
}

void TMainForm::CreateMenus() {
  FCommands = new TCommandsDataModule(this);
  auto* m = FCommands;
  mFile = menuBar()->addMenu(QStringLiteral("&File"));
  mFile->addActions({actFileNew, actFileOpen});
  mRecentFiles = mFile->addMenu(QStringLiteral("&Recent Files"));
  for (int i = 0; i < 5; ++i) {
    FMRUItems[i] = mRecentFiles->addAction(QStringLiteral("[MRU%1]").arg(i + 1));
    connect(FMRUItems[i], &QAction::triggered, this,
            [this, i] { Guarded(this, [&] { OnOpenMRUFile(i); }); });
  }
  mFile->addSeparator();
  mFile->addActions({m->actFileSave, m->actFileSaveAs});
  mFile->addSeparator();
  mFile->addAction(m->actFilePrint);
  mFile->addSeparator();
  mFile->addAction(actFileExit);
  connect(mFile, &QMenu::aboutToShow, this, [this] {
    UpdateActions();
    mRecentFiles->setEnabled(FCommands->MRUCount() > 0);
  });
  connect(mRecentFiles, &QMenu::aboutToShow, this, &TMainForm::mRecentFilesPopup);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->addActions({m->actEditUndo, m->actEditRedo});
  edit->addSeparator();
  edit->addActions(
      {m->actEditCut, m->actEditCopy, m->actEditPaste, m->actEditDelete, m->actEditSelectAll});
  edit->addSeparator();
  edit->addActions(
      {m->actSearchFind, m->actSearchFindNext, m->actSearchFindPrev, m->actSearchReplace});
  connect(edit, &QMenu::aboutToShow, this, &TMainForm::UpdateActions);

  QMenu* build = menuBar()->addMenu(QStringLiteral("&Build"));
  build->addAction(actAssemble);
  DownloadSeparator1 = build->addSeparator();
  build->addAction(actDownload);
  WytecSeparator1 = build->addSeparator();
  build->addAction(actWytecTools);
  connect(build, &QMenu::aboutToShow, this, &TMainForm::UpdateActions);

  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  view->addAction(actViewOptions);

  QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
  help->addAction(actHelpMain);
  help->addSeparator();
  help->addAction(actHelp6812);
  help->addSeparator();
  help->addAction(actHelpAssem);
  help->addSeparator();
  help->addAction(actHelpAbout);
}

void TMainForm::CreateToolBar() {
  auto* m = FCommands;
  ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  using I = TToolBarImage;
  const std::pair<QAction*, I> images[] = {
      {actFileNew, I::New},        {actFileOpen, I::Open},
      {m->actFileSave, I::Save},   {m->actEditCut, I::Cut},
      {m->actEditCopy, I::Copy},   {m->actEditPaste, I::Paste},
      {m->actSearchFind, I::Find}, {m->actSearchFindNext, I::FindNext},
      {m->actEditUndo, I::Undo},   {m->actEditRedo, I::Redo},
      {actAssemble, I::Assemble},  {actDownload, I::Download},
      {actWytecTools, I::Wytec},
  };
  for (const auto& [action, image] : images) action->setIcon(ToolBarImage(image));
  ToolBar1->addActions({actFileNew, actFileOpen, m->actFileSave});
  ToolBar1->addSeparator();
  ToolBar1->addActions({m->actEditCut, m->actEditCopy, m->actEditPaste});
  ToolBar1->addSeparator();
  ToolBar1->addActions({m->actSearchFind, m->actSearchFindNext});
  ToolBar1->addSeparator();
  ToolBar1->addActions({m->actEditUndo, m->actEditRedo});
  ToolBar1->addSeparator();
  ToolBar1->addAction(actAssemble);
  ToolBar1->addAction(actDownload);
  tbWytecSeparator = ToolBar1->addSeparator();
  ToolBar1->addAction(actWytecTools);
  for (QAction* action : ToolBar1->actions())
    if (QWidget* button = ToolBar1->widgetForAction(action); button && !action->isSeparator())
      button->setMinimumWidth(48);
}

void TMainForm::NameParts() {
  const std::pair<QObject*, const char*> parts[] = {
      {ToolBar1, "ToolBar1"},
      {EditorHost, "EditorHost"},
      {Splitter1, "Splitter1"},
      {PageControl1, "PageControl1"},
      {tsMessages, "tsMessages"},
      {RichEdit1, "RichEdit1"},
      {StatusPanels[0], "StatusPanel0"},
      {StatusPanels[1], "StatusPanel1"},
      {StatusPanels[2], "StatusPanel2"},
      {StatusPanels[3], "StatusPanel3"},
      {mFile, "mFile"},
      {mRecentFiles, "mRecentFiles"},
      {PopupMenu, "PopupMenu"},
      {ClearPopItem, "ClearPopItem"},
      {CopyPopItem, "CopyPopItem"},
      {actFileNew, "actFileNew"},
      {actFileOpen, "actFileOpen"},
      {actFileExit, "actFileExit"},
      {actViewOptions, "actViewOptions"},
      {actAssemble, "actAssemble"},
      {actHelp6812, "actHelp6812"},
      {actDownload, "actDownload"},
      {actHelpAssem, "actHelpAssem"},
      {actHelpAbout, "actHelpAbout"},
      {actWytecTools, "actWytecTools"},
      {actHelpMain, "actHelpMain"},
      {DownloadSeparator1, "DownloadSeparator1"},
      {WytecSeparator1, "WytecSeparator1"},
      {tbWytecSeparator, "tbWytecSeparator"},
      {frmWytec, "frmWytec"},
  };
  for (const auto& [part, name] : parts) part->setObjectName(QLatin1String(name));
}

void TMainForm::FormCreate(const QStringList& arguments, const QString& iniPath) {
  FIniFile = std::make_unique<TIniFile>(iniPath);
  if (!FIniFile->IsReadable()) {
    // Its settings would be lost if the defaults were written over it.
    ShowError("Cannot read the settings file \"" + QDir::toNativeSeparators(iniPath) +
              "\". Norbex starts with its default settings and leaves that file as it is.");
    FIniFile = std::make_unique<TIniFile>(QString());
  }
  ReadPortMap();
  PageControl1->setCurrentWidget(tsMessages);
  FAssembling = false;
  FDownloading = false;
  statusBar()->setVisible(true);
  LoadSettings();
  if (FFirstRun) {
    if (Ask(this, "Your COM port has not been set up. Do you want to do that now?", TIcon::Question,
            TButtons::YesNo) == TResult::Yes) {
      Guarded(this, [&] { actViewOptionsExecute(); });
    } else {
      FTerminalEnabled = false;
      FIniFile->WriteBool(kComPort, "EnableCOMPort", false);
      if (!FWytecEnabled)
        Ask(this, "Your Terminal Window will not function until the COM port is setup",
            TIcon::Information, TButtons::Ok);
    }
    FFirstRun = false;
  }
  OpenTerminalPort();
  // Only the first argument is a file to open.
  Guarded(this, [&] { OpenSourceFile(arguments.isEmpty() ? QString() : arguments.first()); });
}

void TMainForm::OpenTerminalPort() {
  if (!FTerminalEnabled || FTerminalPage->ComNumber() == 0) {
    FTerminalPage->ShowTerminal(false);
    return;
  }
  QString why;
  if (!FTerminalPage->Start(&why)) {
    // The reason on a line of its own: on Linux it is often a missing device or right.
    ShowError("Can not open COM port\r\n" + why);
    FTerminalEnabled = false;
  }
}

void TMainForm::ReadPortMap() {
  for (int n = 1; n <= 9; ++n) {
    const QString name = QStringLiteral("COM%1").arg(n);
    TSerialPortMap::Program().SetPath(name.toStdString(),
                                      FIniFile->ReadString("Ports", name, {}).toStdString());
  }
}

TMainForm::~TMainForm() {
  FIdleTimer->stop();
  // The log's last write may fail, and this window can still say so.
  FTerminalPage->TerminalLogOffPopItemClick();
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  // The editor forms go with this window; they must not ask a second time.
  EditorHost->setProperty(kOwnerDestroying, true);
  Guarded(this, [&] {
    if (const auto factory = EditorSlots().EditorFactory) factory->CloseEvery();
  });
  Guarded(this, [&] { SaveSettings(); });
  delete FCommands;
  FCommands = nullptr;
  FIniFile.reset();
}

void TMainForm::LoadSettings() {
  const int left = FIniFile->ReadInteger(kMain, "Left", 0);
  const int top = FIniFile->ReadInteger(kMain, "Top", 0);
  const int width = FIniFile->ReadInteger(kMain, "Width", 0);
  const int height = FIniFile->ReadInteger(kMain, "Height", 0);
  if (width > 0 && height > 0) {
    setGeometry(left, top, width, height);
    FCenterOnShow = false;
  }
  FRestoredGeometry = geometry();
  FPageControlHeight = std::max(20, FIniFile->ReadInteger(kMain, "PageControlHeight", 120));
  if (FIniFile->ReadInteger(kMain, "Maximized", 0) != 0)
    setWindowState(windowState() | Qt::WindowMaximized);
  FLastFolder = FIniFile->ReadString(kMain, "LastFolder", QString());
  for (int n = 5; n >= 1; --n) {
    const QString file =
        FIniFile->ReadString(kMRUFiles, QStringLiteral("MRUFile%1").arg(n), QString());
    if (!file.isEmpty()) FCommands->AddMRUFile(file);
  }
  FExeFolder = QCoreApplication::applicationDirPath() + '/';
  FSelectedFamily = FIniFile->ReadString(kAssembler, "SelectedFamily", "NONE");
  if (FSelectedFamily != "NONE") {
    FFirstRun = false;
    if (const TFamilyKeys* keys = FamilyKeysOf(FSelectedFamily)) {
      FAssemblerPath = FIniFile->ReadString(kAssembler, keys->AssemblerKey, QString());
      FHelpPath = FIniFile->ReadString(kAssembler, keys->HelpKey, QString());
    }
    FWytecEnabled = FIniFile->ReadBool(kWytec, "Enabled", true);
    FWytecComPort = FIniFile->ReadString(kWytec, "COM Port", "COM 1");
    FWytecDebuggerPath = FIniFile->ReadString(kWytec, "DebuggerPath", QString());
    if (!QFileInfo(FWytecDebuggerPath).isFile()) FWytecEnabled = false;
    FWytecProgrammerPath = FIniFile->ReadString(kWytec, "ProgrammerPath", QString());
    FWytecBoard = FIniFile->ReadString(kWytec, "Board", QString());
    FWytecMPU = FIniFile->ReadString(kWytec, "MPU", QString());
  } else {
    FFirstRun = true;
    WriteFirstRunDefaults();
  }
  if (FWytecEnabled && WytecPortConflict()) {
    Ask(this, "Disabling Terminal Window to allow Wytec tools to work", TIcon::Warning,
        TButtons::Ok);
    FIniFile->WriteBool(kComPort, "EnableCOMPort", false);
  }
  FTerminalEnabled = FIniFile->ReadBool(kComPort, "EnableCOMPort", false);
  if (FTerminalEnabled) ApplyComPortSettings();
}

void TMainForm::WriteFirstRunDefaults() {
  for (const TFamilyKeys& keys : AllFamilies()) {
    FIniFile->WriteString(kAssembler, keys.AssemblerKey,
                          FirstRunPath(FExeFolder, keys.AssemblerFile));
    FIniFile->WriteString(kAssembler, keys.HelpKey, FirstRunPath(FExeFolder, keys.HelpFile));
  }
  const QString debugger = WytecFolder() + "mydebug.sh";
  if (QFileInfo(debugger).isFile()) {
    FWytecEnabled = true;
    FWytecComPort = "COM 1";
    FWytecDebuggerPath = debugger;
    FWytecProgrammerPath = WytecFolder() + "myprgm.sh";
    FWytecBoard = "EVBplus";
    FWytecMPU = "1 = 68HC11A0,A1,A8";
  } else {
    FWytecEnabled = false;
    FWytecComPort.clear();
    FWytecDebuggerPath.clear();
    FWytecProgrammerPath.clear();
    FWytecBoard.clear();
    FWytecMPU.clear();
  }
  FIniFile->WriteBool(kWytec, "Enabled", FWytecEnabled);
  FIniFile->WriteString(kWytec, "COM Port", FWytecComPort);
  FIniFile->WriteString(kWytec, "DebuggerPath", FWytecDebuggerPath);
  FIniFile->WriteString(kWytec, "ProgrammerPath", FWytecProgrammerPath);
  FIniFile->WriteString(kWytec, "Board", FWytecBoard);
  FIniFile->WriteString(kWytec, "MPU", FWytecMPU);
  FLastFolder = FExeFolder;
  FIniFile->WriteString(kMain, "LastFolder", FLastFolder);
  FSelectedFamily = "68hc11";
  FIniFile->WriteString(kAssembler, "SelectedFamily", FSelectedFamily);
}

bool TMainForm::WytecPortConflict() const {
  if (!FIniFile->ReadBool(kComPort, "EnableCOMPort", false)) return false;
  const int number = FIniFile->ReadInteger(kComPort, "COM Number", 0);
  return (FWytecComPort == "COM 1" && number == 1) || (FWytecComPort == "COM 2" && number == 2);
}

void TMainForm::ApplyComPortSettings() {
  using C = TComPortSettings;
  FTerminalPage->SetComNumber(FIniFile->ReadInteger(kComPort, "COM Number", 1));
  FBaudRate = FIniFile->ReadString(kComPort, "Baud Rate", "9600");
  FDatabits = FIniFile->ReadInteger(kComPort, "Databits", 8);
  FStopbits = FIniFile->ReadString(kComPort, "Stopbits", "1");
  FParity = FIniFile->ReadString(kComPort, "Parity", "None");
  FFlowControl = FIniFile->ReadString(kComPort, "FlowControl", "XOnXOff");
  C port = FTerminalPage->ComSettings();
  static const QStringList rates = {"300",   "1200",  "2400",  "4800",  "9600",
                                    "19200", "38400", "57600", "115200"};
  port.BaudRate = rates.contains(FBaudRate) ? FBaudRate.toInt() : 9600;
  if (FDatabits >= 4 && FDatabits <= 8) port.DataBits = FDatabits;
  Choose(FStopbits,
         {{"1", C::TStopBits::One}, {"1.5", C::TStopBits::OneAndHalf}, {"2", C::TStopBits::Two}},
         port.StopBits);
  Choose(FParity.toUpper(),
         {{"NONE", C::TParity::None},
          {"ODD", C::TParity::Odd},
          {"EVEN", C::TParity::Even},
          {"MARK", C::TParity::Mark},
          {"SPACE", C::TParity::Space}},
         port.Parity);
  Choose(FFlowControl.toUpper(),
         {{"NONE", C::TFlowControl::None},
          {"XONXOFF", C::TFlowControl::XOnXOff},
          {"RTSCTS", C::TFlowControl::RtsCts},
          {"DTRDSR", C::TFlowControl::DtrDsr}},
         port.FlowControl);
  // All at once: a setting the line cannot take is refused, naming it, and changes nothing.
  FTerminalPage->SetComSettings(port);
}

TWytecSettings TMainForm::Wytec() const {
  return {FWytecEnabled,        FWytecComPort, FWytecDebuggerPath,
          FWytecProgrammerPath, FWytecBoard,   FWytecMPU};
}

void TMainForm::SetWytec(const TWytecSettings& settings) {
  FWytecEnabled = settings.Enabled;
  FWytecComPort = settings.ComPort;
  FWytecDebuggerPath = settings.DebuggerPath;
  FWytecProgrammerPath = settings.ProgrammerPath;
  FWytecBoard = settings.Board;
  FWytecMPU = settings.MPU;
}

void TMainForm::SaveSettings() {
  const QRect normal = FRestoredGeometry;
  FIniFile->WriteInteger(kMain, "Left", normal.left());
  FIniFile->WriteInteger(kMain, "Top", normal.top());
  FIniFile->WriteInteger(kMain, "Width", normal.width());
  FIniFile->WriteInteger(kMain, "Height", normal.height());
  FIniFile->WriteInteger(kMain, "PageControlHeight", PageControlHeight());
  FIniFile->WriteInteger(kMain, "Maximized", isMaximized() ? 1 : 0);
  FIniFile->WriteString(kMain, "LastFolder", FLastFolder);
  for (int i = 1; i <= 5; ++i) {
    const QString key = QStringLiteral("MRUFile%1").arg(i);
    if (i <= FCommands->MRUCount())
      FIniFile->WriteString(kMRUFiles, key, FCommands->MRUFile(i - 1));
    else
      FIniFile->DeleteKey(kMRUFiles, key);
  }
}

int TMainForm::PageControlHeight() const {
  return FPlaced ? PageControl1->height() : FPageControlHeight;
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FPlaced) return;
  FPlaced = true;
  if (FCenterOnShow && screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen()->availableGeometry().center());
    move(frame.topLeft());
  }
  if (auto* editor = EditorHost->findChild<TEditorForm*>()) editor->setFocus(Qt::OtherFocusReason);
  const int total = Splitter1->height();
  Splitter1->setSizes(
      {std::max(0, total - FPageControlHeight - Splitter1->handleWidth()), FPageControlHeight});
}

void TMainForm::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (windowState() == Qt::WindowNoState) FRestoredGeometry = geometry();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (windowState() == Qt::WindowNoState) FRestoredGeometry = geometry();
}

std::shared_ptr<IEditor> TMainForm::GetEditor() {
  if (!FEditor)
    if (const auto factory = EditorSlots().EditorFactory)
      FEditor = factory->NewEmbedded(EditorHost);
  return FEditor;
}

void TMainForm::OpenSourceFile(const QString& fileName) {
  const QString name = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
  if (!name.isEmpty()) {
    const auto factory = EditorSlots().EditorFactory;
    ZN_ASSERT(factory);
    for (int i = factory->Count() - 1; i >= 0; --i) {
      const auto editor = factory->EditorAt(i);
      if (editor->FilePath().compare(name, kFileNameCase) == 0) {
        FCommands->RemoveMRUFile(name);
        editor->BringToFront();
        return;
      }
    }
  }
  const auto editor = GetEditor();
  if (!editor) return;
  // The text in the editor is not given up without the question about its changes.
  if (!editor->QuerySave()) return;
  editor->LoadFile(name);
  if (!name.isEmpty()) FCommands->RemoveMRUFile(name);
  FCurrentFile = name;
  UpdateCaption();
}

void TMainForm::UpdateCaption() {
  setWindowTitle(FCurrentFile.isEmpty() ? QStringLiteral("Norbex - <no filename>")
                                        : "Norbex - " + FCurrentFile);
}

void TMainForm::SetCurrentFile(const QString& fileName) {
  FCurrentFile = fileName;
  UpdateCaption();
}

bool TMainForm::event(QEvent* event) {
  // Hints show beside the pointer; the status bar's panels keep their texts.
  if (event->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // While the assembler runs the window stays; the run ends by itself.
  if (FAssembling) {
    event->ignore();
    return;
  }
  bool mayClose = true;
  Guarded(this, [&] {
    const auto factory = EditorSlots().EditorFactory;
    mayClose = !factory || factory->QueryCloseAll();
  });
  if (mayClose)
    event->accept();
  else
    event->ignore();
}

void TMainForm::UpdateActions() {
  if (FCommands) FCommands->UpdateActions();
  const bool factory = EditorSlots().EditorFactory != nullptr;
  actFileNew->setEnabled(factory);
  actFileOpen->setEnabled(factory);
  actAssemble->setEnabled(!FAssembling);
  actDownloadUpdate();
  actWytecTools->setEnabled(FWytecEnabled);
  actWytecTools->setVisible(FWytecEnabled);
  WytecSeparator1->setVisible(FWytecEnabled);
  tbWytecSeparator->setVisible(FWytecEnabled);
  actUpdateStatusBarPanelsUpdate();
}

void TMainForm::actDownloadUpdate() {
  const bool offered = !FDownloading && FTerminalEnabled;
  // One action is the menu item and the tool button.
  actDownload->setEnabled(offered);
  actDownload->setVisible(offered);
  DownloadSeparator1->setVisible(offered);
}

void TMainForm::actUpdateStatusBarPanelsUpdate() {
  const auto editor = EditorSlots().ActiveEditor;
  if (!editor) {
    for (int i = 0; i < 3; ++i) StatusPanels[i]->clear();
    return;
  }
  const QPoint caret = editor->CaretPosition();
  StatusPanels[0]->setText(caret.x() > 0 && caret.y() > 0
                               ? QString::asprintf(" %6d:%3d ", caret.y(), caret.x())
                               : QString());
  StatusPanels[1]->setText(editor->IsModified() ? QStringLiteral("Modified") : QString());
  StatusPanels[2]->setText(editor->ModeText());
}

void TMainForm::actFileNewExecute() {
  if (Ask(this, "Do you want to create a new file?", TIcon::Question, TButtons::YesNo) ==
      TResult::Yes)
    OpenSourceFile(QString());
}

void TMainForm::actFileOpenExecute() {
  const QString chosen = FCommands->ExecuteOpenDialog(FLastFolder);
  if (chosen.isEmpty()) return;
  FLastFolder = FolderOf(chosen);
  OpenSourceFile(chosen);
}

void TMainForm::mRecentFilesPopup() {
  for (int i = 0; i < 5; ++i) {
    const QString entry = FCommands->MRUFile(i);
    FMRUItems[i]->setVisible(!entry.isEmpty());
    FMRUItems[i]->setText(entry);
  }
}

void TMainForm::OnOpenMRUFile(int index) {
  const QString entry = FCommands->MRUFile(index);
  if (!entry.isEmpty()) OpenSourceFile(entry);
}

void TMainForm::ClearPopItemClick() { RichEdit1->clear(); }

void TMainForm::CopyPopItemClick() {
  QString text = RichEdit1->textCursor().selectedText();
  text.replace(QChar(0x2029), QChar('\n'));
  text.remove(QStringLiteral("\x1F\n"));
  QApplication::clipboard()->setText(text);
}

void TMainForm::AddMessage(const QString& line) {
  RichEdit1->appendPlainText(line);
  RichEdit1->ensureCursorVisible();
}

void TMainForm::ShowError(const QString& text) { Ask(this, text, TIcon::Error, TButtons::Ok); }

bool TMainForm::SaveBeforeAssembling() {
  // The question is about the editor's text, wherever the focus is.
  const auto editor = GetEditor();
  const auto files = std::dynamic_pointer_cast<IFileCommands>(editor);
  if (FCurrentFile.isEmpty() || !files || !files->CanSave()) return true;
  if (Ask(this, "Do you want to save your changes first?", TIcon::None, TButtons::YesNo,
          "Save Changes") != TResult::Yes)
    return true;
  if (!editor->FilePath().isEmpty()) {
    files->PerformSave();
    return !editor->IsModified();
  }
  QString name;
  files->PerformSaveAs(name);
  if (name.isEmpty()) return false;
  SetCurrentFile(name);
  return !editor->IsModified();
}

void TMainForm::actAssembleExecute() { Assemble(); }

bool TMainForm::Assemble() {
  if (FAssembling) return false;
  // A save that failed or was cancelled stops here: the old file on disk is not assembled.
  if (!SaveBeforeAssembling()) return false;
  if (FCurrentFile.isEmpty()) {
    SystemDialogs::TFileRequest request;
    request.Caption = QStringLiteral("Open");
    request.Directory = FLastFolder;
    request.Filter = QtFilterFromPipes(
        "Assembler Source (.asm)|*.asm|Assembler Source (*.s)|*.s|Asm Header file (*.h)|*.h|"
        "All files|*.*");
    const QString chosen = SystemDialogs::ChooseFile(this, request);
    if (chosen.isEmpty()) return false;
    FCurrentFile = QFileInfo(chosen).absoluteFilePath();
  }
  PageControl1->setCurrentWidget(tsMessages);
  RichEdit1->clear();
  const TFamilyKeys* keys = FamilyKeysOf(FSelectedFamily);
  if (keys) FAssemblerPath = FIniFile->ReadString(kAssembler, keys->AssemblerKey, QString());
  if (!QFileInfo(FAssemblerPath).isFile()) {
    ShowError("Can not find the Assembler - Please check View..Options\r\n" + FAssemblerPath);
    return false;
  }
  FAssembling = true;
  struct TReset {
    TMainForm* Form;
    ~TReset() {
      Form->FAssembling = false;
      if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
      // The idle update may have come while the run held the commands back.
      Form->UpdateActions();
    }
  } reset{this};
  QCoreApplication::processEvents();

  QApplication::setOverrideCursor(Qt::WaitCursor);
  return RunAssembler(*FIniFile, keys, FAssemblerPath, FCurrentFile, *this);
}

bool TMainForm::OpenHelpDocument(const QString& path, const QString& missingText) {
  if (!QFileInfo(path).isFile()) {
    ShowError(missingText + "\r\n" + path);
    return false;
  }
  if (DesktopDocuments::Open(path)) return true;
  ShowError("Can not start xdg-open to show the Help file\r\n" + path);
  return false;
}

void TMainForm::actHelpMainExecute() { OpenHelpDocument(FHelpFile, "Can not find the Help file"); }

void TMainForm::SetHelp6812(THelp6812* window) { FHelp6812 = window; }

void TMainForm::actHelp6812Execute() {
  if (!FHelp6812) return;
  FHelp6812->show();
  FHelp6812->raise();
  FHelp6812->activateWindow();
}

void TMainForm::actHelpAssemExecute() {
  if (const TFamilyKeys* keys = FamilyKeysOf(FSelectedFamily))
    FHelpPath = FIniFile->ReadString(kAssembler, keys->HelpKey, QString());
  OpenHelpDocument(FHelpPath, "Can not find the Help file - Please check View..Options");
}

void TMainForm::actHelpAboutExecute() {
  TAboutBox box(this);
  ModalDialogs::Execute(box);
}

void TMainForm::actViewOptionsExecute() {
  {
    TOptionsForm options(*this);
    ModalDialogs::Execute(options);
  }
  UpdateActions();
}

void TMainForm::actWytecToolsExecute() {
  if (!QFileInfo(FWytecDebuggerPath).isFile()) {
    Ask(this,
        "Can not find Wytec debugger file: " + FWytecDebuggerPath + "  Please check View..Options",
        TIcon::Warning, TButtons::Ok);
    return;
  }
  frmWytec->FS19File = FCurrentFile.isEmpty() ? QString() : ChangeFileExt(FCurrentFile, ".s19");
  ModalDialogs::Execute(*frmWytec);
}

}  // namespace Norbex
