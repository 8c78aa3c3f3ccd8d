#pragma once
#include <QObject>

class QMenu;

// A letter that several items of a menu share moves the selection on to the next enabled one
// of them, so each can be reached; Enter then chooses it. Qt moves only to the first, and
// when that one is disabled the selection stays nowhere and the others are out of reach.
// A letter only one item has keeps choosing it at once.
class TMenuMnemonics : public QObject {
 public:
  // Serves every menu below `owner` (menu bar menus, their submenus, popup menus) as it
  // stands now.
  static void Install(QObject& owner);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit TMenuMnemonics(QObject& owner) : QObject(&owner) {}
  static bool SelectNext(QMenu& menu, QChar letter);
};
