// The receive side of the remote protocol: never throws, writes only the display, keeps its
// buffers within their bounds however the bytes are split.
#include <cstddef>
#include <cstdint>

#include "RemoteProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RemoteProtocolFuzzOne(data, size);
  return 0;
}
