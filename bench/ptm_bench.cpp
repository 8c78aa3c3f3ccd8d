// E cycles per second that the timer passes through Run, called as the run loop calls it:
// once per instruction with that instruction's cycles, through the device base class.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "AddrDecoder.h"
#include "MC6840Mod.h"

namespace {

// Instruction lengths as a 6809 program mixes them.
constexpr std::uint8_t kCycles[16] = {2, 4, 3, 5, 2, 6, 4, 3, 7, 2, 5, 4, 3, 2, 6, 5};

void Measure(const char* name, const std::function<void(TMC6840Module&)>& setUp) {
  TComponent form(nullptr);
  auto* decoder = new TAddressDecoder(&form);
  auto* ptm = new TMC6840Module(&form);
  ptm->SetAddressDecoder(decoder);
  form.LoadOwnedComponents();
  setUp(*ptm);
  TMemoryModule* device = ptm;
  constexpr long kCalls = 200'000'000;
  std::uint64_t cycles = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < kCalls; ++i) cycles += device->Run(kCycles[i & 15]);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-52s %8.1f million E cycles/s\n", name, double(cycles) / seconds / 1e6);
}

// Timer 1 and 3 share base+0; CR2 bit 0 picks CR1.
void Program(TMC6840Module& ptm, std::uint8_t cr1, std::uint8_t cr2, std::uint8_t cr3,
             std::uint16_t latch1, std::uint16_t latch2, std::uint16_t latch3) {
  const std::uint16_t base = ptm.GetBaseAddress();
  const std::uint16_t latches[3] = {latch1, latch2, latch3};
  for (int t = 0; t < 3; ++t) {
    ptm.SetValue(std::uint16_t(base + 2 + 2 * t), latches[t] >> 8);
    ptm.SetValue(std::uint16_t(base + 3 + 2 * t), latches[t] & 0xFF);
  }
  ptm.SetValue(std::uint16_t(base + 1), 0x00);
  ptm.SetValue(base, cr3);
  ptm.SetValue(std::uint16_t(base + 1), std::uint8_t(cr2 | 0x01));
  ptm.SetValue(base, cr1);
}

}  // namespace

int main() {
  Measure("idle (after reset)", [](TMC6840Module&) {});
  Measure("timer 1 continuous, latch $FFFF",
          [](TMC6840Module& p) { Program(p, 0xC2, 0x00, 0x00, 0xFFFF, 0, 0); });
  Measure("three timers continuous, latches 10000/5000/$FFFF÷8",
          [](TMC6840Module& p) { Program(p, 0xC2, 0xC2, 0xC3, 10000, 5000, 0xFFFF); });
  Measure("timer 1 dual 8-bit, latch $40FF",
          [](TMC6840Module& p) { Program(p, 0xC6, 0x00, 0x00, 0x40FF, 0, 0); });
  Measure("timer 1 continuous, latch 100 (short period)",
          [](TMC6840Module& p) { Program(p, 0xC2, 0x00, 0x00, 100, 0, 0); });
  Measure("timer 1 single-shot, latch 1000",
          [](TMC6840Module& p) { Program(p, 0xE2, 0x00, 0x00, 1000, 0, 0); });
  // For comparison: a shown timer window samples every counted cycle.
  Measure("timer 1 continuous, latch 1000, window recording", [](TMC6840Module& p) {
    Program(p, 0xC2, 0x00, 0x00, 1000, 0, 0);
    p.SetRecording(1, true);
  });
  return 0;
}
