#include "RomMod.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "AddrDecoder.h"
#include "BuiltinRomImage.h"

void TRomModule::SetValue(std::uint16_t address, std::uint8_t) { RefuseWrite(address, "ROM-"); }

namespace {
// Reads up to buffer.size() bytes; -1 when the file cannot be opened or read.
long ReadImageFile(const std::string& name, std::vector<std::uint8_t>& buffer) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::size_t total = 0;
  while (total < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return -1;
    }
    if (n == 0) break;
    total += std::size_t(n);
  }
  ::close(fd);
  return long(total);
}
}  // namespace

void TRomModule::Loaded() {
  TMemoryArrayModule::Loaded();
  if (FRomFile.empty()) return;
  std::vector<std::uint8_t> buffer(FNumOfBytes);
  long length = ReadImageFile(FRomFile, buffer);
  if (length < 0) {
    std::copy_n(BuiltinRomImage.begin(), std::min<std::size_t>(buffer.size(), BuiltinRomImage.size()),
                buffer.begin());
    length = long(buffer.size());
  }
  for (long i = 0; i < length; ++i) SetMemory(int(i), buffer[std::size_t(i)]);
}
