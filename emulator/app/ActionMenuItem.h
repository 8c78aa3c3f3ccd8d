#pragma once
#include <QAction>

#include "MachineViews.h"

// Sets a menu item's check mark. An unchecked item is not checkable at all, so that it shows
// no empty box and choosing it toggles nothing by itself.
inline void SetMenuItemChecked(QAction* item, bool checked) {
  item->setCheckable(checked);
  item->setChecked(checked);
}

// A menu item's check mark as the devices set it when they show and hide their windows.
class TActionMenuItem : public IMenuItem {
 public:
  explicit TActionMenuItem(QAction* action) : FAction(action) {}
  void SetChecked(bool checked) override { SetMenuItemChecked(FAction, checked); }

 private:
  QAction* FAction;
};
