#pragma once
#include <functional>
#include <memory>
#include <string>

#include "SerialHostLine.h"
#include "SerialLine.h"

class QSocketNotifier;
class TSerialPortMap;

// A PC serial device as the ACIA's host line: the map gives the device a port number leads to,
// and what fails is told in a message line. The event loop tells of bytes and a hang-up as they
// come, between the machine's batches, so nothing polls the port.
class TSerialHostPort : public ISerialHostLine {
 public:
  using TMessageSink = std::function<void(const std::string& line)>;
  // Both must outlive the port.
  TSerialHostPort(const TSerialPortMap& map, TMessageSink showMessage);
  ~TSerialHostPort() override;

  bool Connect(std::uint8_t port, ISerialHostLineEvents& events) override;
  bool Configure(const TSerialSettings& settings) override;
  void Close() override;
  bool IsOpen() const override { return FLine.IsOpen(); }

  // The reason in a failure line for the errno of an open or a setting.
  static std::string ErrorText(int error);

 private:
  void ReadArrivals();
  // "Serielle Schnittstelle COM<n> (<path>) " and what happened.
  void Tell(const std::string& what) const;

  const TSerialPortMap& FMap;
  TMessageSink FShowMessage;
  TSerialLine FLine;
  // The port number's name and device, for the messages.
  std::string FName, FPath;
  ISerialHostLineEvents* FEvents = nullptr;
  std::unique_ptr<QSocketNotifier> FNotifier;
  // A Close from what ReadArrivals tells leaves the notifier to the event loop.
  bool FTelling = false;
};
