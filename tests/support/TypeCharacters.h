#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Types characters that have no key of their own (€, →, 汉), one key event each, as a
// keyboard layout or an input method delivers them.
inline void TypeCharacters(QWidget* widget, const QString& text) {
  for (qsizetype at = 0; at < text.size(); ++at) {
    const qsizetype length = text.at(at).isHighSurrogate() ? 2 : 1;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text.mid(at, length));
    QApplication::sendEvent(widget, &press);
    at += length - 1;
  }
}
