#include "uEditAppIntfs.h"

#include <QObject>

namespace Norbex {

std::shared_ptr<IEditorFactory> EditorFactory;
std::shared_ptr<IEditor> ActiveEditor;
std::shared_ptr<IEditCommands> ActiveEditCommands;
std::shared_ptr<IFileCommands> ActiveFileCommands;
std::shared_ptr<ISearchCommands> ActiveSearchCommands;

IMainWindow* MainWindowOf(const QObject* object) {
  for (; object; object = object->parent())
    if (auto* window = dynamic_cast<IMainWindow*>(const_cast<QObject*>(object))) return window;
  return nullptr;
}

void ClearEditorSlots() {
  ActiveSearchCommands.reset();
  ActiveFileCommands.reset();
  ActiveEditCommands.reset();
  ActiveEditor.reset();
  EditorFactory.reset();
}

}  // namespace Norbex
