#include "AfDataDispatcher.h"

#include <QIODevice>
#include <stdexcept>

#include "AfComPort.h"

TAfDataDispatcher::TAfDataDispatcher(QObject* owner) : QObject(owner) {}

TAfDataDispatcher::~TAfDataDispatcher() {
  if (FFreeStream) delete FStream;
}

void TAfDataDispatcher::SetDataProvider(TAfComPort* port) {
  if (FPort) disconnect(FPort, nullptr, this, nullptr);
  FPort = port;
  if (!port) return;
  connect(port, &TAfComPort::DataReceived, this, &TAfDataDispatcher::DataReceived);
  connect(port, &TAfComPort::OutputRoom, this, &TAfDataDispatcher::Flush);
  // What the port can no longer take is dropped, and a stream ends with it.
  connect(port, &TAfComPort::Closed, this, [this] {
    FPending.clear();
    if (FStream) EndStream();
  });
}

void TAfDataDispatcher::WriteStream(QIODevice* stream, bool freeWhenDone) {
  const char* refusal = nullptr;
  if (FStream)
    refusal = "Write stream operation isn't completed yet";
  else if (!FPort || !FPort->IsOpen())
    refusal = "The COM port is not open";
  if (refusal) {
    if (freeWhenDone) delete stream;
    throw std::runtime_error(refusal);
  }
  FStream = stream;
  FFreeStream = freeWhenDone;
  if (!stream->isSequential()) stream->seek(0);
  // The first block goes when the port reports room, like every other.
  FPort->WaitForRoom();
}

void TAfDataDispatcher::WriteChar(char c) {
  if (FStream) throw std::runtime_error("Write is not allowed when writing Stream is in progress");
  if (!FPort || !FPort->IsOpen()) throw std::runtime_error("The COM port is not open");
  FPending.append(c);
  Flush();
}

void TAfDataDispatcher::SignalClear() { emit ClearRequested(); }

void TAfDataDispatcher::Flush() {
  while (FPort && FPort->IsOpen()) {
    if (FPending.isEmpty()) {
      if (!FStream) return;
      FPending = FStream->read(kBlockSize);
      if (FPending.isEmpty()) {
        EndStream();
        return;
      }
    }
    const qint64 n = FPort->WriteData(FPending.constData(), FPending.size());
    if (n < 0) return;  // the port closed itself and said why
    FPending.remove(0, n);
    if (!FPending.isEmpty()) {
      FPort->WaitForRoom();
      return;
    }
    // The next block waits for the port to report room again.
    if (FStream) {
      FPort->WaitForRoom();
      return;
    }
  }
}

void TAfDataDispatcher::EndStream() {
  QIODevice* stream = FStream;
  FStream = nullptr;
  if (FFreeStream) delete stream;
  FFreeStream = false;
  emit WriteStreamDone();
}
