#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "KeypadKeys.h"

class QKeyEvent;
class QMainWindow;
class QWidget;

// The PC keyboard on a window's keypad: the window sees key events before its controls and
// passes them on; a PC key presses the keypad keys the keyboard map gives and lets go of them
// with its release, once per press whatever the key repeat does. While a menu has the
// keyboard no keypad key moves.
class TKeyboardInput : public QObject {
  Q_OBJECT
 public:
  // Presses or releases one keypad key as the mouse would.
  using TSetKeyDown = std::function<void(TKeypadKey, bool)>;

  // The window system does not mark every auto-repeat: it sends a release and a press of the
  // key at one instant. A release waits this long for such a press before it counts.
  static constexpr int RepeatPressWaitMs = 100;

  // After the window's menus are made: closing one of them gives the keyboard back.
  TKeyboardInput(QMainWindow& window, TSetKeyDown setKeyDown);
  ~TKeyboardInput() override;

  void FormKeyDown(const QKeyEvent& event);
  void FormKeyUp(const QKeyEvent& event);
  // Lets go of every keypad key that a PC key holds down, a waiting release first.
  void ReleaseHeldKeys();
  // A closed menu leaves the menu bar with the keyboard, where letters open menus: the
  // keyboard goes back to the control that had it, or to the window.
  void LeaveMenuBar();
  // A release waits for a repeat press.
  bool HasWaitingRelease() const { return FWaitingRelease.has_value(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The menu bar has the keyboard (after a lone Alt) or a menu is open.
  bool MenuInUse() const;
  // The waiting release counts now.
  void TakeWaitingRelease();

  QMainWindow& FWindow;
  TSetKeyDown FSetKeyDown;
  // Keypad keys held by PC keys, by the PC key, so that every release finds them.
  std::map<quint64, std::vector<TKeypadKey>> FHeldKeys;
  struct TRelease {
    quint64 Key = 0;
    quint64 Time = 0;
    // What it lets go of besides what its PC key holds.
    std::vector<TKeypadKey> Keys;
  };
  std::optional<TRelease> FWaitingRelease;
  QTimer FReleaseTimer;
  // The last control of the window but the menu bar that had the keyboard.
  QPointer<QWidget> FKeyboardHome;
};
