#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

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

// The PC serial port that the ACIA's connection opens, as the ACIA sees it. The program plugs
// in the real port; without one no port can be chosen.
class ISerialHostLine {
 public:
  virtual ~ISerialHostLine() = default;
  // 0 or the errno of the failure: ENOTTY when the path is no terminal device, EBUSY when
  // someone else holds it. While open, what arrives is told to `events`.
  virtual int Open(const std::string& path, ISerialHostLineEvents& events) = 0;
  // The line format, then DTR and RTS; 0 or the errno.
  virtual int Configure(const TSerialSettings& settings) = 0;
  // Tells nothing more.
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
};
