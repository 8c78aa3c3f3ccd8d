#include "uEditAppIntfs.h"

namespace Norbex {

std::shared_ptr<IEditorFactory> EditorFactory;
std::shared_ptr<IEditor> ActiveEditor;
std::shared_ptr<IEditCommands> ActiveEditCommands;
std::shared_ptr<IFileCommands> ActiveFileCommands;
std::shared_ptr<ISearchCommands> ActiveSearchCommands;

void ClearEditorSlots() {
  ActiveSearchCommands.reset();
  ActiveFileCommands.reset();
  ActiveEditCommands.reset();
  ActiveEditor.reset();
  EditorFactory.reset();
}

}  // namespace Norbex
