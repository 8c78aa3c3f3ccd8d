// E cycles per second through the ACIA, clocked once per instruction through the device
// interface as the run loop does.
#include <chrono>
#include <cstdio>

#include "AddrDecoder.h"
#include "R6551Mod.h"

namespace {

struct TResult {
  double CyclesPerSecond, NanosecondsPerCall;
};

// Instructions of 2 to 7 E cycles; with `keepSending` the program polls TDRE through the bus
// after every instruction and sends the next character at once.
TResult Measure(TAddressDecoder& decoder, TMemoryModule& device, bool keepSending,
                std::uint64_t calls) {
  static constexpr std::uint8_t Cycles[8] = {2, 3, 4, 5, 2, 6, 3, 7};
  std::uint64_t done = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t i = 0; i < calls; ++i) {
    done += device.Run(Cycles[i & 7]);
    if (keepSending && (decoder.GetValue(0xF009, false) & 0x10)) decoder.SetValue(0xF008, 0x55);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {double(done) / seconds, seconds * 1e9 / double(calls)};
}

void Print(const char* what, TResult r) {
  std::printf("%-26s %9.1f million E cycles/s  %6.2f ns per Run\n", what, r.CyclesPerSecond / 1e6,
              r.NanosecondsPerCall);
}

}  // namespace

int main() {
  TComponent form{nullptr};
  auto* decoder = new TAddressDecoder(&form);
  auto* acia = new TR6551Module(&form);
  acia->SetAddressDecoder(decoder);
  form.LoadOwnedComponents();
  TMemoryModule* volatile hidden = acia;  // keep the call virtual, as in the run loop
  TMemoryModule& device = *hidden;
  const std::uint64_t calls = 400'000'000;

  Print("idle after reset", Measure(*decoder, device, false, calls));
  acia->SetValue(0xF00B, 0x1E);
  acia->SetValue(0xF00A, 0x0B);
  Print("idle at 9600 baud", Measure(*decoder, device, false, calls));
  Print("sending at 9600 baud", Measure(*decoder, device, true, calls / 4));
  acia->SetValue(0xF00B, 0x1F);
  Print("sending at 19200 baud", Measure(*decoder, device, true, calls / 4));
  return 0;
}
