#pragma once
#include <cstddef>
#include <string>

#include "SerialSettings.h"

struct termios;

// One serial device, opened exclusively: raw 8-bit line, without flow control unless the
// settings ask for it, so the modem lines stay where they are set.
class TSerialLine {
 public:
  TSerialLine() = default;
  ~TSerialLine();
  TSerialLine(const TSerialLine&) = delete;
  TSerialLine& operator=(const TSerialLine&) = delete;

  // 0 or the errno of the failure; ENOTTY when the path is no terminal device, EBUSY
  // when someone else holds it.
  int Open(const std::string& path);
  void Close();
  bool IsOpen() const { return FHandle >= 0; }
  int GetHandle() const { return FHandle; }
  const std::string& GetPath() const { return FPath; }

  // Line format, then DTR and RTS. 0 or the errno; EINVAL for a rate or word length the
  // port does not know. Modem lines that the device does not have (a pty) are no failure.
  int Configure(const TSerialSettings& settings);
  // False when the device has no modem lines; the line stays usable.
  bool SetModemLines(bool dtr, bool rts);

  // What has arrived, without waiting: the count (0: nothing yet), -1 on an error, or
  // HungUp once the partner has hung up (the device is then of no further use).
  static constexpr long HungUp = -2;
  long Read(void* buffer, std::size_t size);
  // As much as the port takes now, without waiting: the count (0 when it is full), or -1.
  long WriteSome(const void* data, std::size_t size);
  // Whether the partner has hung up, without reading anything.
  bool HasHungUp() const;
  // All of it, waiting at most timeoutMs each time the port is full.
  bool Write(const void* data, std::size_t size, int timeoutMs);
  // Bytes that have arrived and wait to be read; -1 when the port cannot tell.
  long BytesWaiting() const;
  // Waits until everything written has left the port.
  bool Drain();

  // Whether the path is a terminal device that this user may open (it is opened and closed
  // again at once); Refused: it is there, but the user lacks the right to open it.
  enum class TPresence { Present, Absent, Refused };
  static TPresence Probe(const std::string& path);

  static bool IsSupportedBaud(unsigned baud);
  // What Configure does to the terminal settings, without a device: 0 or EINVAL.
  static int MakeRawLine(termios& t, const TSerialSettings& settings);

 private:
  int FHandle = -1;
  std::string FPath;
};
