#pragma once
#include <QPoint>
#include <QString>
#include <memory>

class QObject;
class QWidget;

namespace Norbex {

class TCommandsDataModule;

// The editor as the main window sees it.
class IEditor {
 public:
  virtual ~IEditor() = default;
  virtual void BringToFront() = 0;
  // May the editor close: asks about unsaved changes.
  virtual bool QuerySave() = 0;
  virtual bool HasWindow() const = 0;
  virtual void CloseEditor() = 0;
  // (column, line) from 1; (-1, -1) without a window.
  virtual QPoint CaretPosition() const = 0;
  virtual QString ModeText() const = 0;
  virtual QString FilePath() const = 0;
  virtual QString DisplayTitle() = 0;
  virtual bool IsModified() const = 0;
  virtual void LoadFile(const QString& fileName) = 0;
};

class IEditorFactory {
 public:
  virtual ~IEditorFactory() = default;
  virtual bool QueryCloseAll() = 0;
  virtual void CloseEvery() = 0;
  // An editor without a border that fills `owner`'s client area.
  virtual std::shared_ptr<IEditor> NewEmbedded(QWidget* owner) = 0;
  virtual int Count() const = 0;
  virtual std::shared_ptr<IEditor> EditorAt(int index) const = 0;
  virtual void Forget(const std::shared_ptr<IEditor>& editor) = 0;
};

class IFileCommands {
 public:
  virtual ~IFileCommands() = default;
  virtual bool CanClose() const = 0;
  virtual bool CanPrint() const = 0;
  virtual bool CanSave() const = 0;
  virtual bool CanSaveAs() const = 0;
  virtual void PerformClose() = 0;
  virtual void PerformPrint() = 0;
  virtual void PerformSave() = 0;
  // `name` becomes the chosen name; after Cancel the editor's own name, when it has one.
  virtual void PerformSaveAs(QString& name) = 0;
};

class IEditCommands {
 public:
  virtual ~IEditCommands() = default;
  virtual bool CanCopy() const = 0;
  virtual bool CanCut() const = 0;
  virtual bool CanDelete() const = 0;
  virtual bool CanPaste() const = 0;
  virtual bool CanRedo() const = 0;
  virtual bool CanSelectAll() const = 0;
  virtual bool CanUndo() const = 0;
  virtual void PerformCopy() = 0;
  virtual void PerformCut() = 0;
  virtual void PerformDelete() = 0;
  virtual void PerformPaste() = 0;
  virtual void PerformRedo() = 0;
  virtual void PerformSelectAll() = 0;
  virtual void PerformUndo() = 0;
};

class ISearchCommands {
 public:
  virtual ~ISearchCommands() = default;
  virtual bool CanFind() const = 0;
  virtual bool CanFindNext() const = 0;
  virtual bool CanFindPrev() const = 0;
  virtual bool CanReplace() const = 0;
  virtual void PerformFind() = 0;
  virtual void PerformFindNext() = 0;
  virtual void PerformFindPrev() = 0;
  virtual void PerformReplace() = 0;
};

// The main window as the editors and the commands module see it.
class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  // The file the window names in its caption and assembles.
  virtual void SetCurrentFile(const QString& fileName) = 0;
  // The window's commands module, while it has one.
  virtual TCommandsDataModule* Commands() const = 0;
};
// The main window among `object` and its owners, if there is one.
IMainWindow* MainWindowOf(const QObject* object);
// That main window's commands module, if there is one.
TCommandsDataModule* CommandsOf(const QObject* object);

// The program's factory, and the editor whose control has the keyboard focus (the four
// active slots, empty otherwise).
struct TEditorSlots {
  std::shared_ptr<IEditorFactory> EditorFactory;
  std::shared_ptr<IEditor> ActiveEditor;
  std::shared_ptr<IEditCommands> ActiveEditCommands;
  std::shared_ptr<IFileCommands> ActiveFileCommands;
  std::shared_ptr<ISearchCommands> ActiveSearchCommands;

  // Empties the four active slots.
  void ClearActive();
  // Empties all five, the active ones first.
  void Clear();
};
// The application's slots; the factory is there before the first window.
TEditorSlots& EditorSlots();
// The factory the slots start with.
std::shared_ptr<IEditorFactory> NewEditorFactory();

}  // namespace Norbex
