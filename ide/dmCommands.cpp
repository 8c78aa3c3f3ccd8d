#include "dmCommands.h"

#include <Qsci/qscilexercpp.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>

#include "ErrorHandler.h"
#include "FileFilter.h"
#include "SynHighlighterHC11Lexer.h"
#include "SystemDialogs.h"
#include "uEditAppIntfs.h"

namespace Norbex {

namespace {
constexpr int kMaxMRUFiles = 5;
const QString kAllFilesFilter = QStringLiteral("All files|*.*|");

// The instance colours of the 6811/6812 highlighter, as the command module sets them.
void SetHC11Colours(TSynHC11Syn& syntax) {
  using A = TSynHighlighterAttributes;
  syntax.CommentAttri()->SetForeground(A::clBlue);
  syntax.IdentifierAttri()->SetForeground(A::clMaroon);
  syntax.KeyAttri()->SetForeground(A::clNavy);
  syntax.NumberAttri()->SetForeground(A::clMaroon);
  syntax.StringAttri()->SetForeground(A::clPurple);
  syntax.SymbolAttri()->SetForeground(A::clTeal);
}

QWidget* DialogParent() { return QApplication::activeWindow(); }
}  // namespace

TCommandsDataModule::TCommandsDataModule(QObject* owner) : QObject(owner) {
  actFileSave = NewAction("File", "&Save", QKeySequence("Ctrl+S"), "Save");
  actFileSaveAs = NewAction("File", "Save &As...", {}, "SaveAs");
  actFilePrint = NewAction("File", "&Print...", {}, "Print");
  actEditCut = NewAction("Edit", "Cu&t", QKeySequence("Ctrl+X"), "Cut");
  actEditCopy = NewAction("Edit", "&Copy", QKeySequence("Ctrl+C"), "Copy");
  actEditPaste = NewAction("Edit", "&Paste", QKeySequence("Ctrl+V"), "Paste");
  actEditDelete = NewAction("Edit", "De&lete", {}, "Delete");
  actEditUndo = NewAction("Edit", "&Undo", QKeySequence("Ctrl+Z"), "Undo");
  actEditRedo = NewAction("Edit", "&Redo", QKeySequence("Shift+Ctrl+Z"), "Redo");
  actEditSelectAll = NewAction("Edit", "Select &All", QKeySequence("Ctrl+A"), "SelectAll");
  actSearchFind = NewAction("Search", "&Find...", QKeySequence("Ctrl+F"), "Find");
  actSearchFindNext = NewAction("Search", "Find &Next", QKeySequence("F3"), "FindNext");
  actSearchFindPrev = NewAction("Search", "Find &Previous", QKeySequence("Shift+F3"), "FindPrev");
  actSearchReplace = NewAction("Search", "&Replace...", QKeySequence("Ctrl+H"), "Replace");

  HC11Syntax = std::make_unique<TSynHC11Syn>();
  SetHC11Colours(*HC11Syntax);
  SynHC11Syn1 = new TEditorHighlighter(this, "6811/6812 Assembler",
                                       "6811/6812 Assembler Files (*.asm,*.s,*.h)|*.ASM;*.S;*.H",
                                       new TSynHC11Lexer(HC11Syntax.get(), this));
  SynCppSyn1 = new TEditorHighlighter(this, "C/C++", "C Files (*.c)|*.c", new QsciLexerCPP(this));

  // Execute handlers act on whatever editor holds the editorSlots at that moment.
  auto on = [this](QAction* action, auto handler) {
    connect(action, &QAction::triggered, this, [handler] { Guarded(DialogParent(), handler); });
  };
  on(actFileSave, [] {
    if (const auto slot = EditorSlots().ActiveFileCommands) slot->PerformSave();
  });
  on(actFileSaveAs, [this] { actFileSaveAsExecute(); });
  on(actFilePrint, [] {
    if (const auto slot = EditorSlots().ActiveFileCommands) slot->PerformPrint();
  });
  on(actEditCut, [] {
    if (const auto slot = EditorSlots().ActiveEditCommands) slot->PerformCut();
  });
  on(actEditCopy, [] {
    if (const auto slot = EditorSlots().ActiveEditCommands) slot->PerformCopy();
  });
  on(actEditPaste, [] {
    if (const auto slot = EditorSlots().ActiveEditCommands) slot->PerformPaste();
  });
  on(actEditDelete, [] {
    if (const auto slot = EditorSlots().ActiveEditCommands) slot->PerformDelete();
  });
  on(actEditUndo, [] {
    if (const auto slot = EditorSlots().ActiveEditCommands) slot->PerformUndo();
  });
  on(actEditRedo, [] {
    if (const auto slot = EditorSlots().ActiveEditCommands) slot->PerformRedo();
  });
  on(actEditSelectAll, [] {
    if (const auto slot = EditorSlots().ActiveEditCommands) slot->PerformSelectAll();
  });
  on(actSearchFind, [] {
    if (const auto slot = EditorSlots().ActiveSearchCommands) slot->PerformFind();
  });
  on(actSearchFindNext, [] {
    if (const auto slot = EditorSlots().ActiveSearchCommands) slot->PerformFindNext();
  });
  on(actSearchFindPrev, [] {
    if (const auto slot = EditorSlots().ActiveSearchCommands) slot->PerformFindPrev();
  });
  on(actSearchReplace, [] {
    if (const auto slot = EditorSlots().ActiveSearchCommands) slot->PerformReplace();
  });

  // Paste follows the clipboard at once, not only at the next idle update.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
          &TCommandsDataModule::UpdateActions);

  CollectHighlighters(this, &FHighlighters, false);
  FOpenFilter = BuildHighlighterFilter(FHighlighters) + kAllFilesFilter;
}

TCommandsDataModule::~TCommandsDataModule() = default;

QAction* TCommandsDataModule::NewAction(const QString& category, const QString& caption,
                                        const QKeySequence& shortcut, const QString& hint) {
  auto* action = new QAction(caption, this);
  action->setProperty("category", category);
  action->setShortcut(shortcut);
  // A hint shows as a tool tip, never in the status bar.
  action->setToolTip(hint);
  action->setEnabled(false);
  return action;
}

QList<QAction*> TCommandsDataModule::Actions() const {
  return {actFileSave,   actFileSaveAs,     actFilePrint,      actEditCut,      actEditCopy,
          actEditPaste,  actEditDelete,     actEditUndo,       actEditRedo,     actEditSelectAll,
          actSearchFind, actSearchFindNext, actSearchFindPrev, actSearchReplace};
}

void TCommandsDataModule::UpdateActions() {
  const TEditorSlots& editorSlots = EditorSlots();
  const auto file = editorSlots.ActiveFileCommands;
  const auto edit = editorSlots.ActiveEditCommands;
  const auto search = editorSlots.ActiveSearchCommands;
  actFileSave->setEnabled(file && file->CanSave());
  actFileSaveAs->setEnabled(file && file->CanSaveAs());
  actFilePrint->setEnabled(file && file->CanPrint());
  actEditCut->setEnabled(edit && edit->CanCut());
  actEditCopy->setEnabled(edit && edit->CanCopy());
  actEditPaste->setEnabled(edit && edit->CanPaste());
  actEditDelete->setEnabled(edit && edit->CanDelete());
  actEditUndo->setEnabled(edit && edit->CanUndo());
  actEditRedo->setEnabled(edit && edit->CanRedo());
  actEditSelectAll->setEnabled(edit && edit->CanSelectAll());
  actSearchFind->setEnabled(search && search->CanFind());
  actSearchFindNext->setEnabled(search && search->CanFindNext());
  actSearchFindPrev->setEnabled(search && search->CanFindPrev());
  actSearchReplace->setEnabled(search && search->CanReplace());
}

void TCommandsDataModule::actFileSaveAsExecute() {
  if (const auto commands = EditorSlots().ActiveFileCommands) SaveAs(*commands);
}

void TCommandsDataModule::SaveAs(IFileCommands& commands) {
  QString name;
  commands.PerformSaveAs(name);
  // A cancelled Save As of an unnamed editor keeps the current file the main window had.
  if (IMainWindow* window = MainWindowOf(this); window && !name.isEmpty())
    window->SetCurrentFile(name);
}

namespace {
bool AskYes(const QString& caption, const QString& text) {
  using namespace SystemDialogs;
  return Message(DialogParent(), {caption, text, TButtons::YesNo, TIcon::None}) == TResult::Yes;
}
}  // namespace

TCommandsDataModule::TSaveFirst TCommandsDataModule::AskSaveFirst(
    const std::shared_ptr<IEditor>& editor) {
  const auto commands = std::dynamic_pointer_cast<IFileCommands>(editor);
  // An untitled text can always be saved, but a new, unchanged one has nothing to lose.
  if (!commands || !commands->CanSave() || !editor->IsModified()) return TSaveFirst::NotAsked;
  if (!AskYes("Save Changes", "Do you want to save your changes first?")) return TSaveFirst::No;
  SaveAs(*commands);
  // A Save As that was cancelled or failed leaves the changes unsaved.
  return editor->IsModified() ? TSaveFirst::NotSaved : TSaveFirst::Saved;
}

bool TCommandsDataModule::SaveAndAssemble(const std::shared_ptr<IEditor>& editor,
                                          const std::function<bool()>& assemble) {
  switch (AskSaveFirst(editor)) {
    case TSaveFirst::Saved: break;
    // A cancelled or failed save leaves nothing new to assemble or send.
    case TSaveFirst::NotSaved: return false;
    case TSaveFirst::NotAsked:
    case TSaveFirst::No: return true;
  }
  if (!AskYes("Assemble Changes", "Do you want to assemble the file again?")) return true;
  if (assemble()) return true;
  // The S-record file on disk is an earlier run's, not the text just saved.
  SystemDialogs::Message(
      DialogParent(),
      {QStringLiteral("Error"),
       "The assembly did not succeed, so nothing is downloaded - see the Messages page",
       SystemDialogs::TButtons::Ok, SystemDialogs::TIcon::Error});
  return false;
}

bool TCommandsDataModule::NothingToSave() const {
  const auto commands = EditorSlots().ActiveFileCommands;
  return !(commands && commands->CanSave());
}

void TCommandsDataModule::AddMRUFile(const QString& fileName) {
  if (fileName.isEmpty()) return;
  RemoveMRUFile(fileName);
  FMRUFiles.prepend(fileName);
  while (FMRUFiles.size() > kMaxMRUFiles) FMRUFiles.removeLast();
}

void TCommandsDataModule::RemoveMRUFile(const QString& fileName) {
  FMRUFiles.removeIf(
      [&](const QString& entry) { return entry.compare(fileName, kFileNameCase) == 0; });
}

QString TCommandsDataModule::MRUFile(int index) const {
  return index >= 0 && index < FMRUFiles.size() ? FMRUFiles[index] : QString();
}

TEditorHighlighter* TCommandsDataModule::HighlighterForFile(const QString& fileName) const {
  if (fileName.isEmpty()) return nullptr;
  const QString suffix = QFileInfo(fileName).suffix();
  const bool hasExtension = QFileInfo(fileName).fileName().contains('.');
  return FindHighlighterByExtension(&FHighlighters, hasExtension ? '.' + suffix : QString());
}

QString TCommandsDataModule::ExecuteOpenDialog(const QString& folder) {
  SystemDialogs::TFileRequest request;
  request.Caption = QStringLiteral("Open");
  request.Directory = folder;
  request.Filter = QtFilterFromPipes(FOpenFilter);
  return SystemDialogs::ChooseFile(DialogParent(), request);
}

bool TCommandsDataModule::ExecuteSaveDialog(QString& fileName, TEditorHighlighter* highlighter) {
  SystemDialogs::TFileRequest request;
  request.Save = true;
  request.Caption = QStringLiteral("Save As");
  // The folder and file part preselect the dialog; an unnamed editor starts with neither.
  request.Directory = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
  request.Filter = QtFilterFromPipes(highlighter ? highlighter->DefaultFilter() : kAllFilesFilter);
  request.ConfirmOverwrite = true;
  const QString chosen = SystemDialogs::ChooseFile(DialogParent(), request);
  if (chosen.isEmpty()) return false;
  fileName = chosen;
  return true;
}

int TCommandsDataModule::AllocUntitledNumber() {
  int bit = 0;
  while (bit < FUntitledNumbers.size() && FUntitledNumbers.testBit(bit)) ++bit;
  if (bit == FUntitledNumbers.size()) FUntitledNumbers.resize(FUntitledNumbers.size() + 32);
  FUntitledNumbers.setBit(bit);
  return bit + 1;
}

void TCommandsDataModule::ReleaseUntitledNumber(int number) {
  if (number >= 1 && number <= FUntitledNumbers.size()) FUntitledNumbers.clearBit(number - 1);
}

}  // namespace Norbex
