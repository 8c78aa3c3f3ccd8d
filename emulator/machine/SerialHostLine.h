#pragma once
#include <cstddef>
#include <cstdint>

#include "SerialSettings.h"

// What a host line tells its user of the far side, between the machine's batches.
class ISerialHostLineEvents {
 public:
  virtual ~ISerialHostLineEvents() = default;
  // Bytes from the partner; they are gone from the line.
  virtual void LineReceived(const std::uint8_t* data, std::size_t count) = 0;
  // The partner hung up, or the line failed: it is of no further use.
  virtual void LineHungUp() = 0;
};

// The PC serial port that the ACIA's connection opens, as the ACIA sees it: a port number
// and the answer. Where the number leads, opening the device and telling the user what failed
// are the program's; it plugs in the real port, and without one no port can be chosen.
class ISerialHostLine {
 public:
  virtual ~ISerialHostLine() = default;
  // Opens PC port COM<port>; false when it could not, which the line has told. While open,
  // what arrives is told to `events`.
  virtual bool Connect(std::uint8_t port, ISerialHostLineEvents& events) = 0;
  // The line format, then DTR and RTS; false when the port did not take them, which the line
  // has told. The port stays open either way.
  virtual bool Configure(const TSerialSettings& settings) = 0;
  // Tells nothing more.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
};
