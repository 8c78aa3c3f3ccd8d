#include "SerialHostPort.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "SerialPortMap.h"

TSerialHostPort::TSerialHostPort(const TSerialPortMap& map, TMessageSink showMessage)
    : FMap(map), FShowMessage(std::move(showMessage)) {}

TSerialHostPort::~TSerialHostPort() { Close(); }

std::string TSerialHostPort::ErrorText(int error) {
  switch (error) {
    case ENOTTY: return "kein serielles Gerät";
    case EBUSY: return "wird bereits benutzt";
    case ENOENT: return "nicht vorhanden";
    case EACCES:
    case EPERM: return "keine Zugriffsberechtigung";
    default: return std::strerror(error);
  }
}

void TSerialHostPort::Tell(const std::string& what) const {
  if (FShowMessage) FShowMessage("Serielle Schnittstelle " + FName + " (" + FPath + ") " + what);
}

bool TSerialHostPort::Connect(std::uint8_t port, ISerialHostLineEvents& events) {
  Close();
  FName = "COM" + std::to_string(port);
  FPath = FMap.GetPath(FName);
  if (const int error = FLine.Open(FPath)) {
    Tell("konnte nicht geöffnet werden: " + ErrorText(error) + ";");
    return false;
  }
  FEvents = &events;
  // A hang-up reads as ready too: the read tells it.
  FNotifier = std::make_unique<QSocketNotifier>(FLine.GetHandle(), QSocketNotifier::Read);
  QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { ReadArrivals(); });
  return true;
}

bool TSerialHostPort::Configure(const TSerialSettings& settings) {
  const int error = FLine.Configure(settings);
  if (error != 0) Tell("konnte nicht eingestellt werden: " + ErrorText(error) + ";");
  return error == 0;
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
    // The ACIA closes the port as it hears of it.
    FEvents->LineHungUp();
    Tell("ist nicht mehr verbunden: Gegenstelle hat aufgelegt;");
  }
  FTelling = false;
}
