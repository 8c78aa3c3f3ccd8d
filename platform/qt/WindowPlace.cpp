#include "WindowPlace.h"

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTabWidget>
#include <QWidget>
#include <QWindow>

// Of the client area, as the window system places it.
struct TWindowPlace::TPlace {
  QPoint Point;
  QSize Size;
  int Page = -1;
  bool Known = false;
};

namespace {
class TPlaceKeeper : public QObject {
 public:
  TPlaceKeeper(QWidget* window, std::shared_ptr<TWindowPlace::TPlace> place,
               QTabWidget* pages = nullptr)
      : QObject(window), FWindow(window), FPlace(std::move(place)), FPages(pages) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // A minimised window is hidden and shown by the window system, which keeps its place.
    if (watched != FWindow || event->spontaneous() || !FWindow->isWindow()) return false;
    if (event->type() == QEvent::Hide) {
      FPlace->Point = FWindow->geometry().topLeft();
      FPlace->Size = FWindow->size();
      if (FPages) FPlace->Page = FPages->currentIndex();
      FPlace->Known = true;
    } else if (event->type() == QEvent::Show && FPlace->Known) {
      // Asked for in so many words: a window manager places a window that asks for no place
      // anew, or where the window first appeared.
      if (QWindow* handle = FWindow->windowHandle()) handle->setPosition(FPlace->Point);
    }
    return false;
  }

 private:
  QWidget* FWindow;
  std::shared_ptr<TWindowPlace::TPlace> FPlace;
  QPointer<QTabWidget> FPages;
};
}  // namespace

void KeepPlaceWhenHidden(QWidget* window) {
  window->installEventFilter(new TPlaceKeeper(window, std::make_shared<TWindowPlace::TPlace>()));
}

TWindowPlace::TWindowPlace() : FPlace(std::make_shared<TPlace>()) {}

void TWindowPlace::Keep(QWidget* window, QTabWidget* pages) {
  if (FPlace->Known) {
    window->resize(FPlace->Size);
    if (pages && FPlace->Page >= 0) pages->setCurrentIndex(FPlace->Page);
  }
  window->installEventFilter(new TPlaceKeeper(window, FPlace, pages));
}
