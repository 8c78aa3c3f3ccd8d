// Signal files: a serial recording of ten emulated seconds at 9600 baud, sent without pause,
// replayed into a second ACIA; and a port-B recording of a program storing DRB in a tight
// loop. Speed of recording, the memory it takes, how long Stop takes, the file it writes.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AddrDecoder.h"
#include "MC6821Mod.h"
#include "R6551Mod.h"

namespace {

constexpr std::uint64_t TenSeconds = 10'000'000;

struct TBoard {
  TComponent Form{nullptr};
  TAddressDecoder* Decoder = new TAddressDecoder(&Form);
  TR6551Module* Acia = new TR6551Module(&Form);
  TMC6821Module* Pia = new TMC6821Module(&Form);
  TBoard() {
    Acia->SetAddressDecoder(Decoder);
    Pia->SetAddressDecoder(Decoder);
    Form.LoadOwnedComponents();
    Acia->SetValue(0xF00B, 0x1E);
    Acia->SetValue(0xF00A, 0x0B);
    // Port B all outputs.
    Decoder->SetValue(0xF002, 0xFF);
    Decoder->SetValue(0xF003, 0x04);
  }
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Resident memory of this process, in MB.
double ResidentMB() {
  long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / 1e6;
}

long FileSize(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  long size = 0;
  if (file) {
    std::fseek(file, 0, SEEK_END);
    size = std::ftell(file);
    std::fclose(file);
  }
  return size;
}

// Instructions of 2 to 7 E cycles, as the run loop calls Run.
template <class F>
double RunFor(TMemoryModule* device, F afterEach) {
  static constexpr std::uint8_t Cycles[8] = {2, 3, 4, 5, 2, 6, 3, 7};
  TMemoryModule* volatile hidden = device;
  std::uint64_t done = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::uint64_t i = 0; done < TenSeconds; ++i) {
    done += hidden->Run(Cycles[i & 7]);
    afterEach();
  }
  return Since(start);
}

void SerialRecording(const std::string& path) {
  TBoard sender;
  const double residentBefore = ResidentMB();
  sender.Acia->StartRecording(path);
  const double recording = RunFor(sender.Acia, [&] {
    if (sender.Decoder->GetValue(0xF009, false) & 0x10) sender.Decoder->SetValue(0xF008, 0x55);
  });
  const double resident = ResidentMB() - residentBefore;
  auto start = std::chrono::steady_clock::now();
  sender.Acia->StopReadingAndRecording();
  const double saving = Since(start);
  const long size = FileSize(path);

  TBoard receiver;
  start = std::chrono::steady_clock::now();
  receiver.Acia->StartReading(path);
  const double loading = Since(start);
  std::uint64_t received = 0;
  const double replaying = RunFor(receiver.Acia, [&] {
    if (receiver.Decoder->GetValue(0xF009, false) & 0x08) {
      receiver.Decoder->GetValue(0xF008, false);
      ++received;
    }
  });

  std::printf("serial: recording 10 s at 9600 baud: %.3f s (%.1f million E cycles/s)\n", recording,
              TenSeconds / recording / 1e6);
  std::printf("  %ld lines, resident memory +%.1f MB, file %.1f MB, Stop in %.3f s\n",
              (size - 27) / 41, resident, size / 1e6, saving);
  std::printf(
      "  replaying it: loaded in %.3f s, run %.3f s (%.1f million E cycles/s), %llu characters\n",
      loading, replaying, TenSeconds / replaying / 1e6, (unsigned long long)received);
}

// STB $F002 / INCB / BRA: a store every ten E cycles.
void PortBRecording(const std::string& path) {
  constexpr long Lines = 10'000'000;
  TBoard board;
  TMemoryModule* volatile pia = board.Pia;
  const double residentBefore = ResidentMB();
  board.Pia->StartRecording(path, 2);
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < Lines; ++i) {
    pia->Run(5);
    pia->SetValue(0xF002, std::uint8_t(i));
    pia->Run(5);
  }
  const double recording = Since(start);
  const double resident = ResidentMB() - residentBefore;
  const auto stop = std::chrono::steady_clock::now();
  board.Pia->StopReadingAndRecording(2);
  const double saving = Since(stop);
  std::printf("port B: %ld stores recorded in %.3f s (%.1f ns a line)\n", Lines, recording,
              recording / double(Lines) * 1e9);
  std::printf("  resident memory +%.1f MB, file %.1f MB, Stop in %.3f s\n", resident,
              FileSize(path) / 1e6, saving);
}

}  // namespace

int main() {
  char dir[] = "/tmp/signalbenchXXXXXX";
  if (!::mkdtemp(dir)) return 1;
  const std::string serial = std::string(dir) + "/ten.sia";
  const std::string parallel = std::string(dir) + "/loop.pia";
  SerialRecording(serial);
  PortBRecording(parallel);
  std::remove(serial.c_str());
  std::remove(parallel.c_str());
  ::rmdir(dir);
  return 0;
}
