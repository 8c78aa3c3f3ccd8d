#pragma once
#include <memory>

class QTabWidget;
class QWidget;

// A window that the program hides and shows again comes back where it was. Shown without a
// place of its own, a window is placed anew by the window manager, as at its first showing.
void KeepPlaceWhenHidden(QWidget* window);

// The place of a window that the program makes anew each time it shows it and destroys when
// it hides it (the processor window): each new window kept here comes back as the last one
// was when it went, at its place, in its size and on its page, and keeps its place when
// hidden as KeepPlaceWhenHidden does.
class TWindowPlace {
 public:
  TWindowPlace();
  // Before the window is first shown; its pages, if it has any, are those of the last one.
  void Keep(QWidget* window, QTabWidget* pages = nullptr);

  struct TPlace;

 private:
  // Shared with the windows, which may outlive this.
  std::shared_ptr<TPlace> FPlace;
};
