#pragma once
#include <QWidget>
#include <exception>

// The application's standard error handler: a message box with the error's text.
void ShowException(QWidget* parent, const std::exception& error);

// Runs a handler; an error it raises is shown instead of leaving the event loop.
template <class F>
bool Guarded(QWidget* parent, F&& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowException(parent, error);
    return false;
  }
}
