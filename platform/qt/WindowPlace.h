#pragma once

class QWidget;

// A window that the program hides and shows again comes back where it was. Shown without a
// place of its own, a window is placed anew by the window manager, as at its first showing.
void KeepPlaceWhenHidden(QWidget* window);
