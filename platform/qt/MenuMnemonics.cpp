#include "MenuMnemonics.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <vector>

void TMenuMnemonics::Install(QObject& owner) {
  auto* filter = new TMenuMnemonics(owner);
  for (QMenu* menu : owner.findChildren<QMenu*>()) menu->installEventFilter(filter);
}

bool TMenuMnemonics::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* menu = qobject_cast<QMenu*>(watched);
  const auto* key = static_cast<QKeyEvent*>(event);
  // The keys QMenu takes as an item's letter.
  const Qt::KeyboardModifiers mods = key->modifiers();
  if (!menu || key->text().size() != 1 ||
      (mods != Qt::NoModifier && mods != Qt::AltModifier && mods != Qt::ShiftModifier))
    return false;
  return SelectNext(*menu, key->text().front());
}

bool TMenuMnemonics::SelectNext(QMenu& menu, QChar letter) {
  const int wanted = letter.toUpper().unicode();
  int sharing = 0;
  std::vector<QAction*> enabled;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator() || menu.actionGeometry(action).isNull()) continue;
    if ((QKeySequence::mnemonic(action->text())[0].toCombined() & 0xffff) != wanted) continue;
    ++sharing;
    if (action->isEnabled()) enabled.push_back(action);
  }
  // Qt's own way is right for a letter of one item (chosen at once) and of disabled ones only.
  if (sharing < 2 || enabled.empty()) return false;
  std::size_t next = 0;
  for (std::size_t i = 0; i < enabled.size(); ++i)
    if (enabled[i] == menu.activeAction()) next = (i + 1) % enabled.size();
  menu.setActiveAction(enabled[next]);
  return true;
}
