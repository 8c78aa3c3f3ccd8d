#include "WindowPlace.h"

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>
#include <QWindow>

namespace {
class TPlaceKeeper : public QObject {
 public:
  explicit TPlaceKeeper(QWidget* window) : QObject(window), FWindow(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A minimised window is hidden and shown by the window system, which keeps its place.
    if (watched != FWindow || event->spontaneous() || !FWindow->isWindow()) return false;
    if (event->type() == QEvent::Hide) {
      FPlace = FWindow->geometry().topLeft();
      FHidden = true;
    } else if (event->type() == QEvent::Show && FHidden) {
      // Asked for in so many words: a window manager places a window that asks for no place
      // anew, or where the window first appeared.
      if (QWindow* handle = FWindow->windowHandle()) handle->setPosition(FPlace);
    }
    return false;
  }

 private:
  QWidget* FWindow;
  // Of the client area, as the window system places it.
  QPoint FPlace;
  bool FHidden = false;
};
}  // namespace

void KeepPlaceWhenHidden(QWidget* window) { window->installEventFilter(new TPlaceKeeper(window)); }
