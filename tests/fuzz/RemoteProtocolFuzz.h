#pragma once
// The receive side of the remote protocol on one input: the reads never throw, write only
// the display and keep the memo line and the file buffers within their bounds. Shared by
// the fuzz target and a unit test that feeds it random streams.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RemoteProtocol.h"

inline void RemoteProtocolFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  TRemoteProtocol protocol;
  protocol.WriteDisplay = [&protocol](std::uint16_t address, std::uint8_t) {
    if (address < protocol.DisplayBase ||
        address >= protocol.DisplayBase + TRemoteProtocol::DisplayBytes)
      std::abort();
  };
  // The first byte sets the size of the reads, so splits are covered as well.
  const std::size_t chunk = std::size_t(data[0] % 16) + 1;
  for (std::size_t at = 1; at < size; at += chunk) {
    const std::size_t n = std::min(chunk, size - at);
    const TRemoteProtocol::TReadResult result = protocol.Receive(data + at, n);
    if (result.MemoLine && result.MemoLine->size() > 3 * TRemoteProtocol::MaxMemoBytesPerLine)
      std::abort();
    if (protocol.GetRemoteHexLine().size() > TRemoteProtocol::MaxHexLineLength) std::abort();
    if (protocol.GetRemoteHexLines().size() > TRemoteProtocol::MaxHexLines) std::abort();
  }
}
