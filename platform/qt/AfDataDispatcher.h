#pragma once
#include <QByteArray>
#include <QObject>
#include <QPointer>

class QIODevice;
#include "AfComPort.h"

// Moves data between a serial port and its users: a whole stream written in blocks as the
// port has room, single typed characters, and what the port receives.
class TAfDataDispatcher : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kBlockSize = 1024;

  explicit TAfDataDispatcher(QObject* owner = nullptr);
  ~TAfDataDispatcher() override;

  void SetDataProvider(TAfComPort* port);
  TAfComPort* GetDataProvider() const { return FPort; }

  // Writes the stream from its start, a block of at most kBlockSize bytes each time the port
  // has room, then fires WriteStreamDone; with `freeWhenDone` the stream is deleted then.
  // Refused with an error while another stream is written or the port is closed; a refused
  // stream is deleted at once when `freeWhenDone`.
  void WriteStream(QIODevice* stream, bool freeWhenDone);
  // One character, as typed; refused with an error while a stream is written.
  void WriteChar(char c);
  bool IsWritingStream() const { return FStream != nullptr; }
  // The linked views clear themselves.
  void SignalClear();

 signals:
  void WriteStreamDone();
  void DataReceived(const QByteArray& data);
  void ClearRequested();

 private:
  void Flush();
  void EndStream();

  QPointer<TAfComPort> FPort;
  QIODevice* FStream = nullptr;
  bool FFreeStream = false;
  QByteArray FPending;  // taken from the stream or typed, not yet taken by the port
};
