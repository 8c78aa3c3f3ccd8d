#pragma once
#include <memory>
#include <utility>

#include "MachineViews.h"

// A device's window as the device holds it: the window, owned, and the menu item that shows
// its check mark while the window is up. W is the device's window interface.
template <class W>
class TWindowSlot {
 public:
  W* Get() const { return FWnd.get(); }
  W* operator->() const { return FWnd.get(); }
  explicit operator bool() const { return FWnd != nullptr; }
  IMenuItem* GetMenuItem() const { return FMenuItem; }

  // Takes a window from the device's factory; an earlier one is destroyed.
  void Attach(std::unique_ptr<W> window) { FWnd = std::move(window); }

  // A given menu item is remembered and checked.
  void Check(IMenuItem* item) {
    if (!item) return;
    FMenuItem = item;
    item->SetChecked(true);
  }
  // A remembered menu item is unchecked and forgotten.
  void Uncheck() {
    if (IMenuItem* item = std::exchange(FMenuItem, nullptr)) item->SetChecked(false);
  }

  void Show(IMenuItem* item) {
    if (FWnd) FWnd->ShowWindow();
    Check(item);
  }
  void Hide() {
    if (FWnd) FWnd->HideWindow();
    Uncheck();
  }
  // The window goes, the menu item stays as it is; the slot is empty while the window's
  // destructor runs.
  void Destroy() { FWnd.reset(); }
  // A window that closed and destroys itself: the slot lets go of it without destroying it.
  W* Release() {
    W* window = FWnd.release();
    Uncheck();
    return window;
  }

 private:
  std::unique_ptr<W> FWnd;
  IMenuItem* FMenuItem = nullptr;
};
