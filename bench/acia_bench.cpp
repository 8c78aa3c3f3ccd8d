// E cycles per second through the ACIA, clocked once per instruction as the run loop does.
#include <chrono>
#include <cstdio>

#include "AddrDecoder.h"
#include "R6551Mod.h"

namespace {

// A plain instruction mix: 2 to 7 E cycles per call.
constexpr std::uint8_t Cycles[] = {2, 3, 4, 5, 2, 6, 3, 7, 4, 2, 5, 3};

double Measure(TR6551Module& acia, bool keepSending, std::uint64_t total) {
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t done = 0;
  unsigned i = 0;
  while (done < total) {
    const std::uint8_t n = Cycles[i];
    i = (i + 1) % sizeof Cycles;
    done += acia.Run(n);
    // A program that polls TDRE and sends the next character at once.
    if (keepSending && (acia.GetValue(0xF009, true) & 0x10)) acia.SetValue(0xF008, 0x55);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return double(done) / seconds;
}

}  // namespace

int main() {
  TComponent form{nullptr};
  auto* decoder = new TAddressDecoder(&form);
  auto* acia = new TR6551Module(&form);
  acia->SetAddressDecoder(decoder);
  form.LoadOwnedComponents();
  const std::uint64_t total = 2'000'000'000;

  std::printf("idle after reset:          %8.1f million E cycles/s\n", Measure(*acia, false, total) / 1e6);
  acia->SetValue(0xF00B, 0x1E);
  acia->SetValue(0xF00A, 0x0B);
  std::printf("idle at 9600 baud:         %8.1f million E cycles/s\n", Measure(*acia, false, total) / 1e6);
  std::printf("sending at 9600 baud:      %8.1f million E cycles/s\n", Measure(*acia, true, total / 4) / 1e6);
  acia->SetValue(0xF00B, 0x1F);
  std::printf("sending at 19200 baud:     %8.1f million E cycles/s\n", Measure(*acia, true, total / 4) / 1e6);
  return 0;
}
