// Emulated E cycles per host second of processor, decoder, RAM and ROM, stepped as the run
// loop steps them: Run through the device interface, cycle counter, breakpoint test.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "AddrDecoder.h"
#include "MC6809Mod.h"
#include "RamMod.h"
#include "RomMod.h"

namespace {

// Loops, indexed and indirect operands, 16-bit arithmetic, subroutine calls, pushes and
// pulls and MUL, hand-encoded at $0400.
const std::vector<std::uint8_t> Workload{
    0x10, 0xCE, 0x1F, 0x00,  // 0400 LDS  #$1F00
    0xCE, 0x12, 0x00,        // 0404 LDU  #$1200
    0xCC, 0x14, 0x00,        // 0407 LDD  #$1400
    0xED, 0xC4,              // 040A STD  ,U          pointer for [,U]
    0x86, 0x03,              // 040C LDA  #3
    0x97, 0x20,              // 040E STA  <$20
    0x8E, 0x10, 0x00,        // 0410 outer: LDX #$1000
    0x10, 0x8E, 0x11, 0x00,  // 0413 LDY  #$1100
    0x86, 0x40,              // 0417 LDA  #64
    0xB7, 0x13, 0x00,        // 0419 STA  $1300
    0xEC, 0x81,              // 041C inner: LDD ,X++
    0xE3, 0xA4,              // 041E ADDD ,Y
    0xED, 0xA1,              // 0420 STD  ,Y++
    0xE6, 0xD4,              // 0422 LDB  [,U]
    0x9B, 0x20,              // 0424 ADDA <$20
    0x84, 0x0F,              // 0426 ANDA #$0F
    0x3D,                    // 0428 MUL
    0x34, 0x06,              // 0429 PSHS A,B
    0xBD, 0x04, 0x40,        // 042B JSR  $0440
    0x35, 0x06,              // 042E PULS A,B
    0x10, 0xA3, 0x1E,        // 0430 CMPD -2,X
    0x8D, 0x10,              // 0433 BSR  $0445
    0x7A, 0x13, 0x00,        // 0435 DEC  $1300
    0x26, 0xE2,              // 0438 BNE  inner
    0x20, 0xD4,              // 043A BRA  outer
    0x12, 0x12, 0x12, 0x12,  // 043C
    0x5C,                    // 0440 sub: INCB
    0x1F, 0x98,              // 0441 TFR  B,A
    0x39,                    // 0443 RTS
    0x12,                    // 0444
    0x6C, 0x98, 0x04,        // 0445 INC  [4,X]
    0x39,                    // 0448 RTS
};

// Counts status messages: a correct workload produces none.
class TCountingMemo : public TMessageMemo {
 public:
  using TMessageMemo::TMessageMemo;
  int Lines = 0;
  int GetLineCount() const override { return 0; }
  void DeleteLine(int) override {}
  void AppendLine(const std::string&) override { ++Lines; }
};

}  // namespace

int main(int argc, char** argv) {
  const long steps = argc > 1 ? std::atol(argv[1]) : 200000000L;
  TComponent form(nullptr);
  auto* decoder = new TAddressDecoder(&form);
  auto* ram = new TRamModule(&form);
  auto* rom = new TRomModule(&form);
  auto* cpu = new TMC6809Module(&form);
  auto* memo = new TCountingMemo(&form);
  decoder->SetOutputMemo(memo);
  for (TMemoryModule* m : {static_cast<TMemoryModule*>(ram), static_cast<TMemoryModule*>(rom),
                           static_cast<TMemoryModule*>(cpu)})
    m->SetAddressDecoder(decoder);
  decoder->AcousticStatusMessages = 0;
  form.LoadOwnedComponents();
  for (std::size_t i = 0; i < Workload.size(); ++i) ram->SetMemory(int(0x0400 + i), Workload[i]);
  // The pointers that [4,X] meets in the table all lead into RAM.
  for (int a = 0x1000; a < 0x1100; a += 2) {
    ram->SetMemory(a, 0x15);
    ram->SetMemory(a + 1, std::uint8_t(a));
  }
  cpu->SetRegPC(0x0400);

  TMemoryModule* device = cpu;  // the run loop sees the devices through their base class
  std::uint16_t counter = 0;
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    std::uint64_t total = 0;
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < steps; ++i) {
      const std::uint8_t cycles = device->Run(0);
      counter = std::uint16_t(counter + cycles);
      total += cycles;
      if (decoder->GetBreakpoint(cpu->RegPC)) break;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = double(total) / seconds;
    if (rate > best) best = rate;
    std::printf(
        "round %d: %ld steps, %llu E cycles in %.3f s: %.1f million E cycles/s (%.1f "
        "cycles/step)\n",
        round + 1, steps, static_cast<unsigned long long>(total), seconds, rate / 1e6,
        double(total) / double(steps));
  }
  std::printf(
      "best: %.1f million E cycles per second (target 400); cycle counter $%04X, %d status "
      "messages\n",
      best / 1e6, unsigned(counter), memo->Lines);
  return memo->Lines == 0 ? 0 : 1;
}
