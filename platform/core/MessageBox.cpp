#include "MessageBox.h"

#include <utility>

namespace {
TMessageBoxHandler& Handler() {
  static TMessageBoxHandler handler;
  return handler;
}
}  // namespace

void ShowMessageBox(const std::string& caption, const std::string& text) {
  if (Handler()) Handler()(caption, text);
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
  return std::exchange(Handler(), std::move(handler));
}
