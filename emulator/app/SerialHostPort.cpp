#include "SerialHostPort.h"

#include <QSocketNotifier>
#include <cstdint>

TSerialHostPort::TSerialHostPort() = default;

TSerialHostPort::~TSerialHostPort() { Close(); }

int TSerialHostPort::Open(const std::string& path, ISerialHostLineEvents& events) {
  Close();
  if (const int error = FLine.Open(path)) return error;
  FEvents = &events;
  // A hang-up reads as ready too: the read tells it.
  FNotifier = std::make_unique<QSocketNotifier>(FLine.GetHandle(), QSocketNotifier::Read);
  QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { ReadArrivals(); });
  return 0;
}

void TSerialHostPort::Close() {
  if (FNotifier) {
    FNotifier->setEnabled(false);
    // A notifier must not be deleted while it emits.
    if (FTelling)
      FNotifier.release()->deleteLater();
    else
      FNotifier.reset();
  }
  FEvents = nullptr;
  FLine.Close();
}

void TSerialHostPort::ReadArrivals() {
  // One read each time: the notifier comes again while more waits, and the loop stays free.
  std::uint8_t buffer[4096];
  const long count = FLine.Read(buffer, sizeof buffer);
  // Nothing to read is a hang-up only when the line says so; else the wake-up was for nothing.
  if (count == 0 && !FLine.HasHungUp()) return;
  FTelling = true;
  if (count > 0) {
    FEvents->LineReceived(buffer, std::size_t(count));
  } else {
    // A line that fails is of no further use either: the notifier would come again at once.
    FNotifier->setEnabled(false);
    FEvents->LineHungUp();
  }
  FTelling = false;
}
