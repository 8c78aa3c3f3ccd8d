// The transfer from the lab computer on any bytes, arriving over a pseudo-terminal in reads
// of any sizes: a refused text leaves memory exactly as it was, and an accepted one loads
// what the Intel-hex reader loads from the bytes that arrived.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzApplication.h"
#include "HexRig.h"
#include "IntelHex.h"
#include "PtyPair.h"
#include "SerialPortMap.h"
#include "VomMikrorechnerFrm.h"

namespace {
struct TLink {
  TPtyPair Pty;
  TSerialPortMap Ports;
  TLink() {
    fcntl(Pty.Master, F_SETFL, O_NONBLOCK);
    for (int n = 1; n <= 4; ++n)
      Ports.SetPath("COM" + std::to_string(n), n == 1 ? Pty.Path : "/nonexistent/zelto-tty");
  }
  // Drops whatever a run left in either direction.
  void Drain() {
    tcflush(Pty.Slave, TCIOFLUSH);
    char buffer[4096];
    while (read(Pty.Master, buffer, sizeof buffer) > 0) {}
  }
  // Returns once the bytes wait at the port's end, as a real line would have them.
  void Send(const std::string& bytes) {
    int before = 0;
    ioctl(Pty.Slave, FIONREAD, &before);
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t n = write(Pty.Master, bytes.data() + at, bytes.size() - at);
      if (n <= 0) std::abort();
      at += std::size_t(n);
    }
    for (int i = 0; i < 100000; ++i) {
      int now = 0;
      ioctl(Pty.Slave, FIONREAD, &now);
      if (now >= before + int(bytes.size())) return;
      sched_yield();
    }
    std::abort();
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  NeedApplication();
  static TLink link;
  // The reference loads what each accepted transfer loaded, so the two stay equal.
  static THexRig memory, reference;
  static TVomMikrorechnerForm form(nullptr, memory.Decoder, link.Ports);
  if (size == 0) return 0;
  link.Drain();

  // The first byte seeds the sizes of the reads; a read of 0 bytes is a quiet second, which
  // ends the transfer.
  std::uint32_t seed = data[0] * 2654435761u + 1;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t sent = 0;
  std::int64_t nowMs = 0;
  form.SetClock({[&] { return nowMs / 1000; },
                 [&](int ms) {
                   nowMs += ms;
                   seed = seed * 1103515245u + 12345u;
                   const std::size_t n = std::min<std::size_t>(
                       (seed >> 16) % 64 == 0 ? 0 : 1 + (seed >> 8) % 600, text.size() - sent);
                   if (n) link.Send(text.substr(sent, n));
                   sent += n;
                 }});
  const std::string before = memory.Snapshot();
  const bool loaded = form.ReceiveHexData(0);
  const std::string after = memory.Snapshot();
  if (!loaded && after != before) std::abort();
  // Every byte sent had arrived when the transfer ended.
  if (loaded && (!ReadIntelHexText(text.substr(0, sent), *reference.Decoder) ||
                 reference.Snapshot() != after))
    std::abort();
  return 0;
}
