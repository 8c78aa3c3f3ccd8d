#include "SignalFile.h"

#include <algorithm>

#include "FileErrorTexts.h"
#include "MessageBox.h"
#include "RegularFile.h"

const TSignalFormat ParallelSignalFormat{
    "#Px7-Px0  Cx1 Cx2     Zeit", 26, {1, 2, 3, 4, 5, 6, 7, 8, 12, 16}, 10, false};
const TSignalFormat SerialSignalFormat{"TxD RxC DTR RTS      Zeit", 25, {1, 5, 9, 13}, 4, true};

namespace {

// The time field, columns 17-26.
constexpr std::size_t TimeColumn = 16;
constexpr std::size_t TimeWidth = 10;
// Larger files are refused rather than read: a recording this long is no lab exercise.
constexpr std::size_t MaxSignalFileSize = std::size_t(1) << 30;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsLevel(char c) { return c == '0' || c == '1' || c == '-'; }

// Leading decimal digits; false without one.
bool ParseTime(std::string_view text, std::uint32_t& time) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + unsigned(c - '0');
    // At most ten digits fit the field, so this cannot overflow.
    if (value > UINT32_MAX) value = UINT32_MAX + std::uint64_t(1);
  }
  time = value > UINT32_MAX ? UINT32_MAX : std::uint32_t(value);
  return true;
}

// "%10lu": a 32-bit count never has more than ten digits.
char* PutCount(std::uint32_t value, char* out) {
  char* const end = out + TimeWidth;
  char* digit = end;
  do {
    *--digit = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (digit != out) *--digit = ' ';
  return end;
}

char* PutText(std::string_view text, char* out) {
  for (char c : text) *out++ = c;
  return out;
}

void ShowSaveError(const std::string& fileName, const TFileResult& failure) {
  ShowMessageBox(SaveErrorCaption, SaveErrorText(fileName, failure));
}

}  // namespace

char* PutSignalLine(const TSignalFormat& format, const TSignalLine& line, char* out) {
  std::fill_n(out, TimeColumn, ' ');
  for (std::uint8_t i = 0; i < format.LevelCount; ++i)
    out[format.LevelColumns[i] - 1u] = line.Levels[i];
  out = PutCount(line.Time, out + TimeColumn);
  if (format.HasStamp) out = PutCount(line.Stamp, PutText(" # ", out));
  return PutText("\r\n", out);
}

std::string FormatSignalLine(const TSignalFormat& format, const TSignalLine& line) {
  char text[MaxSignalLineSize];
  const char* end = PutSignalLine(format, line, text);
  return std::string(text, std::size_t(end - text) - 2);
}

std::vector<std::string_view> SplitSignalText(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool ProcessInputFile(const std::vector<std::string_view>& lines, const TSignalFormat& format,
                      TSignalLines& result) {
  result.clear();
  std::size_t i = 0;
  while (i < lines.size() && Trim(lines[i]) != format.Header) ++i;
  // Past the header.
  ++i;
  if (i >= lines.size()) return false;
  for (; i < lines.size(); ++i) {
    const std::string_view text = Trim(lines[i]);
    if (text.size() < format.MinLength) continue;
    TSignalLine line;
    for (std::uint8_t k = 0; k < format.LevelCount; ++k) {
      const char c = text[format.LevelColumns[k] - 1u];
      if (!IsLevel(c)) return false;
      line.Levels[k] = c;
    }
    if (!ParseTime(Trim(text.substr(TimeColumn, TimeWidth)), line.Time)) return false;
    result.push_back(line);
  }
  return !result.empty();
}

bool TSignalFile::StartRecording(const std::string& fileName) {
  if (FReading || FRecording) return false;
  TFileResult failure;
  if (!FWriter.Open(fileName, &failure)) {
    ShowSaveError(fileName, failure);
    return false;
  }
  Clear();
  FBlock = std::make_unique<char[]>(BlockSize);
  FBlockEnd = PutText("\r\n", PutText(FFormat.Header, FBlock.get()));
  FRecording = true;
  CycleCount = 0;
  FFileName = fileName;
  return true;
}

bool TSignalFile::StartReading(const std::string& fileName) {
  if (FReading || FRecording) return false;
  Clear();
  std::string contents;
  const TFileResult read = ReadRegularFile(fileName, contents, MaxSignalFileSize);
  if (!read.IsOk()) {
    ShowMessageBox(LoadErrorCaption, SignalLoadErrorText(fileName, GermanLoadReason(read)));
    return false;
  }
  if (!ProcessInputFile(SplitSignalText(contents), FFormat, FLines)) {
    Clear();
    ShowMessageBox("Fehler beim Parsen des Dateiinhalts!",
                   "Der Inhalt der Signaldatei '" + fileName +
                       "' ist entweder beschädigt oder liegt nicht "
                       "im erwarteten Format vor.");
    return false;
  }
  FReading = true;
  CycleCount = 0;
  FFileName = fileName;
  return true;
}

bool TSignalFile::Stop() {
  if (FReading) {
    FReading = false;
    Clear();
    return true;
  }
  if (!FRecording) return false;
  FRecording = false;
  WriteBlock();
  TFileResult failure;
  const bool saved = FWriter.Commit(&failure);
  if (!saved) ShowSaveError(FFileName, failure);
  Clear();
  return saved;
}

void TSignalFile::WriteBlock() {
  // A failed write keeps its reason for the stop, which tells it.
  FWriter.Write(std::string_view(FBlock.get(), std::size_t(FBlockEnd - FBlock.get())));
  FBlockEnd = FBlock.get();
}

void TSignalFile::Clear() {
  FLines = {};
  FNext = 0;
  FFileName.clear();
  FBlock.reset();
  FBlockEnd = nullptr;
  FRecordedCount = 0;
}
