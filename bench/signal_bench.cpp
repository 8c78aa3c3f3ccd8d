// A serial signal file of ten emulated seconds at 9600 baud, sent without pause: speed of
// recording, memory it holds, saving, and replaying it into a second ACIA.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AddrDecoder.h"
#include "R6551Mod.h"

namespace {

constexpr std::uint64_t TenSeconds = 10'000'000;

struct TBoard {
  TComponent Form{nullptr};
  TAddressDecoder* Decoder = new TAddressDecoder(&Form);
  TR6551Module* Acia = new TR6551Module(&Form);
  TBoard() {
    Acia->SetAddressDecoder(Decoder);
    Form.LoadOwnedComponents();
    Acia->SetValue(0xF00B, 0x1E);
    Acia->SetValue(0xF00A, 0x0B);
  }
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Instructions of 2 to 7 E cycles, as the run loop calls Run.
template <class F>
double RunFor(TBoard& board, F afterEach) {
  static constexpr std::uint8_t Cycles[8] = {2, 3, 4, 5, 2, 6, 3, 7};
  TMemoryModule* volatile hidden = board.Acia;
  std::uint64_t done = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t i = 0; done < TenSeconds; ++i) {
    done += hidden->Run(Cycles[i & 7]);
    afterEach();
  }
  return Since(start);
}

}  // namespace

int main() {
  char dir[] = "/tmp/signalbenchXXXXXX";
  if (!::mkdtemp(dir)) return 1;
  const std::string path = std::string(dir) + "/ten.sia";

  TBoard sender;
  sender.Acia->StartRecording(path);
  const double recording = RunFor(sender, [&] {
    if (sender.Decoder->GetValue(0xF009, false) & 0x10) sender.Decoder->SetValue(0xF008, 0x55);
  });
  const std::size_t lines = sender.Acia->GetSignalLines().size();
  // The deque's blocks hold the lines; its map of blocks is a few hundred kilobytes more.
  const std::size_t memory = lines * sizeof(TSignalLine);
  auto start = std::chrono::steady_clock::now();
  sender.Acia->StopReadingAndRecording();
  const double saving = Since(start);
  FILE* file = std::fopen(path.c_str(), "rb");
  long size = 0;
  if (file) {
    std::fseek(file, 0, SEEK_END);
    size = std::ftell(file);
    std::fclose(file);
  }

  TBoard receiver;
  start = std::chrono::steady_clock::now();
  receiver.Acia->StartReading(path);
  const double loading = Since(start);
  std::uint64_t received = 0;
  const double replaying = RunFor(receiver, [&] {
    if (receiver.Decoder->GetValue(0xF009, false) & 0x08) {
      receiver.Decoder->GetValue(0xF008, false);
      ++received;
    }
  });

  std::printf("recording 10 s at 9600 baud: %.3f s (%.1f million E cycles/s)\n", recording,
              TenSeconds / recording / 1e6);
  std::printf("  %zu lines, %.1f MB in memory (%zu bytes a line), file %.1f MB, saved in %.3f s\n",
              lines, memory / 1e6, sizeof(TSignalLine), size / 1e6, saving);
  std::printf(
      "replaying it: loaded in %.3f s, run %.3f s (%.1f million E cycles/s), %llu characters\n",
      loading, replaying, TenSeconds / replaying / 1e6, (unsigned long long)received);
  std::remove(path.c_str());
  ::rmdir(dir);
  return 0;
}
