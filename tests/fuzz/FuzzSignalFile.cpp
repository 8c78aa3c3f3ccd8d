// Signal files of any content, parsed and replayed: the device starts a replay exactly when
// the text is a signal file of its kind, and says so by a message box otherwise; a replay
// run in chunks of any size drives the inputs as one run cycle by cycle does, and it ends
// once its lines are used up.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "MessageBox.h"
#include "SignalBoard.h"
#include "SignalFile.h"

namespace {
constexpr std::uint64_t Cycles = 3000;
constexpr std::uint64_t SampleEvery = 97;

// The inputs the replay drives, and what the device made of them.
int PiaState(TSignalBoard& board, std::uint8_t port) {
  TParallelPortState& state = board.pia->GetPortState(port);
  const std::uint8_t cr = port == 1 ? board.pia->GetRegCRA() : board.pia->GetRegCRB();
  return state.GetInputSwitches() << 16 | state.GetCX1Switch() << 9 | state.GetCX2Switch() << 8 |
         cr;
}
int AciaState(TSignalBoard& board) {
  TR6551Module& acia = *board.acia;
  return acia.GetRxDLevel() | acia.GetDSRSwitch().GetChecked() << 1 |
         acia.GetCTSSwitch().GetChecked() << 2 | acia.PeekSR() << 3 | acia.PeekRDR() << 11;
}

// The file the replays read, gone when the run ends.
struct TScratchFile {
  std::string Path = "/tmp/fuzz-signalfile-" + std::to_string(getpid());
  ~TScratchFile() { unlink(Path.c_str()); }
};

struct TReplay {
  bool Started = false;
  int Boxes = 0;
  bool ReadingAtEnd = false;
  std::vector<int> Samples;
};

// The boards live from one input to the next, as building one costs more than a replay; the
// two see the same inputs, so they start each one alike.
TReplay Replay(TSignalBoard& board, const std::string& path, bool serial, std::uint8_t port,
               std::uint32_t chunkSeed) {
  TReplay replay;
  TMessageBoxHandler previous =
      SetMessageBoxHandler([&](const std::string&, const std::string&) { ++replay.Boxes; });
  board.pia->Reset();
  board.acia->Reset();
  if (serial) {
    board.Acia(3, 0x1F);
    board.Acia(2, 0x09);
    replay.Started = board.acia->StartReading(path);
  } else {
    // Handshake on Cx2, the flag on a rising Cx1, the data register selected.
    board.Pia(port == 1 ? 1 : 3, 0x26);
    replay.Started = board.pia->StartReading(path, port);
  }
  std::uint64_t now = 0;
  while (replay.Started && now < Cycles) {
    std::uint64_t n = 1;
    if (chunkSeed) {
      chunkSeed = chunkSeed * 1103515245u + 12345u;
      n = 1 + (chunkSeed >> 16) % 255;
    }
    n = std::min({n, SampleEvery - now % SampleEvery, Cycles - now});
    if (serial)
      board.acia->Run(std::uint8_t(n));
    else
      board.pia->Run(std::uint8_t(n));
    now += n;
    if (now % SampleEvery == 0)
      replay.Samples.push_back(serial ? AciaState(board) : PiaState(board, port));
  }
  replay.ReadingAtEnd = serial ? board.acia->GetReading() : board.pia->GetReading(port);
  SetMessageBoxHandler(std::move(previous));
  return replay;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const TScratchFile file;
  const std::string& path = file.Path;
  // The first byte: the kind of file, the port and the seed of the chunk sizes.
  const bool serial = data[0] & 1;
  const std::uint8_t port = data[0] & 2 ? 1 : 2;
  const std::uint32_t chunkSeed = data[0] | 0x100u;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  const TSignalFormat& format = serial ? SerialSignalFormat : ParallelSignalFormat;
  TSignalLines lines;
  const bool valid = ProcessInputFile(SplitSignalText(text), format, lines);
  if (valid && lines.empty()) std::abort();
  std::uint64_t duration = 1;
  for (const TSignalLine& line : lines) {
    for (std::uint8_t k = 0; k < format.LevelCount; ++k)
      if (line.Levels[k] != '0' && line.Levels[k] != '1' && line.Levels[k] != '-') std::abort();
    duration += std::uint64_t(line.Time) + 1;
  }

  static TSignalBoard chunkedBoard, singleBoard;
  const TReplay chunked = Replay(chunkedBoard, path, serial, port, chunkSeed);
  const TReplay single = Replay(singleBoard, path, serial, port, 0);
  if (chunked.Started != valid || single.Started != valid) std::abort();
  if (chunked.Boxes != (valid ? 0 : 1) || single.Boxes != chunked.Boxes) std::abort();
  if (chunked.Samples != single.Samples || chunked.ReadingAtEnd != single.ReadingAtEnd)
    std::abort();
  if (valid && duration < Cycles && single.ReadingAtEnd) std::abort();
  return 0;
}
