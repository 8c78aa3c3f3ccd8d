#include "KeyboardInput.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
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
  FReleaseTimer.setSingleShot(true);
  FReleaseTimer.setInterval(RepeatPressWaitMs);
  connect(&FReleaseTimer, &QTimer::timeout, this, [this] { TakeWaitingRelease(); });
  for (QAction* title : FWindow.menuBar()->actions()) {
    // A key's release goes to the menu, which has the keyboard now.
    connect(title->menu(), &QMenu::aboutToShow, this, [this] { ReleaseHeldKeys(); });
    // Once the menu has gone, when no other one has opened in its place.
    connect(title->menu(), &QMenu::aboutToHide, this,
            [this] { QTimer::singleShot(0, this, [this] { LeaveMenuBar(); }); });
  }
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now == FWindow.menuBar())
      ReleaseHeldKeys();
    else if (now && now->window() == &FWindow)
      FKeyboardHome = now;
  });
  qApp->installEventFilter(this);
}

TKeyboardInput::~TKeyboardInput() { qApp->removeEventFilter(this); }

bool TKeyboardInput::MenuInUse() const {
  return FWindow.menuBar()->hasFocus() || QApplication::activePopupWidget();
}

void TKeyboardInput::FormKeyDown(const QKeyEvent& event) {
  // Auto-repeat would press the keypad key again and again.
  if (event.isAutoRepeat()) return;
  const quint64 physical = PhysicalKeyOf(event);
  if (FWaitingRelease && FWaitingRelease->Key == physical && FWaitingRelease->Time != 0 &&
      FWaitingRelease->Time == event.timestamp()) {
    // An auto-repeat the window system left unmarked: the key was never let go.
    FReleaseTimer.stop();
    FWaitingRelease.reset();
    return;
  }
  TakeWaitingRelease();
  if (MenuInUse()) return ReleaseHeldKeys();
  const std::vector<TKeypadKey> keys = KeysPressedBy(event);
  if (keys.empty()) return;
  std::vector<TKeypadKey>& held = FHeldKeys[physical];
  for (TKeypadKey key : keys) {
    if (std::find(held.begin(), held.end(), key) == held.end()) held.push_back(key);
    FSetKeyDown(key, true);
  }
}

void TKeyboardInput::FormKeyUp(const QKeyEvent& event) {
  if (event.isAutoRepeat()) return;
  TakeWaitingRelease();
  if (MenuInUse()) return ReleaseHeldKeys();
  FWaitingRelease = TRelease{PhysicalKeyOf(event), event.timestamp(), KeysReleasedBy(event)};
  FReleaseTimer.start();
}

void TKeyboardInput::TakeWaitingRelease() {
  if (!FWaitingRelease) return;
  FReleaseTimer.stop();
  TRelease release = *std::exchange(FWaitingRelease, std::nullopt);
  // Whatever this PC key pressed goes up with it, whichever modifiers are held now.
  if (auto it = FHeldKeys.find(release.Key); it != FHeldKeys.end()) {
    for (TKeypadKey key : it->second)
      if (std::find(release.Keys.begin(), release.Keys.end(), key) == release.Keys.end())
        release.Keys.push_back(key);
    FHeldKeys.erase(it);
  }
  for (TKeypadKey key : release.Keys) FSetKeyDown(key, false);
}

void TKeyboardInput::ReleaseHeldKeys() {
  TakeWaitingRelease();
  for (const auto& [physical, keys] : std::exchange(FHeldKeys, {}))
    for (TKeypadKey key : keys) FSetKeyDown(key, false);
}

void TKeyboardInput::LeaveMenuBar() {
  ReleaseHeldKeys();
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
