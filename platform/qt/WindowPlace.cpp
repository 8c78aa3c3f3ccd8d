#include "WindowPlace.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {
class TPlaceKeeper : public QObject {
 public:
  explicit TPlaceKeeper(QWidget* window) : QObject(window), FWindow(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A minimised window is hidden by the window system, which also brings it back.
    if (watched == FWindow && event->type() == QEvent::Hide && !event->spontaneous() &&
        FWindow->isWindow())
      FWindow->move(FWindow->pos());
    return false;
  }

 private:
  QWidget* FWindow;
};
}  // namespace

void KeepPlaceWhenHidden(QWidget* window) { window->installEventFilter(new TPlaceKeeper(window)); }
