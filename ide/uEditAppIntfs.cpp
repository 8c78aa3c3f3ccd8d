#include "uEditAppIntfs.h"

#include <QCoreApplication>
#include <QObject>

#include "Assertion.h"

namespace Norbex {

namespace {
const QString kSlotsName = QStringLiteral("NorbexEditorSlots");

// Owned by the application, so the slots end with it.
class TSlotsHolder : public QObject {
 public:
  explicit TSlotsHolder(QObject* application) : QObject(application) {
    setObjectName(kSlotsName);
    Slots.EditorFactory = NewEditorFactory();
  }
  ~TSlotsHolder() override { Slots.Clear(); }

  TEditorSlots Slots;
};
}  // namespace

IMainWindow* MainWindowOf(const QObject* object) {
  for (; object; object = object->parent())
    if (auto* window = dynamic_cast<IMainWindow*>(const_cast<QObject*>(object))) return window;
  return nullptr;
}

TCommandsDataModule* CommandsOf(const QObject* object) {
  const IMainWindow* window = MainWindowOf(object);
  return window ? window->Commands() : nullptr;
}

void TEditorSlots::ClearActive() {
  ActiveSearchCommands.reset();
  ActiveFileCommands.reset();
  ActiveEditCommands.reset();
  ActiveEditor.reset();
}

void TEditorSlots::Clear() {
  ClearActive();
  EditorFactory.reset();
}

TEditorSlots& EditorSlots() {
  QCoreApplication* application = QCoreApplication::instance();
  ZN_ASSERT(application);
  auto* holder = static_cast<TSlotsHolder*>(
      application->findChild<QObject*>(kSlotsName, Qt::FindDirectChildrenOnly));
  if (!holder) holder = new TSlotsHolder(application);
  return holder->Slots;
}

}  // namespace Norbex
