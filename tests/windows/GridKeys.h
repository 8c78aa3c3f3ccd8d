#pragma once
// Keys of every kind a user may press while a grid cell's editor is open, pressed and released
// where the keyboard is at that moment.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <utility>

// Where a key goes when a user presses it.
inline QWidget* KeyboardTarget(QWidget* window) {
  return QApplication::focusWidget() ? QApplication::focusWidget() : window;
}

// Keys as a user types them: each goes to whatever has the focus at that moment.
inline void TypeAsUser(QWidget* window, const char* keys) {
  window->activateWindow();
  QApplication::processEvents();
  for (const char* k = keys; *k; ++k) QTest::keyClick(KeyboardTarget(window), *k);
}

// Keys that a cell editor takes no text from: modifiers and locks alone, function and system
// keys, and printable keys that no mask of letters and digits accepts; each with the modifiers
// the window system reports with it.
inline void PressKeysNoMaskTakes(QWidget* window) {
  struct TKey {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
  };
  static const TKey keys[] = {
      {Qt::Key_Shift, Qt::ShiftModifier, ""},
      {Qt::Key_Control, Qt::ControlModifier, ""},
      {Qt::Key_Alt, Qt::AltModifier, ""},
      {Qt::Key_AltGr, Qt::GroupSwitchModifier, ""},
      {Qt::Key_Meta, Qt::MetaModifier, ""},
      {Qt::Key_CapsLock, {}, ""},
      {Qt::Key_NumLock, {}, ""},
      {Qt::Key_ScrollLock, {}, ""},
      {Qt::Key_F1, {}, ""},
      {Qt::Key_F12, {}, ""},
      {Qt::Key_Insert, {}, ""},
      {Qt::Key_Pause, {}, ""},
      {Qt::Key_Print, {}, ""},
      {Qt::Key_Menu, {}, ""},
      {Qt::Key_VolumeUp, {}, ""},
      {Qt::Key_unknown, {}, ""},
      {Qt::Key_Dead_Circumflex, {}, ""},
      {Qt::Key_Comma, {}, ","},
      {Qt::Key_Minus, {}, "-"},
      {Qt::Key_Exclam, Qt::ShiftModifier, "!"},
      {Qt::Key_Y, Qt::ControlModifier, "\x19"},
  };
  for (const TKey& k : keys) {
    const QString text = QString::fromUtf8(k.Text);
    QKeyEvent press(QEvent::KeyPress, k.Key, k.Modifiers, text);
    QApplication::sendEvent(KeyboardTarget(window), &press);
    QKeyEvent release(QEvent::KeyRelease, k.Key, {}, text);
    QApplication::sendEvent(KeyboardTarget(window), &release);
  }
}

// Types a capital letter as a user does: Shift goes down first and comes up last.
inline void TypeCapital(QWidget* window, char letter) {
  QTest::keyPress(KeyboardTarget(window), Qt::Key_Shift, Qt::ShiftModifier);
  QTest::keyClick(KeyboardTarget(window), letter, Qt::ShiftModifier);
  QTest::keyRelease(KeyboardTarget(window), Qt::Key_Shift, {});
}
