#include "AfComPort.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>

#include "SerialPortMap.h"

namespace {

using TStopBits = TComPortSettings::TStopBits;
using TParity = TComPortSettings::TParity;
using TFlowControl = TComPortSettings::TFlowControl;

QString OpenErrorText(int error) {
  switch (error) {
    case ENOTTY: return QStringLiteral("this is no serial device");
    case EBUSY: return QStringLiteral("another program uses it");
    default: return QString::fromLocal8Bit(std::strerror(error));
  }
}

TSerialSettings LineSettings(const TComPortSettings& s) {
  TSerialSettings line;
  line.Baud = unsigned(s.BaudRate);
  line.DataBits = s.DataBits;
  switch (s.Parity) {
    case TParity::None: line.Parity = TSerialParity::None; break;
    case TParity::Odd: line.Parity = TSerialParity::Odd; break;
    case TParity::Even: line.Parity = TSerialParity::Even; break;
    case TParity::Mark: line.Parity = TSerialParity::Mark; break;
    case TParity::Space: line.Parity = TSerialParity::Space; break;
  }
  line.StopBits = s.StopBits == TStopBits::One ? TSerialStopBits::One : TSerialStopBits::Two;
  line.FlowControl = s.FlowControl == TFlowControl::XOnXOff  ? TSerialFlowControl::XOnXOff
                     : s.FlowControl == TFlowControl::RtsCts ? TSerialFlowControl::RtsCts
                                                             : TSerialFlowControl::None;
  // A terminal program keeps both lines up, as the Windows port default does.
  line.DTR = true;
  line.RTS = true;
  return line;
}

}  // namespace

TAfComPort::TAfComPort(QObject* owner) : QObject(owner) {}

TAfComPort::~TAfComPort() {
  // Quietly: whoever listened may be gone already.
  blockSignals(true);
  Close();
}

QString TAfComPort::GetDevicePath() const {
  if (FComNumber <= 0) return {};
  static const TSerialPortMap defaults;
  const TSerialPortMap& map = FPortMap ? *FPortMap : defaults;
  return QString::fromStdString(map.GetPath("COM" + std::to_string(FComNumber)));
}

QString TAfComPort::UnsupportedSetting(const TComPortSettings& s) {
  if (!TSerialLine::IsSupportedBaud(unsigned(std::max(0, s.BaudRate))))
    return QStringLiteral("%1 baud").arg(s.BaudRate);
  if (s.DataBits < 5 || s.DataBits > 8) return QStringLiteral("%1 data bits").arg(s.DataBits);
  // A UART gives one and a half stop bits only with 5 data bits, and only those for "two".
  if (s.StopBits == TStopBits::OneAndHalf && s.DataBits != 5)
    return QStringLiteral("1.5 stop bits with %1 data bits").arg(s.DataBits);
  if (s.StopBits == TStopBits::Two && s.DataBits == 5)
    return QStringLiteral("2 stop bits with 5 data bits");
  if (s.FlowControl == TFlowControl::DtrDsr) return QStringLiteral("DTR/DSR flow control");
  return {};
}

void TAfComPort::Configure(const TComPortSettings& settings) {
  if (const QString setting = UnsupportedSetting(settings); !setting.isEmpty())
    throw EComPortError(
        QStringLiteral("COM%1 cannot be set to %2: Linux serial ports do not offer it")
            .arg(FComNumber)
            .arg(setting)
            .toStdString());
  if (const int error = FLine.Configure(LineSettings(settings)))
    throw EComPortError(QStringLiteral("COM%1 (%2): %3")
                            .arg(FComNumber)
                            .arg(GetDevicePath(), OpenErrorText(error))
                            .toStdString());
}

void TAfComPort::Open() {
  if (IsOpen()) return;
  if (FComNumber <= 0) throw EComPortError("No COM port chosen");
  const QString path = GetDevicePath();
  if (const int error = FLine.Open(path.toStdString()))
    throw EComPortError(QStringLiteral("COM%1 (%2): %3")
                            .arg(FComNumber)
                            .arg(path, OpenErrorText(error))
                            .toStdString());
  try {
    Configure(FSettings);
  } catch (...) {
    FLine.Close();
    throw;
  }
  FReadNotifier = new QSocketNotifier(FLine.GetHandle(), QSocketNotifier::Read, this);
  connect(FReadNotifier, &QSocketNotifier::activated, this, &TAfComPort::ReadAvailable);
  FWriteNotifier = new QSocketNotifier(FLine.GetHandle(), QSocketNotifier::Write, this);
  FWriteNotifier->setEnabled(false);
  connect(FWriteNotifier, &QSocketNotifier::activated, this, [this] {
    FWriteNotifier->setEnabled(false);
    emit OutputRoom();
  });
  emit Opened();
}

void TAfComPort::Close() {
  if (!IsOpen()) return;
  // The notifiers go before the descriptor they watch.
  delete FReadNotifier;
  delete FWriteNotifier;
  FReadNotifier = FWriteNotifier = nullptr;
  FLine.Close();
  emit Closed();
}

void TAfComPort::SetComNumber(int number) {
  if (number == FComNumber) return;
  const bool wasOpen = IsOpen();
  Close();
  FComNumber = number;
  if (wasOpen && number > 0) Open();
}

void TAfComPort::SetSettings(const TComPortSettings& settings) {
  if (IsOpen()) {
    try {
      Configure(settings);
    } catch (...) {
      // What the line had stays; a half-made change is not left on it.
      FLine.Configure(LineSettings(FSettings));
      throw;
    }
  }
  FSettings = settings;
}

template <class T>
void TAfComPort::Change(T TComPortSettings::*field, T value) {
  TComPortSettings settings = FSettings;
  settings.*field = value;
  SetSettings(settings);
}

void TAfComPort::SetBaudRate(int baud) { Change(&TComPortSettings::BaudRate, baud); }
void TAfComPort::SetDataBits(int dataBits) { Change(&TComPortSettings::DataBits, dataBits); }
void TAfComPort::SetStopBits(TStopBits stopBits) { Change(&TComPortSettings::StopBits, stopBits); }
void TAfComPort::SetParity(TParity parity) { Change(&TComPortSettings::Parity, parity); }
void TAfComPort::SetFlowControl(TFlowControl flowControl) {
  Change(&TComPortSettings::FlowControl, flowControl);
}

QString TAfComPort::GetSettingsStr() const {
  static const char* const parities[] = {"N", "O", "E", "M", "S"};
  static const char* const stops[] = {"1", "1.5", "2"};
  return QString::asprintf(
      "COM%d: %d,%s,%s,%s", FComNumber, FSettings.BaudRate, parities[int(FSettings.Parity)],
      QByteArray::number(FSettings.DataBits).constData(), stops[int(FSettings.StopBits)]);
}

qint64 TAfComPort::WriteData(const char* data, qint64 size) {
  if (!IsOpen()) return -1;
  const long n = FLine.WriteSome(data, std::size_t(size));
  if (n < 0) {
    Fail(QString::fromLocal8Bit(std::strerror(errno)));
    return -1;
  }
  return n;
}

void TAfComPort::WaitForRoom() {
  if (FWriteNotifier) FWriteNotifier->setEnabled(true);
}

void TAfComPort::ReadAvailable() {
  char buffer[4096];
  QByteArray received;
  // A bounded helping: a partner that never pauses must not hold the user interface.
  for (int round = 0; round < 16; ++round) {
    const long n = FLine.Read(buffer, sizeof buffer);
    if (n == TSerialLine::HungUp) {
      if (!received.isEmpty()) emit DataReceived(received);
      Fail(QStringLiteral("the line was hung up"));
      return;
    }
    if (n < 0) {
      const int error = errno;
      if (!received.isEmpty()) emit DataReceived(received);
      Fail(error == EIO ? QStringLiteral("the line was hung up")
                        : QString::fromLocal8Bit(std::strerror(error)));
      return;
    }
    if (n == 0) break;
    received.append(buffer, n);
  }
  if (!received.isEmpty()) {
    emit DataReceived(received);
    return;
  }
  // Readable with nothing to read: the partner hung up or the device is gone. Without this
  // the notifier would fire again at once, for ever.
  if (FLine.HasHungUp()) Fail(QStringLiteral("the line was hung up"));
}

void TAfComPort::Fail(const QString& reason) {
  const QString message =
      QStringLiteral("COM%1 (%2): %3").arg(FComNumber).arg(GetDevicePath(), reason);
  Close();
  emit LineFailed(message);
}
