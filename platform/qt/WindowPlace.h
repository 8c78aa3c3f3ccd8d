#pragma once
#include <memory>

class QWidget;

// A window that the program hides and shows again comes back where it was. Shown without a
// place of its own, a window is placed anew by the window manager, as at its first showing.
void KeepPlaceWhenHidden(QWidget* window);

// The place of a window that the program makes anew each time it shows it and destroys when
// it hides it (the processor window): each new window kept here comes back where the last one
// was when it went, and keeps its place when hidden as KeepPlaceWhenHidden does.
class TWindowPlace {
 public:
  TWindowPlace();
  // Before the window is first shown.
  void Keep(QWidget* window);

  struct TPlace;

 private:
  // Shared with the windows, which may outlive this.
  std::shared_ptr<TPlace> FPlace;
};
