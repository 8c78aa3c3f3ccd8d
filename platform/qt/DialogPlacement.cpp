#include "DialogPlacement.h"

#include <QEvent>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

TFramePlacement::TFramePlacement(QWidget* window, TRule rule)
    : QObject(window), FWindow(window), FRule(std::move(rule)) {
  window->installEventFilter(this);
}

void TFramePlacement::Place() {
  const QMargins frame = FrameMargins();
  const QSize outer = FWindow->size().grownBy(frame);
  const std::optional<QPoint> topLeft = FRule(outer);
  if (!topLeft) return;
  FPlacedFrame = frame;
  // The bounds are the frame's; the geometry set is the client area inside it.
  FWindow->setGeometry(QRect(*topLeft, outer).marginsRemoved(frame));
}

bool TFramePlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FWindow && event->type() == QEvent::Show && !event->spontaneous()) {
    // Shown, not yet mapped: the window handle is there to watch.
    if (QWindow* handle = FWindow->windowHandle()) handle->installEventFilter(this);
    Place();
  } else if (event->type() == QEvent::Expose && watched == FWindow->windowHandle() &&
             FWindow->isVisible() && FWindow->windowHandle()->isExposed()) {
    FFramed = true;
    if (FrameMargins() != FPlacedFrame) Place();
  }
  return false;
}

QMargins TFramePlacement::FrameMargins() const {
  const auto marginsOf = [](const QWidget* window) {
    const QRect outer = window->frameGeometry(), inner = window->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
  };
  const QWidget* owner = FWindow->parentWidget() ? FWindow->parentWidget()->window() : nullptr;
  // Not yet framed: the window manager will frame it like the window it belongs to.
  if (!FFramed && owner && owner->isVisible()) return marginsOf(owner);
  return marginsOf(FWindow);
}

void CentreOnScreen(QWidget* window) {
  new TFramePlacement(window, [window](const QSize& outer) -> std::optional<QPoint> {
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : window;
    const QScreen* screen = owner->screen();
    if (!screen) return std::nullopt;
    QRect bounds(QPoint(), outer);
    bounds.moveCenter(screen->availableGeometry().center());
    return bounds.topLeft();
  });
}
