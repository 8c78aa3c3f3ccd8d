#pragma once
// A control of a window found by its name, as the user finds it by its caption.
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

template <class T>
T* Control(const QObject& window, const QString& name) {
  T* control = window.findChild<T*>(name);
  if (!control) throw std::runtime_error("no control named " + name.toStdString());
  return control;
}
