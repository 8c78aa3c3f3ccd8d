#pragma once
#include <memory>
#include <string>

#include "SerialHostLine.h"
#include "SerialLine.h"

class QSocketNotifier;

// A PC serial device as the ACIA's host line: the event loop tells of bytes and a hang-up as
// they come, between the machine's batches, so nothing polls the port.
class TSerialHostPort : public ISerialHostLine {
 public:
  TSerialHostPort();
  ~TSerialHostPort() override;

  int Open(const std::string& path, ISerialHostLineEvents& events) override;
  int Configure(const TSerialSettings& settings) override { return FLine.Configure(settings); }
  void Close() override;
  bool IsOpen() const override { return FLine.IsOpen(); }

 private:
  void ReadArrivals();

  TSerialLine FLine;
  ISerialHostLineEvents* FEvents = nullptr;
  std::unique_ptr<QSocketNotifier> FNotifier;
  // A Close from what ReadArrivals tells leaves the notifier to the event loop.
  bool FTelling = false;
};
