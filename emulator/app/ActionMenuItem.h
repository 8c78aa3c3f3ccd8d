#pragma once
#include <QAction>

#include "MachineViews.h"

// A menu item's check mark as the devices set it when they show and hide their windows.
class TActionMenuItem : public IMenuItem {
 public:
  explicit TActionMenuItem(QAction* action) : FAction(action) {}
  void SetChecked(bool checked) override { FAction->setChecked(checked); }
  bool GetChecked() const { return FAction->isChecked(); }
  QAction* GetAction() const { return FAction; }

 private:
  QAction* FAction;
};
