#pragma once
#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <functional>
#include <map>
#include <vector>

#include "KeypadKeys.h"

class QKeyEvent;
class QMainWindow;
class QWidget;

// The PC keyboard on a window's keypad: the window sees key events before its controls and
// passes them on; a PC key presses the keypad keys the keyboard map gives and lets go of them
// with its release, once per press whatever the key repeat does.
class TKeyboardInput : public QObject {
  Q_OBJECT
 public:
  // Presses or releases one keypad key as the mouse would.
  using TSetKeyDown = std::function<void(TKeypadKey, bool)>;

  // After the window's menus are made: closing one of them gives the keyboard back.
  TKeyboardInput(QMainWindow& window, TSetKeyDown setKeyDown);
  ~TKeyboardInput() override;

  void FormKeyDown(const QKeyEvent& event);
  void FormKeyUp(const QKeyEvent& event);
  // Lets go of every keypad key that a PC key holds down.
  void ReleaseHeldKeys();
  // A closed menu leaves the menu bar with the keyboard, where letters open menus: the
  // keyboard goes back to the control that had it, or to the window.
  void LeaveMenuBar();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMainWindow& FWindow;
  TSetKeyDown FSetKeyDown;
  // Keypad keys held by PC keys, by the PC key, so that every release finds them.
  std::map<quint64, std::vector<TKeypadKey>> FHeldKeys;
  // The last release of a PC key: its time and the keypad keys it let go.
  struct TKeyRelease {
    quint64 Key = 0;
    quint64 Time = 0;
    std::vector<TKeypadKey> Keys;
  };
  TKeyRelease FLastRelease;
  // The last control of the window but the menu bar that had the keyboard.
  QPointer<QWidget> FKeyboardHome;
};
