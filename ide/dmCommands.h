#pragma once
#include <QAction>
#include <QBitArray>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

#include "SynHighlighterHC11.h"
#include "uEditAppIntfs.h"
#include "uHighlighterProcs.h"

namespace Norbex {

// Linux file names differ by letter case.
inline constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;

// What the search and replace dialogs remember for the run, shared by every editor.
struct TSearchState {
  bool Backwards = false;
  bool CaseSensitive = false;
  bool FromCaret = false;
  bool SelectedOnly = false;
  bool WholeWords = false;
  QString SearchText;
  QString SearchHistory;
  QString ReplaceText;
  QString ReplaceHistory;
};

// What the editor commands share: the File, Edit and Search actions (acting only through
// the active editor slots), the source file dialogs, the recent files, the untitled
// numbers, the highlighters and the search dialogs' memory.
class TCommandsDataModule : public QObject {
  Q_OBJECT
 public:
  explicit TCommandsDataModule(QObject* owner);
  ~TCommandsDataModule() override;

  QAction* actFileSave;
  QAction* actFileSaveAs;
  QAction* actFilePrint;
  QAction* actEditCut;
  QAction* actEditCopy;
  QAction* actEditPaste;
  QAction* actEditDelete;
  QAction* actEditUndo;
  QAction* actEditRedo;
  QAction* actEditSelectAll;
  QAction* actSearchFind;
  QAction* actSearchFindNext;
  QAction* actSearchFindPrev;
  QAction* actSearchReplace;
  // The 6811/6812 scanner and attributes behind SynHC11Syn1's editor styles.
  std::unique_ptr<TSynHC11Syn> HC11Syntax;
  TEditorHighlighter* SynHC11Syn1;
  TEditorHighlighter* SynCppSyn1;
  TSearchState SearchState;

  // The update handlers: each action's enabled state from the active slots.
  void UpdateActions();
  QList<QAction*> Actions() const;

  void AddMRUFile(const QString& fileName);
  void RemoveMRUFile(const QString& fileName);
  int MRUCount() const { return static_cast<int>(FMRUFiles.size()); }
  QString MRUFile(int index) const;

  TEditorHighlighter* HighlighterForFile(const QString& fileName) const;
  const THighlighterList& Highlighters() const { return FHighlighters; }
  // The open dialog for sources, starting in `folder`; empty after Cancel.
  QString ExecuteOpenDialog(const QString& folder);
  const QString& OpenDialogFilter() const { return FOpenFilter; }
  // The save dialog: true and `fileName` set to the chosen name on OK.
  bool ExecuteSaveDialog(QString& fileName, TEditorHighlighter* highlighter);

  int AllocUntitledNumber();
  void ReleaseUntitledNumber(int number);

  bool NothingToSave() const;
  // Save As of the given editor's commands; its name becomes the current file. The caller
  // holds them from before any question it asked, which took the focus and the slots along.
  void SaveAs(IFileCommands& commands);
  // The save question of Assemble and Download, asked about `editor` whatever has the
  // focus, when it has unsaved changes: a file assembled or sent that is not the editor's
  // text would be a wrong result. Yes is Save As, pre-set to the editor's file.
  enum class TSaveFirst { NotAsked, No, Saved, NotSaved };
  TSaveFirst AskSaveFirst(const std::shared_ptr<IEditor>& editor);
  // Download's questions about `editor`: save its changes and then assemble them with
  // `assemble`. False when nothing may be sent: the save was cancelled or failed, or the
  // assembly did not succeed.
  bool SaveAndAssemble(const std::shared_ptr<IEditor>& editor,
                       const std::function<bool()>& assemble);

 private:
  QAction* NewAction(const QString& category, const QString& caption, const QKeySequence& shortcut,
                     const QString& hint);
  void actFileSaveAsExecute();

  QString FOpenFilter;
  THighlighterList FHighlighters;
  QStringList FMRUFiles;
  QBitArray FUntitledNumbers;
};

}  // namespace Norbex
