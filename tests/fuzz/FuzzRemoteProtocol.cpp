#include <cstddef>
#include <cstdint>

#include "RemoteProtocolFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RemoteProtocolFuzzOne(data, size);
  return 0;
}
