#include "IdleHandler.h"

#include <QElapsedTimer>

#include "SystemDialogs.h"

namespace {
// Calls that ask to be repeated are batched up to this long before events are served again.
constexpr qint64 SliceNanoseconds = 8'000'000;
// While a system dialog is open, look again this often.
constexpr int PausedPollMs = 20;
}  // namespace

TIdleHandler::TIdleHandler(QObject* parent) : QObject(parent) {
  FTimer.setInterval(0);
  connect(&FTimer, &QTimer::timeout, this, &TIdleHandler::Fire);
}

void TIdleHandler::SetOnIdle(THandler handler) {
  FHandler = std::move(handler);
  Wake();
}

void TIdleHandler::Wake() {
  FTimer.setInterval(0);
  if (!FTimer.isActive()) FTimer.start();
}

void TIdleHandler::Fire() {
  if (!FHandler) {
    FTimer.stop();
    return;
  }
  if (SystemDialogs::IsOpen()) {
    FTimer.setInterval(PausedPollMs);
    return;
  }
  FTimer.setInterval(0);
  QElapsedTimer slice;
  slice.start();
  bool done = true;
  do {
    done = true;
    FHandler(done);
  } while (!done && slice.nsecsElapsed() < SliceNanoseconds && !SystemDialogs::IsOpen());
  if (done) FTimer.stop();
}
