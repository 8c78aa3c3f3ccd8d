#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "MachineViews.h"

// A device's window slot as the commands that show and hide it see it, whatever its window.
class IWindowSlot {
 public:
  virtual bool HasWindow() const = 0;
  // The window was shown through a menu item and not hidden since; the item is checked.
  virtual bool IsChecked() const = 0;
  virtual void Show(IMenuItem* item) = 0;
  virtual void Hide() = 0;

 protected:
  ~IWindowSlot() = default;
};

// A device's window as the device holds it: the window, owned, and the menu item that shows
// its check mark while the window is up. W is the device's window interface.
template <class W>
class TWindowSlot : public IWindowSlot {
 public:
  W* Get() const { return FWnd.get(); }
  W* operator->() const { return FWnd.get(); }
  explicit operator bool() const { return FWnd != nullptr; }
  IMenuItem* GetMenuItem() const { return FMenuItem; }
  bool HasWindow() const override { return FWnd != nullptr; }
  bool IsChecked() const override { return FMenuItem != nullptr; }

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

  void Show(IMenuItem* item) override {
    if (FWnd) FWnd->ShowWindow();
    Check(item);
  }
  void Hide() override {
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

// A slot whose window is made when it is shown and destroyed when it is hidden, as the
// processor's is.
template <class W>
class TOnDemandWindowSlot : public TWindowSlot<W> {
 public:
  // The maker may return none (no window factory yet); then nothing is shown. `changed`, if
  // any, is told after the window came or went.
  explicit TOnDemandWindowSlot(std::function<std::unique_ptr<W>()> make,
                               std::function<void()> changed = {})
      : FMake(std::move(make)), FChanged(std::move(changed)) {}

  // A new window shows itself; an open one is left as it is.
  void Show(IMenuItem* item) override {
    if (*this) return;
    this->Attach(FMake());
    if (*this) this->Check(item);
    if (FChanged) FChanged();
  }
  void Hide() override {
    if (!*this) return;
    this->Destroy();
    this->Uncheck();
    if (FChanged) FChanged();
  }

 private:
  std::function<std::unique_ptr<W>()> FMake;
  std::function<void()> FChanged;
};
