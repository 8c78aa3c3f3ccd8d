#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

// The application's idle event: the handler runs whenever the event queue is empty and
// sets `done` to false to be called again at once. Nothing runs while a system message box
// or file dialog is open.
class TIdleHandler : public QObject {
  Q_OBJECT
 public:
  using THandler = std::function<void(bool& done)>;
  explicit TIdleHandler(QObject* parent = nullptr);

  void SetOnIdle(THandler handler);
  // Asks for the handler to be called again, e.g. after the state it depends on changed.
  void Wake();
  bool IsWaiting() const { return !FTimer.isActive(); }

 private:
  void Fire();

  QTimer FTimer;
  THandler FHandler;
};
