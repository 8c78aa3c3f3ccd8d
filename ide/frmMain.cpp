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
#include "FileName.h"
#include "KeptCopies.h"
#include "MenuMnemonics.h"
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
#include "uMessages.h"
#include "uPartNames.h"
#include "uTerminalPage.h"

namespace Norbex {

namespace {
using SystemDialogs::TButtons;
using SystemDialogs::TIcon;
using SystemDialogs::TResult;

// A file's folder with one trailing "/" (the root folder stays "/").
QString FolderOf(const QString& file) {
  const QString folder = QFileInfo(file).absolutePath();
  return folder.endsWith('/') ? folder : folder + '/';
}
}  // namespace

TMainForm::TMainForm(const QStringList& arguments, const QString& iniPath, QWidget* parent)
    : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Norbex"));
  resize(760, 580);
  FSettings = std::make_unique<TIdeSettings>(iniPath, this);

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
  FTerminalPage = new TTerminalPage(*this, *PageControl1, *FSettings);
  FTerminalPage->SetPortMap(FPortMap);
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
  // Edit's R (Redo, Replace) and P (Paste, Find Previous) reach each item.
  TMenuMnemonics::Install(*this);

  FIdleTimer = new QTimer(this);
  FIdleTimer->setInterval(100);
  frmWytec = new TfrmWytec(*FSettings, *FTerminalPage, this);
  // The build puts it beside the program.
  FHelpFile = QCoreApplication::applicationDirPath() + QStringLiteral("/Norbex.html");
  NameParts();

  // Handlers last, so that setting up fires none of them.
  connect(ClearPopItem, &QAction::triggered, this, &TMainForm::ClearPopItemClick);
  connect(CopyPopItem, &QAction::triggered, this, &TMainForm::CopyPopItemClick);
  connect(RichEdit1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu->popup(RichEdit1->mapToGlobal(at)); });
  connect(FIdleTimer, &QTimer::timeout, this, &TMainForm::UpdateActions);
  connect(qApp, &QApplication::focusChanged, this, &TMainForm::UpdateActions);

  FormCreate(arguments);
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
  on(actDownload, &TMainForm::actDownloadExecute);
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
  Norbex::NameParts({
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
  });
}

void TMainForm::FormCreate(const QStringList& arguments) {
  ReadPortMap();
  PageControl1->setCurrentWidget(tsMessages);
  FAssembling = false;
  statusBar()->setVisible(true);
  LoadSettings();
  if (FSettings->FirstRun()) {
    if (Ask(this, "Your COM port has not been set up. Do you want to do that now?", TIcon::Question,
            TButtons::YesNo) == TResult::Yes) {
      Guarded(this, [&] { actViewOptionsExecute(); });
    } else {
      FSettings->SetTerminalEnabled(false);
      if (!FSettings->Wytec().Enabled)
        Ask(this, "Your Terminal Window will not function until the COM port is setup",
            TIcon::Information, TButtons::Ok);
    }
    FSettings->EndFirstRun();
  }
  TellInterruptedSaves();
  OpenTerminalPort();
  // Only the first argument is a file to open.
  Guarded(this, [&] { OpenSourceFile(arguments.isEmpty() ? QString() : arguments.first()); });
}

void TMainForm::OpenTerminalPort() {
  if (!FSettings->TerminalEnabled() || FTerminalPage->ComNumber() == 0) {
    FTerminalPage->ShowTerminal(false);
    return;
  }
  QString why;
  if (!FTerminalPage->Start(&why)) {
    // The reason on a line of its own: on Linux it is often a missing device or right.
    ShowError("Can not open COM port\r\n" + why);
    FSettings->TerminalOffForThisRun();
  }
}

void TMainForm::TellInterruptedSaves() {
  const std::vector<TInterruptedSave> saves = TakeInterruptedSaves();
  if (!saves.empty())
    Ask(this, QString::fromLocal8Bit(EnglishInterruptedSavesText(saves)), TIcon::Warning,
        TButtons::Ok);
}

void TMainForm::ReadPortMap() {
  for (int n = 1; n <= 9; ++n) {
    const QString name = QStringLiteral("COM%1").arg(n);
    FPortMap.SetPath(name.toStdString(), FSettings->PortPath(n).toStdString());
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
  FSettings.reset();
}

void TMainForm::LoadSettings() {
  const TWindowSettings window = FSettings->Window();
  if (window.Restored.width() > 0 && window.Restored.height() > 0) {
    setGeometry(window.Restored);
    FCenterOnShow = false;
  }
  FRestoredGeometry = geometry();
  FPageControlHeight = std::max(20, window.PageControlHeight);
  if (window.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  const QStringList recent = FSettings->RecentFiles();
  // Each one added goes to the top.
  for (auto file = recent.crbegin(); file != recent.crend(); ++file) FCommands->AddMRUFile(*file);
  FSettings->Load();
  // A first run has written the executable's folder.
  FLastFolder = FSettings->LastFolder();
  if (FSettings->TerminalEnabled()) FTerminalPage->ApplyComPortSettings();
}

void TMainForm::SaveSettings() {
  QStringList recent;
  for (int i = 0; i < FCommands->MRUCount(); ++i) recent << FCommands->MRUFile(i);
  FSettings->SaveAtExit({FRestoredGeometry, PageControlHeight(), isMaximized()}, FLastFolder,
                        recent);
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
  const bool wytec = FSettings->Wytec().Enabled;
  actWytecTools->setEnabled(wytec);
  actWytecTools->setVisible(wytec);
  WytecSeparator1->setVisible(wytec);
  tbWytecSeparator->setVisible(wytec);
  actUpdateStatusBarPanelsUpdate();
}

void TMainForm::actDownloadUpdate() {
  const bool offered = !FTerminalPage->Downloading() && FSettings->TerminalEnabled();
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
  if (FCurrentFile.isEmpty()) return true;
  return FCommands->AskSaveFirst(GetEditor()) != TCommandsDataModule::TSaveFirst::NotSaved;
}

void TMainForm::actAssembleExecute() { Assemble(); }

void TMainForm::actDownloadExecute() {
  if (!FTerminalPage->ComPortIsOpen()) {
    ShowError("Error - please configure your COM port in View..Options");
    return;
  }
  if (!FCommands->SaveAndAssemble(GetEditor(), [this] { return Assemble(); })) return;
  FTerminalPage->Download(FCurrentFile);
}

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
  const TFamilyKeys* keys = FamilyKeysOf(FSettings->SelectedFamily());
  if (keys) FAssemblerPath = FSettings->Family(*keys).AssemblerPath;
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
  return RunAssembler(*FSettings, keys, FAssemblerPath, FCurrentFile, *this);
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
  if (const TFamilyKeys* keys = FamilyKeysOf(FSettings->SelectedFamily()))
    FHelpPath = FSettings->Family(*keys).HelpPath;
  OpenHelpDocument(FHelpPath, "Can not find the Help file - Please check View..Options");
}

void TMainForm::actHelpAboutExecute() {
  TAboutBox box(this);
  ModalDialogs::Execute(box);
}

void TMainForm::actViewOptionsExecute() {
  {
    TOptionsForm options(*FSettings, *FTerminalPage, this);
    ModalDialogs::Execute(options);
  }
  UpdateActions();
}

void TMainForm::actWytecToolsExecute() {
  const QString& debugger = FSettings->Wytec().DebuggerPath;
  if (!QFileInfo(debugger).isFile()) {
    Ask(this, "Can not find Wytec debugger file: " + debugger + "  Please check View..Options",
        TIcon::Warning, TButtons::Ok);
    return;
  }
  frmWytec->SetS19File(FCurrentFile.isEmpty() ? QString()
                                              : QString::fromStdString(ChangeFileExt(
                                                    FCurrentFile.toStdString(), ".s19")));
  ModalDialogs::Execute(*frmWytec);
}

}  // namespace Norbex
