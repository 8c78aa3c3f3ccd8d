// The remote protocol's receive side takes bytes as they come: one read of a stream and the
// same stream split into reads of any sizes give the same display writes, the same events
// in the same order, the same bytes that no command took, and end in the same state.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "RemoteProtocol.h"

namespace {
struct TOutcome {
  std::vector<std::pair<std::uint16_t, std::uint8_t>> Writes;
  std::vector<TRemoteProtocol::TEvent> Events;
  std::vector<std::uint8_t> Stray;
  TRemoteProtocol Protocol;

  TOutcome() {
    Protocol.WriteDisplay = [this](std::uint16_t address, std::uint8_t value) {
      Writes.emplace_back(address, value);
    };
  }
  void Receive(const std::uint8_t* data, std::size_t size) {
    TRemoteProtocol::TReadResult result = Protocol.Receive(data, size);
    for (TRemoteProtocol::TEvent& event : result.Events) Events.push_back(std::move(event));
    Stray.insert(Stray.end(), result.Stray.begin(), result.Stray.end());
  }
};

bool SameEvents(const std::vector<TRemoteProtocol::TEvent>& a,
                const std::vector<TRemoteProtocol::TEvent>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Kind != b[i].Kind || a[i].Lines != b[i].Lines || a[i].Intact != b[i].Intact)
      return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte seeds the sizes of the reads; the rest is the stream.
  std::uint32_t seed = data[0] * 2654435761u + 1;
  const std::uint8_t* stream = data + 1;
  const std::size_t length = size - 1;

  TOutcome whole, split;
  whole.Receive(stream, length);
  for (std::size_t at = 0; at < length;) {
    seed = seed * 1103515245u + 12345u;
    // Mostly short reads, sometimes an empty one, now and then a long one.
    std::size_t n = (seed >> 16) % 8 == 0 ? (seed >> 8) % 300 : (seed >> 16) % 5;
    n = std::min(n, length - at);
    split.Receive(stream + at, n);
    at += n;
  }
  if (split.Writes != whole.Writes || !SameEvents(split.Events, whole.Events) ||
      split.Stray != whole.Stray)
    std::abort();
  const TRemoteProtocol &a = whole.Protocol, &b = split.Protocol;
  if (a.GetRemoteState() != b.GetRemoteState() ||
      a.GetRemoteFileReceiving() != b.GetRemoteFileReceiving() ||
      a.GetRemoteHexLine() != b.GetRemoteHexLine() ||
      a.GetRemoteHexLines() != b.GetRemoteHexLines())
    std::abort();
  return 0;
}
