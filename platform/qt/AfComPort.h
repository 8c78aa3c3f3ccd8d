#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <stdexcept>

#include "SerialLine.h"

class TSerialPortMap;

class QSocketNotifier;

// What a serial port component raises when a port cannot be opened or set up.
class EComPortError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The line settings of a COM port, as the settings file and the options dialog know them.
struct TComPortSettings {
  enum class TStopBits { One, OneAndHalf, Two };
  enum class TParity { None, Odd, Even, Mark, Space };
  enum class TFlowControl { None, XOnXOff, RtsCts, DtrDsr };
  int BaudRate = 9600;
  int DataBits = 8;  // 4 to 8; a Linux port gives 5 to 8
  TStopBits StopBits = TStopBits::One;
  TParity Parity = TParity::None;
  TFlowControl FlowControl = TFlowControl::None;
  bool operator==(const TComPortSettings&) const = default;
};

// The serial port component: "COM n" through the program's COM-to-device map, opened
// exclusively, with its line settings; what arrives is read when the descriptor says so.
class TAfComPort : public QObject {
  Q_OBJECT
 public:
  explicit TAfComPort(QObject* owner = nullptr);
  ~TAfComPort() override;

  // A port that is open stays open. Raises EComPortError naming the device and the reason,
  // or the setting the line cannot take.
  void Open();
  void Close();
  bool IsOpen() const { return FLine.IsOpen(); }

  int GetComNumber() const { return FComNumber; }
  // While open, the port is closed and opened again on the new number; 0 means none chosen.
  void SetComNumber(int number);
  // The device the number stands for; empty for 0.
  QString GetDevicePath() const;
  // Where the numbers lead; the map must outlive the port. Without one, COM<n> is
  // /dev/ttyS<n-1>.
  void SetPortMap(const TSerialPortMap* map) { FPortMap = map; }

  const TComPortSettings& GetSettings() const { return FSettings; }
  // While open, the line takes them at once; a setting it cannot take raises EComPortError
  // and the port keeps everything it had.
  void SetSettings(const TComPortSettings& settings);
  void SetBaudRate(int baud);
  void SetDataBits(int dataBits);
  void SetStopBits(TComPortSettings::TStopBits stopBits);
  void SetParity(TComPortSettings::TParity parity);
  void SetFlowControl(TComPortSettings::TFlowControl flowControl);
  // "COM1: 9600,N,8,1": number, rate, parity letter, data bits, stop bits.
  QString GetSettingsStr() const;
  // Empty, or the setting a Linux serial port cannot give, as the user would name it.
  static QString UnsupportedSetting(const TComPortSettings& settings);

  // As many of the bytes as the port takes now (0 when its output buffer is full); a broken
  // line closes the port and gives -1.
  qint64 WriteData(const char* data, qint64 size);
  // One OutputRoom as soon as the port can take more.
  void WaitForRoom();

 signals:
  void Opened();
  void Closed();
  void DataReceived(const QByteArray& data);
  void OutputRoom();
  // The line broke (the device went away, a read or write failed); the port is closed.
  void LineFailed(const QString& message);

 private:
  void Configure(const TComPortSettings& settings);
  // One setting changed, the others kept.
  template <class T>
  void Change(T TComPortSettings::*field, T value);
  void ReadAvailable();
  void Fail(const QString& reason);

  TSerialLine FLine;
  const TSerialPortMap* FPortMap = nullptr;
  int FComNumber = 0;
  TComPortSettings FSettings;
  QSocketNotifier* FReadNotifier = nullptr;
  QSocketNotifier* FWriteNotifier = nullptr;
};
