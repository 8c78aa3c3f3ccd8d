#include "KeyboardInput.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "KeyboardMap.h"

namespace {
// The PC key behind an event: its scan code where the platform gives one, so that a
// release with another modifier (another key symbol) still finds the press.
quint64 PhysicalKeyOf(const QKeyEvent& event) {
  return event.nativeScanCode() ? event.nativeScanCode()
                                : (quint64(1) << 32) | quint64(event.key());
}
}  // namespace

TKeyboardInput::TKeyboardInput(QMainWindow& window, TSetKeyDown setKeyDown)
    : FWindow(window), FSetKeyDown(std::move(setKeyDown)) {
  // Once the menu has gone, when no other one has opened in its place.
  for (QAction* title : FWindow.menuBar()->actions())
    connect(title->menu(), &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { LeaveMenuBar(); }); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now && now != FWindow.menuBar() && now->window() == &FWindow) FKeyboardHome = now;
  });
  qApp->installEventFilter(this);
}

TKeyboardInput::~TKeyboardInput() { qApp->removeEventFilter(this); }

void TKeyboardInput::FormKeyDown(const QKeyEvent& event) {
  // Auto-repeat would press the keypad key again and again.
  if (event.isAutoRepeat()) return;
  const Qt::KeyboardModifiers mods = event.modifiers();
  const std::vector<TKeypadKey> keys =
      KeysPressedBy(event.key(), mods & Qt::ControlModifier, mods & Qt::AltModifier);
  const quint64 physical = PhysicalKeyOf(event);
  // The window system does not always mark a repeat: a release and a press of the same key at
  // the same instant are one. The keys the release let go are held again, whatever the
  // modifiers say now (Ctrl may be up by then), so a repeat never presses another key.
  if (FLastRelease.Time != 0 && FLastRelease.Time == event.timestamp() &&
      FLastRelease.Key == physical) {
    std::vector<TKeypadKey>& held = FHeldKeys[physical];
    for (TKeypadKey key : std::exchange(FLastRelease, {}).Keys) {
      held.push_back(key);
      FSetKeyDown(key, true);
    }
    return;
  }
  if (keys.empty()) return;
  std::vector<TKeypadKey>& held = FHeldKeys[physical];
  for (TKeypadKey key : keys) {
    if (std::find(held.begin(), held.end(), key) == held.end()) held.push_back(key);
    FSetKeyDown(key, true);
  }
}

void TKeyboardInput::FormKeyUp(const QKeyEvent& event) {
  if (event.isAutoRepeat()) return;
  std::vector<TKeypadKey> keys = KeysReleasedBy(event.key(), event.modifiers() & Qt::AltModifier);
  const quint64 physical = PhysicalKeyOf(event);
  FLastRelease = {physical, event.timestamp(), {}};
  // Whatever this PC key pressed goes up with it, whichever modifiers are held now.
  if (auto it = FHeldKeys.find(physical); it != FHeldKeys.end()) {
    FLastRelease.Keys = it->second;
    for (TKeypadKey key : it->second)
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    FHeldKeys.erase(it);
  }
  for (TKeypadKey key : keys) FSetKeyDown(key, false);
}

void TKeyboardInput::ReleaseHeldKeys() {
  const auto held = std::exchange(FHeldKeys, {});
  FLastRelease = {};
  for (const auto& [physical, keys] : held)
    for (TKeypadKey key : keys) FSetKeyDown(key, false);
}

void TKeyboardInput::LeaveMenuBar() {
  if (QApplication::activePopupWidget() || !FWindow.menuBar()->hasFocus()) return;
  QWidget* home = FKeyboardHome;
  // Losing the keyboard ends the bar's keyboard mode.
  if (home && home->isEnabled() && home->isVisible())
    home->setFocus(Qt::OtherFocusReason);
  else
    FWindow.menuBar()->clearFocus();
}

bool TKeyboardInput::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Key releases that happen elsewhere never reach us.
  if (type == QEvent::ActivationChange) {
    if (watched == &FWindow && !FWindow.isActiveWindow()) ReleaseHeldKeys();
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != &FWindow) return false;
  // Key events travel up from the focus widget; take each one once, where it starts.
  QWidget* focus = QApplication::focusWidget();
  QWidget* first = focus && focus->window() == &FWindow ? focus : &FWindow;
  if (widget != first) return false;
  const auto& key = static_cast<const QKeyEvent&>(*event);
  if (type == QEvent::KeyPress)
    FormKeyDown(key);
  else
    FormKeyUp(key);
  return false;
}
