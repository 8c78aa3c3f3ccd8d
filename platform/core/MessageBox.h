#pragma once
#include <functional>
#include <string>

// A modal message box with an OK button, for code that knows no GUI. The application
// installs the real dialog; without a handler the call does nothing.
void ShowMessageBox(const std::string& caption, const std::string& text);
// Returns the previous handler.
using TMessageBoxHandler = std::function<void(const std::string& caption, const std::string& text)>;
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);
