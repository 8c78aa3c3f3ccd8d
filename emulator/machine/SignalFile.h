#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AtomicFile.h"

// The layout of one kind of signal file: text lines, a header line, then one line per state
// with its level characters at fixed columns and its time in columns 17-26.
struct TSignalFormat {
  const char* Header;
  // Data lines shorter than this (after trimming) are skipped when reading.
  std::size_t MinLength;
  // 1-based columns of the level characters, in the order they are kept.
  std::array<std::uint8_t, 10> LevelColumns;
  std::uint8_t LevelCount;
  // Serial lines end with " # " and the running E-cycle count.
  bool HasStamp;
};

// Port lines 7-0, Cx1, Cx2.
extern const TSignalFormat ParallelSignalFormat;
// TxD, RxC, /DTR, /RTS.
extern const TSignalFormat SerialSignalFormat;

// One line of a signal file, kept compactly while recording and replaying. Levels are
// '1', '0' or '-'; the first LevelCount of the format are used.
struct TSignalLine {
  std::array<char, 10> Levels{};
  std::uint32_t Time = 0;
  std::uint32_t Stamp = 0;
};

// A replay's lines.
using TSignalLines = std::deque<TSignalLine>;

// The longest line with its CR LF.
constexpr std::size_t MaxSignalLineSize = 41;
// Writes the line with its CR LF at `out`, at most MaxSignalLineSize bytes; gives the end.
char* PutSignalLine(const TSignalFormat& format, const TSignalLine& line, char* out);
// The text of one line, without its line end.
std::string FormatSignalLine(const TSignalFormat& format, const TSignalLine& line);

// The lines of a file's text; CR, LF and CR LF each end a line.
std::vector<std::string_view> SplitSignalText(std::string_view text);
// Finds the header, skips short lines, checks the level characters and times of the others
// and gives their short form. False when the text is no signal file of this format. A time
// above 4294967295 is taken as 4294967295.
bool ProcessInputFile(const std::vector<std::string_view>& lines, const TSignalFormat& format,
                      TSignalLines& result);

// The recorder and player of one device (one PIA port, the ACIA): the lines, the file and
// what runs. The device builds the lines and applies them; this keeps them and reports
// failures, with the system's reason, through the message-box seam. A recording goes to a
// temporary file beside the one named (or, where that folder takes no new file, an unnamed one
// in the temporary folder) as it is made, a block at a time, so its length is bounded by the
// disk, not by memory; the stop puts it in place of the named file.
class TSignalFile {
 public:
  explicit TSignalFile(const TSignalFormat& format) : FFormat(format) {}

  bool IsReading() const { return FReading; }
  bool IsRecording() const { return FRecording; }
  const std::string& GetFileName() const { return FFileName; }
  // The replay's lines; a recording keeps none.
  const TSignalLines& GetLines() const { return FLines; }
  // Lines recorded since the start, the header not counted.
  std::uint64_t GetRecordedCount() const { return FRecordedCount; }

  // Only while idle. Fails with the save message when the file may not be replaced.
  bool StartRecording(const std::string& fileName);
  // Only while idle. Load and format errors give their messages and leave it idle.
  bool StartReading(const std::string& fileName);
  // Replay: ends it, true. Recording: saves (the save message on failure, also for a block
  // that could not be written while recording), true when saved. Idle: false.
  bool Stop();

  // Recording: a line is added, the count starts again.
  void Record(TSignalLine line) {
    line.Time = CycleCount;
    CycleCount = 0;
    ++FRecordedCount;
    FBlockEnd = PutSignalLine(FFormat, line, FBlockEnd);
    if (FBlockEnd > FBlock.get() + BlockSize - MaxSignalLineSize) WriteBlock();
  }
  // Replay: the next line, or null when none is left.
  const TSignalLine* NextLine() { return FNext < FLines.size() ? &FLines[FNext++] : nullptr; }

  // E cycles since the last recorded line, or still to wait before the next replayed one.
  std::uint32_t CycleCount = 0;
  // A recording longer than the count can say stays at its largest value.
  void AddCycles(std::uint64_t cycles) {
    const std::uint64_t sum = std::uint64_t(CycleCount) + cycles;
    CycleCount = sum > UINT32_MAX ? UINT32_MAX : std::uint32_t(sum);
  }

 private:
  // Lines are written to the file in blocks of this size.
  static constexpr std::size_t BlockSize = std::size_t(256) << 10;

  void WriteBlock();
  void Clear();

  const TSignalFormat& FFormat;
  TSignalLines FLines;
  TAtomicFileWriter FWriter;
  // The block being filled while recording.
  std::unique_ptr<char[]> FBlock;
  char* FBlockEnd = nullptr;
  std::uint64_t FRecordedCount = 0;
  std::size_t FNext = 0;
  std::string FFileName;
  bool FReading = false;
  bool FRecording = false;
};
