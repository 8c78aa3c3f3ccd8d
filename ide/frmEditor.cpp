#include "frmEditor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QVBoxLayout>
#include <utility>

#include "Assertion.h"
#include "Beep.h"
#include "ErrorHandler.h"
#include "ModalDialogs.h"
#include "SystemDialogs.h"
#include "dlgConfirmReplace.h"
#include "dlgReplaceText.h"
#include "dmCommands.h"

namespace Norbex {

namespace {
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONASTERISK = 0x40;

template <class Slot, class Editor>
void ClearIfOwn(std::shared_ptr<Slot>& slot, Editor* editor) {
  if (slot && slot.get() == static_cast<Slot*>(editor)) slot.reset();
}
}  // namespace

// A dialog takes the keyboard, and its window gives it back to the control that had it
// last, which may be a menu bar left with Escape: the editor takes it back itself.
class TEditorForm::TKeyboardBack {
 public:
  explicit TKeyboardBack(TEditorForm& form) : FForm(&form), FHad(form.HasKeyboard()) {}
  ~TKeyboardBack() {
    if (FHad && FForm) FForm->SynEditor->setFocus(Qt::OtherFocusReason);
  }
  TKeyboardBack(const TKeyboardBack&) = delete;
  TKeyboardBack& operator=(const TKeyboardBack&) = delete;

 private:
  QPointer<TEditorForm> FForm;
  bool FHad;
};

std::shared_ptr<IEditorFactory> NewEditorFactory() { return std::make_shared<TEditorFactory>(); }

// ---- TEditorForm

TEditorForm::TEditorForm(QWidget* owner) : QWidget(owner), FCommands(CommandsOf(owner)) {
  setWindowTitle(QStringLiteral("Editor"));
  SynEditor = new TEditorControl(this);
  SynEditor->setObjectName(QStringLiteral("SynEditor"));
  SynEditor->SetTrimTrailingSpaces(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(SynEditor);
  setFocusProxy(SynEditor);

  pmnuEditor = new QMenu(this);
  pmnuEditor->setObjectName(QStringLiteral("pmnuEditor"));
  if (TCommandsDataModule* m = FCommands) {
    pmnuEditor->addActions({m->actEditUndo, m->actEditRedo});
    pmnuEditor->addSeparator();
    pmnuEditor->addActions({m->actEditCut, m->actEditCopy, m->actEditPaste, m->actEditDelete});
    pmnuEditor->addSeparator();
    pmnuEditor->addAction(m->actEditSelectAll);
  }
  SynEditor->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(pmnuEditor, &QMenu::aboutToShow, this, [this] {
    if (FCommands) FCommands->UpdateActions();
  });
  connect(SynEditor, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmnuEditor->popup(SynEditor->mapToGlobal(at)); });

  connect(SynEditor, &TEditorControl::Entered, this, [this] { PublishCommands(true); });
  connect(SynEditor, &TEditorControl::Exited, this, [this] { PublishCommands(false); });
  connect(SynEditor, &TEditorControl::Changed, this, &TEditorForm::SynEditorChange);
  connect(SynEditor, &TEditorControl::StatusChanged, this, &TEditorForm::SynEditorStatusChange);
  SynEditor->OnReplaceText = [this](const QString& search, const QString& replace, int line,
                                    int column) {
    return SynEditorReplaceText(search, replace, line, column);
  };
}

TEditorForm::~TEditorForm() {
  // ~QWidget clears the focus after this body has run; the control's focus-out must not
  // reach a form that is half gone.
  disconnect(SynEditor, nullptr, this, nullptr);
  SynEditor->OnReplaceText = nullptr;
  PublishCommands(false);
  const auto editor = FEditor.lock();
  const auto factory = EditorSlots().EditorFactory;
  if (!editor || !factory) return;
  editor->FForm = nullptr;
  factory->Forget(editor);
}

std::shared_ptr<TEditor> TEditorForm::Editor() const {
  auto editor = FEditor.lock();
  ZN_ASSERT(editor);
  return editor;
}

void TEditorForm::BringEditorToFront() {
  // The embedded editor is always in front; the other kinds are not built.
}

bool TEditorForm::HasKeyboard() const {
  const auto editor = FEditor.lock();
  return editor && EditorSlots().ActiveEditor.get() == static_cast<IEditor*>(editor.get());
}

bool TEditorForm::AskSaveChanges() {
  const auto editor = Editor();
  if (!SynEditor->isModified()) return true;
  TKeyboardBack keyboard(*this);
  BringEditorToFront();
  MessageBeep(MB_ICONQUESTION);
  SystemDialogs::TMessage message;
  message.Caption = QCoreApplication::applicationName();
  message.Text =
      QStringLiteral(
          "The text in the \"%1\" file has changed.\r\n\r\nDo you want to save the modifications?")
          .arg(editor->DisplayTitle());
  message.Buttons = SystemDialogs::TButtons::YesNoCancel;
  message.Icon = SystemDialogs::TIcon::Question;
  switch (SystemDialogs::Message(this, message)) {
    case SystemDialogs::TResult::Yes: {
      QString name;
      const bool saved = DoSave(name);
      if (IMainWindow* window = MainWindowOf(this); window && !name.isEmpty())
        window->SetCurrentFile(name);
      // Only a save that really happened lets the text go.
      return saved;
    }
    case SystemDialogs::TResult::No: return true;
    default: return false;
  }
}

bool TEditorForm::DoSave(QString& name) {
  return Editor()->FFileName.isEmpty() ? DoSaveAs(name) : DoSaveFile();
}

bool TEditorForm::DoSaveFile() {
  const auto editor = Editor();
  TKeyboardBack keyboard(*this);
  try {
    try {
      SynEditor->SaveToFile(editor->FFileName);
    } catch (const ECodePageLacks& lacks) {
      if (!AskSaveAsUtf8(lacks.Character)) return false;
      SynEditor->SaveToFile(editor->FFileName, TFileEncoding::Utf8);
    }
  } catch (const std::exception& error) {
    ShowException(this, error);
    return false;
  }
  SynEditor->SetModified(false);
  return true;
}

bool TEditorForm::AskSaveAsUtf8(char32_t missing) {
  SystemDialogs::TMessage message;
  message.Caption = QCoreApplication::applicationName();
  message.Text =
      QStringLiteral(
          "The character \"%1\" (%2) does not exist in the Windows-1252 "
          "code page of \"%3\".\r\n\r\nDo you want to save the file "
          "as UTF-8? If not, nothing is saved.")
          .arg(QString::fromUcs4(&missing, 1), CharacterCode(missing), Editor()->DisplayTitle());
  message.Buttons = SystemDialogs::TButtons::YesNo;
  message.Icon = SystemDialogs::TIcon::Question;
  return SystemDialogs::Message(this, message) == SystemDialogs::TResult::Yes;
}

bool TEditorForm::DoSaveAs(QString& name) {
  const auto editor = Editor();
  TKeyboardBack keyboard(*this);
  QString chosen = editor->FFileName;
  TEditorHighlighter* highlighter =
      FCommands ? FCommands->HighlighterForFile(editor->FFileName) : nullptr;
  if (!FCommands || !FCommands->ExecuteSaveDialog(chosen, highlighter)) {
    name.clear();
    return false;
  }
  // The save and its questions go by the chosen name, but the editor takes it (and gives its
  // untitled number back) only once the file is written: a failed save leaves it as it was.
  const QString previous = std::exchange(editor->FFileName, chosen);
  UpdateCaption();
  UpdateHighlighter();
  const bool saved = DoSaveFile();
  editor->FFileName = previous;
  if (!saved) {
    UpdateCaption();
    UpdateHighlighter();
    name.clear();
    return false;
  }
  editor->SetFileName(chosen);
  name = chosen;
  return true;
}

void TEditorForm::UpdateCaption() {
  const auto editor = Editor();
  if (FKind == EditorKind::MDIChild) setWindowTitle(editor->DisplayTitle() + " - Editor");
}

void TEditorForm::UpdateHighlighter() {
  const auto editor = Editor();
  TEditorHighlighter* highlighter = nullptr;
  if (!editor->FFileName.isEmpty() && FCommands)
    highlighter = FCommands->HighlighterForFile(editor->FFileName);
  SynEditor->SetHighlighter(highlighter ? highlighter->Lexer() : nullptr);
}

void TEditorForm::PublishCommands(bool on) {
  const auto editor = FEditor.lock();
  if (!editor) return;
  TEditorSlots& editorSlots = EditorSlots();
  if (on) {
    editorSlots.ActiveEditor = editor;
    editorSlots.ActiveEditCommands = editor;
    editorSlots.ActiveFileCommands = editor;
    editorSlots.ActiveSearchCommands = editor;
    return;
  }
  ClearIfOwn(editorSlots.ActiveEditor, editor.get());
  ClearIfOwn(editorSlots.ActiveEditCommands, editor.get());
  ClearIfOwn(editorSlots.ActiveFileCommands, editor.get());
  ClearIfOwn(editorSlots.ActiveSearchCommands, editor.get());
}

void TEditorForm::DoSearch(bool replace, bool backwards) {
  if (!FCommands) return;
  const TSearchState& state = FCommands->SearchState;
  TSearchOptions options = replace ? (ssoReplace | ssoReplaceAll | ssoPrompt) : 0;
  if (backwards) options |= ssoBackwards;
  if (state.CaseSensitive) options |= ssoMatchCase;
  if (!FSearchFromCaret) options |= ssoEntireScope;
  if (state.SelectedOnly) options |= ssoSelectedOnly;
  if (state.WholeWords) options |= ssoWholeWord;
  if (SynEditor->SearchReplace(state.SearchText, state.ReplaceText, options) == 0) {
    MessageBeep(MB_ICONASTERISK);
    const QPoint at = backwards ? SynEditor->BlockBegin() : SynEditor->BlockEnd();
    SynEditor->SetBlock(at, at);
    SynEditor->SetCaretXY(at);
  }
  delete FConfirmReplaceDialog;
}

void TEditorForm::ShowSearchDialog(bool replace) {
  if (!FCommands) return;
  TKeyboardBack keyboard(*this);
  TSearchState& state = FCommands->SearchState;
  std::unique_ptr<TTextSearchDialog> dialog;
  TTextReplaceDialog* replaceDialog = nullptr;
  if (replace)
    dialog.reset(replaceDialog = new TTextReplaceDialog(this));
  else
    dialog = std::make_unique<TTextSearchDialog>(this);
  dialog->SetSearchBackwards(state.Backwards);
  dialog->SetSearchCaseSensitive(state.CaseSensitive);
  dialog->SetSearchFromCaret(state.FromCaret);
  dialog->SetSearchSelectedOnly(state.SelectedOnly);
  dialog->SetSearchText(state.SearchText);
  dialog->SetSearchTextHistory(state.SearchHistory);
  if (replaceDialog) {
    replaceDialog->SetReplaceText(state.ReplaceText);
    replaceDialog->SetReplaceTextHistory(state.ReplaceHistory);
  }
  dialog->SetSearchWholeWords(state.WholeWords);
  if (ModalDialogs::Execute(*dialog) != QDialog::Accepted) return;

  state.Backwards = dialog->GetSearchBackwards();
  state.CaseSensitive = dialog->GetSearchCaseSensitive();
  state.FromCaret = dialog->GetSearchFromCaret();
  state.SelectedOnly = dialog->GetSearchSelectedOnly();
  state.WholeWords = dialog->GetSearchWholeWords();
  state.SearchText = dialog->GetSearchText();
  state.SearchHistory = dialog->GetSearchTextHistory();
  if (replaceDialog) {
    state.ReplaceText = replaceDialog->GetReplaceText();
    state.ReplaceHistory = replaceDialog->GetReplaceTextHistory();
  }
  FSearchFromCaret = state.FromCaret;
  if (state.SearchText.isEmpty()) return;
  DoSearch(replace, state.Backwards);
  // Later searches go on from where this one left the caret.
  FSearchFromCaret = true;
}

TReplaceAction TEditorForm::SynEditorReplaceText(const QString& search, const QString& replace,
                                                 int line, int column) {
  // Replacing a text by itself asks nothing and changes nothing, whatever the letter case of
  // what was found.
  if (search == replace) return TReplaceAction::raSkip;
  const QPoint client = SynEditor->RowColumnToPixels({column, line});
  const QPoint at = SynEditor->viewport()->mapToGlobal(client);
  const QRect editorRect(mapToGlobal(QPoint(0, 0)), size());
  if (!FConfirmReplaceDialog) FConfirmReplaceDialog = new TConfirmReplaceDialog(window());
  FConfirmReplaceDialog->PrepareShow(editorRect, at.x(), at.y(), at.y() + SynEditor->LineHeight(),
                                     search);
  switch (ModalDialogs::Execute(*FConfirmReplaceDialog)) {
    case TConfirmReplaceDialog::mrYes: return TReplaceAction::raReplace;
    case TConfirmReplaceDialog::mrNo: return TReplaceAction::raSkip;
    case TConfirmReplaceDialog::mrYesToAll: return TReplaceAction::raReplaceAll;
    default: return TReplaceAction::raCancel;
  }
}

bool TEditorForm::CloseForm() {
  const QWidget* owner = parentWidget();
  const bool ownerDestroying = owner && owner->property(kOwnerDestroying).toBool();
  if (!ownerDestroying && !AskSaveChanges()) return false;
  delete this;
  return true;
}

void TEditorForm::SynEditorChange() {
  // Walking the text on every change would make a replace run or its undo quadratic: the
  // flag is worked out when it is next asked for.
  Editor()->FIsEmptyKnown = false;
}

void TEditor::SettleIsEmpty() const {
  if (FIsEmptyKnown || !FForm) return;
  FIsEmpty = FForm->SynEditor->AllLinesEmpty();
  FIsEmptyKnown = true;
}

void TEditorForm::SynEditorStatusChange(TStatusChanges changes) {
  const auto editor = Editor();
  if (changes & (scAll | scSelection | scReadOnly)) {
    editor->FHasSelection = SynEditor->SelAvail();
    editor->FIsReadOnly = SynEditor->GetReadOnly();
  }
  if (changes & (scAll | scModified)) {
    editor->FModified = SynEditor->GetModified();
    // A save asked for right after the first change must find Save enabled.
    if (FCommands) FCommands->UpdateActions();
  }
}

// ---- TEditor

TEditor::TEditor(TEditorForm* form) : FForm(form) {
  ZN_ASSERT(form);
  FCommands = form->FCommands;
}

TEditor::~TEditor() = default;

void TEditor::ReleaseUntitled() {
  if (FUntitledNumber == -1) return;
  if (FCommands) FCommands->ReleaseUntitledNumber(FUntitledNumber);
  FUntitledNumber = -1;
}

void TEditor::SetFileName(const QString& fileName) {
  if (fileName == FFileName) return;
  FFileName = fileName;
  ReleaseUntitled();
}

void TEditor::BringToFront() {
  if (FForm) FForm->BringEditorToFront();
}

bool TEditor::QuerySave() { return FForm ? FForm->AskSaveChanges() : true; }

void TEditor::CloseEditor() {
  if (!FFileName.isEmpty() && FCommands) FCommands->AddMRUFile(FFileName);
  ReleaseUntitled();
  if (FForm) FForm->CloseForm();
}

QPoint TEditor::CaretPosition() const {
  return FForm ? FForm->SynEditor->CaretXY() : QPoint(-1, -1);
}

QString TEditor::ModeText() const {
  if (!FForm) return {};
  if (FForm->SynEditor->GetReadOnly()) return QStringLiteral("Read Only");
  return FForm->SynEditor->GetInsertMode() ? QStringLiteral("Insert") : QStringLiteral("Overwrite");
}

QString TEditor::DisplayTitle() {
  if (!FFileName.isEmpty()) return QFileInfo(FFileName).fileName();
  if (FUntitledNumber == -1 && FCommands) FUntitledNumber = FCommands->AllocUntitledNumber();
  return FUntitledNumber == -1 ? QStringLiteral("Untitled")
                               : QStringLiteral("Untitled%1").arg(FUntitledNumber);
}

bool TEditor::IsModified() const { return FForm && FForm->SynEditor->GetModified(); }

void TEditor::LoadFile(const QString& fileName) {
  const QString previous = std::exchange(FFileName, fileName);
  if (!FForm) return;
  // A name whose file does not exist yet gives an empty text that will be saved under it;
  // anything else there (a FIFO, a folder) is for the loader to refuse.
  if (!fileName.isEmpty() && QFileInfo(fileName).exists()) {
    try {
      FForm->SynEditor->LoadFromFile(fileName);
    } catch (...) {
      // The old text must not be saved under the new name later.
      FFileName = previous;
      throw;
    }
  } else {
    FForm->SynEditor->ClearLines();
  }
  FForm->SynEditorChange();
  FForm->UpdateCaption();
  FForm->UpdateHighlighter();
}

void TEditor::PerformSave() {
  if (!FForm) return;
  if (!FFileName.isEmpty()) {
    QString unused;
    FForm->DoSave(unused);
    return;
  }
  QString name;
  FForm->DoSaveAs(name);
  if (IMainWindow* window = MainWindowOf(FForm)) window->SetCurrentFile(name);
}

void TEditor::PerformSaveAs(QString& name) {
  if (!FForm) return;
  QString chosen;
  FForm->DoSaveAs(chosen);
  if (!chosen.isEmpty())
    name = chosen;
  else if (!FFileName.isEmpty())
    name = FFileName;
}

bool TEditor::CanPaste() const { return FForm && FForm->SynEditor->CanPaste(); }
bool TEditor::CanRedo() const { return FForm && FForm->SynEditor->CanRedo(); }
bool TEditor::CanUndo() const { return FForm && FForm->SynEditor->CanUndo(); }
void TEditor::PerformCopy() {
  if (FForm) FForm->SynEditor->CopyToClipboard();
}
void TEditor::PerformCut() {
  if (FForm) FForm->SynEditor->CutToClipboard();
}
void TEditor::PerformDelete() {
  if (FForm) FForm->SynEditor->SetSelText(QString());
}
void TEditor::PerformPaste() {
  if (FForm) FForm->SynEditor->PasteFromClipboard();
}
void TEditor::PerformRedo() {
  if (FForm) FForm->SynEditor->Redo();
}
void TEditor::PerformSelectAll() {
  if (FForm) FForm->SynEditor->SelectAll();
}
void TEditor::PerformUndo() {
  if (FForm) FForm->SynEditor->Undo();
}

bool TEditor::CanFind() const { return HasWindow() && !IsEmptyText(); }
bool TEditor::CanFindNext() const {
  return CanFind() && FCommands && !FCommands->SearchState.SearchText.isEmpty();
}
bool TEditor::CanReplace() const { return HasWindow() && !FIsReadOnly && !IsEmptyText(); }
void TEditor::PerformFind() {
  if (FForm) FForm->ShowSearchDialog(false);
}
void TEditor::PerformFindNext() {
  if (FForm) FForm->DoSearch(false, false);
}
void TEditor::PerformFindPrev() {
  if (FForm) FForm->DoSearch(false, true);
}
void TEditor::PerformReplace() {
  if (FForm) FForm->ShowSearchDialog(true);
}

// ---- TEditorFactory

bool TEditorFactory::QueryCloseAll() {
  for (int i = Count() - 1; i >= 0; --i)
    if (!FEditors[i]->QuerySave()) return false;
  return true;
}

void TEditorFactory::CloseEvery() {
  const auto editors = FEditors;
  for (auto it = editors.rbegin(); it != editors.rend(); ++it) (*it)->CloseEditor();
}

std::shared_ptr<IEditor> TEditorFactory::NewEmbedded(QWidget* owner) {
  auto* form = new TEditorForm(owner);
  std::shared_ptr<TEditor> editor;
  try {
    editor = std::make_shared<TEditor>(form);
  } catch (...) {
    delete form;
    throw;
  }
  form->FEditor = editor;
  form->FKind = EditorKind::Borderless;
  if (owner && owner->layout())
    owner->layout()->addWidget(form);
  else if (owner)
    form->setGeometry(owner->rect());
  form->show();
  FEditors.push_back(editor);
  return editor;
}

std::shared_ptr<IEditor> TEditorFactory::EditorAt(int index) const {
  return index >= 0 && index < Count() ? FEditors[index] : nullptr;
}

void TEditorFactory::Forget(const std::shared_ptr<IEditor>& editor) {
  std::erase(FEditors, editor);
}

}  // namespace Norbex
