#pragma once
#include <QString>
#include <cstdint>
#include <optional>

class TSerialPortMap;

// Zelto's settings file, the file of its registry key: the remote server's address and port,
// the reset pulse width and the run state, which the program keeps over a restart, and the
// serial devices that the COM names stand for, which a person writes there.
class TEmulatorSettings {
 public:
  static const QString RegistryKey;

  struct TValues {
    QString ServerHost;
    std::uint16_t ServerPort = 0;
    std::uint16_t ResetPulseWidth = 0;
    bool Running = false;
  };

  // The file's values over the given ones. A value of the wrong type ends the reading and the
  // values after it stay as given; a missing host stays too, rather than becoming empty.
  static TValues Read(TValues values);
  // Each of "COM1" .. "COM9" that the file holds as a string points that name at its device.
  static void ReadPortMap(TSerialPortMap& map);
  // Writes the values and keeps what else the file holds. A failure gives its reason in
  // German: the system's, or that the file there cannot be read.
  static std::optional<QString> Write(const TValues& values);
  // Tells a failed write with that reason.
  static QString WriteFailureText(const QString& germanReason);
};
