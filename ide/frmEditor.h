#pragma once
#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "EditorControl.h"
#include "uEditAppIntfs.h"

namespace Norbex {

class TCommandsDataModule;
class TConfirmReplaceDialog;
class TEditor;

enum class EditorKind { Borderless = 0, TabSheet = 1, MDIChild = 2 };

// A dynamic property of an editor form's owner: set while the owner is being destroyed,
// so the forms it takes with it ask nothing.
inline constexpr char kOwnerDestroying[] = "ownerDestroying";

// The window holding an editor's control.
class TEditorForm : public QWidget {
  Q_OBJECT
 public:
  explicit TEditorForm(QWidget* owner);
  ~TEditorForm() override;

  void BringEditorToFront();
  bool AskSaveChanges();
  // Saves a named editor under its name, an unnamed one through the dialog; true when saved.
  bool DoSave(QString& name);
  bool DoSaveFile();
  bool DoSaveAs(QString& name);
  void UpdateCaption();
  void UpdateHighlighter();
  void PublishCommands(bool on);
  void DoSearch(bool replace, bool backwards);
  void ShowSearchDialog(bool replace);
  // Close query, then close: true when the form agreed and is gone.
  bool CloseForm();

 private:
  friend class TEditorFactory;
  friend class TEditor;
  class TKeyboardBack;
  // The editor's commands are published: the keyboard is in its control or lent to a menu.
  bool HasKeyboard() const;
  // Asked when the text holds a character the file's code page lacks; true saves as UTF-8.
  bool AskSaveAsUtf8(char32_t missing);
  void SynEditorChange();
  void SynEditorStatusChange(TStatusChanges changes);
  // Asked by the control for each occurrence of a replace run.
  TReplaceAction SynEditorReplaceText(const QString& search, const QString& replace, int line,
                                      int column);
  std::shared_ptr<TEditor> Editor() const;

  // Named after their members.
  TEditorControl* SynEditor;
  QMenu* pmnuEditor;
  std::weak_ptr<TEditor> FEditor;
  EditorKind FKind = EditorKind::Borderless;
  bool FSearchFromCaret = false;
  // The owner window's module, for the popup's actions, the dialogs and the search memory.
  QPointer<TCommandsDataModule> FCommands;
  // From the first prompt of a replace run to the end of that run.
  QPointer<TConfirmReplaceDialog> FConfirmReplaceDialog;
};

class TEditor : public IEditor,
                public IFileCommands,
                public IEditCommands,
                public ISearchCommands,
                public std::enable_shared_from_this<TEditor> {
 public:
  explicit TEditor(TEditorForm* form);
  ~TEditor() override;

  // IEditor
  void BringToFront() override;
  bool QuerySave() override;
  bool HasWindow() const override { return !FForm.isNull(); }
  void CloseEditor() override;
  QPoint CaretPosition() const override;
  QString ModeText() const override;
  QString FilePath() const override { return FFileName; }
  QString DisplayTitle() override;
  bool IsModified() const override;
  void LoadFile(const QString& fileName) override;

  // IFileCommands
  bool CanClose() const override { return HasWindow(); }
  bool CanPrint() const override { return false; }
  bool CanSave() const override { return HasWindow() && (FModified || FFileName.isEmpty()); }
  bool CanSaveAs() const override { return HasWindow(); }
  void PerformClose() override { CloseEditor(); }
  void PerformPrint() override {}
  void PerformSave() override;
  void PerformSaveAs(QString& name) override;

  // IEditCommands
  bool CanCopy() const override { return HasWindow() && FHasSelection; }
  bool CanCut() const override { return HasWindow() && FHasSelection && !FIsReadOnly; }
  bool CanDelete() const override { return CanCut(); }
  bool CanPaste() const override;
  bool CanRedo() const override;
  bool CanSelectAll() const override { return HasWindow(); }
  bool CanUndo() const override;
  void PerformCopy() override;
  void PerformCut() override;
  void PerformDelete() override;
  void PerformPaste() override;
  void PerformRedo() override;
  void PerformSelectAll() override;
  void PerformUndo() override;

  // ISearchCommands
  bool CanFind() const override;
  bool CanFindNext() const override;
  bool CanFindPrev() const override { return CanFindNext(); }
  bool CanReplace() const override;
  void PerformFind() override;
  void PerformFindNext() override;
  void PerformFindPrev() override;
  void PerformReplace() override;

  // A new name (by Save As) gives the untitled number back.
  void SetFileName(const QString& fileName);

 private:
  friend class TEditorForm;
  void ReleaseUntitled();
  // Every line of the text is empty; worked out after a change only when asked.
  bool IsEmptyText() const {
    SettleIsEmpty();
    return FIsEmpty;
  }
  void SettleIsEmpty() const;

  QString FFileName;
  QPointer<TEditorForm> FForm;
  // Outlives the form: a closed editor still gives its untitled number back.
  QPointer<TCommandsDataModule> FCommands;
  bool FHasSelection = false;
  mutable bool FIsEmpty = false;
  mutable bool FIsEmptyKnown = false;
  bool FIsReadOnly = false;
  bool FModified = false;
  int FUntitledNumber = -1;
};

class TEditorFactory : public IEditorFactory {
 public:
  bool QueryCloseAll() override;
  void CloseEvery() override;
  std::shared_ptr<IEditor> NewEmbedded(QWidget* owner) override;
  int Count() const override { return static_cast<int>(FEditors.size()); }
  std::shared_ptr<IEditor> EditorAt(int index) const override;
  void Forget(const std::shared_ptr<IEditor>& editor) override;

 private:
  std::vector<std::shared_ptr<IEditor>> FEditors;
};

}  // namespace Norbex
