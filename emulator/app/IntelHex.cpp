#include "IntelHex.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "AddrDecoder.h"
#include "FileErrorTexts.h"
#include "RegularFile.h"

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads `digits` hexadecimal characters at `pos` and moves past them.
std::optional<unsigned> ReadHex(std::string_view line, std::size_t& pos, int digits) {
  if (line.size() < pos + digits) return std::nullopt;
  unsigned value = 0;
  for (int i = 0; i < digits; ++i) {
    const int d = HexDigit(line[pos + i]);
    if (d < 0) return std::nullopt;
    value = value * 16 + unsigned(d);
  }
  pos += digits;
  return value;
}
}  // namespace

namespace {
// Records line by line; the staged bytes reach memory only at a valid end record.
class TRecordReader {
 public:
  enum class TState { Reading, Invalid, Ended };

  TState Line(const std::string_view line) {
    std::size_t pos = line.find(':');
    if (pos == std::string::npos) return TState::Reading;
    ++pos;
    const auto count = ReadHex(line, pos, 2);
    const auto address = ReadHex(line, pos, 4);
    const auto type = ReadHex(line, pos, 2);
    if (!count || !address || !type) return TState::Invalid;
    std::uint8_t sum = std::uint8_t(*count + (*address >> 8) + *address + *type);
    if (*type == 0) {
      std::uint16_t at = std::uint16_t(*address);
      for (unsigned i = 0; i < *count; ++i) {
        const auto byte = ReadHex(line, pos, 2);
        if (!byte) return TState::Invalid;
        sum = std::uint8_t(sum + *byte);
        FStaged.emplace_back(at++, std::uint8_t(*byte));
      }
    } else if (*type != 1) {
      return TState::Invalid;
    }
    const auto checksum = ReadHex(line, pos, 2);
    if (!checksum || std::uint8_t(sum + *checksum) != 0) return TState::Invalid;
    return *type == 1 ? TState::Ended : TState::Reading;
  }

  void Write(TAddressDecoder& decoder) const {
    for (const auto& [at, value] : FStaged) decoder.SetValue(at, value);
  }

 private:
  std::vector<std::pair<std::uint16_t, std::uint8_t>> FStaged;
};
}  // namespace

bool ReadIntelHex(const std::vector<std::string>& lines, TAddressDecoder& decoder) {
  TRecordReader reader;
  for (const std::string& line : lines) {
    const TRecordReader::TState state = reader.Line(line);
    if (state == TRecordReader::TState::Invalid) return false;
    if (state == TRecordReader::TState::Ended) {
      reader.Write(decoder);
      return true;
    }
  }
  return false;
}

bool ReadIntelHexText(std::string_view text, TAddressDecoder& decoder) {
  TRecordReader reader;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const TRecordReader::TState state = reader.Line(text.substr(0, end));
    if (state == TRecordReader::TState::Invalid) return false;
    if (state == TRecordReader::TState::Ended) {
      reader.Write(decoder);
      return true;
    }
    text.remove_prefix(end);
    if (text.starts_with("\r\n"))
      text.remove_prefix(2);
    else if (!text.empty())
      text.remove_prefix(1);
  }
  return false;
}

THexFileLoad LoadIntelHexFile(const std::string& path, TAddressDecoder& decoder,
                              std::string* reason) {
  std::string text;
  const TFileResult read = ReadRegularFile(path, text, MaxHexFileSize);
  switch (read.Kind) {
    case TFileResult::TKind::Ok:
      return ReadIntelHexText(text, decoder) ? THexFileLoad::Loaded : THexFileLoad::Invalid;
    case TFileResult::TKind::TooLarge: return THexFileLoad::Invalid;
    default:
      if (reason) *reason = GermanLoadReason(read);
      return THexFileLoad::Unreadable;
  }
}

std::vector<std::string> WriteIntelHex(TAddressDecoder& decoder, std::uint16_t first,
                                       std::uint16_t last) {
  std::vector<std::string> records;
  // $0000-$FFFF holds 65536 bytes: the count needs more than 16 bits.
  long remaining = long(last) - long(first) + 1;
  std::uint16_t address = first;
  while (remaining > 0) {
    const unsigned n = remaining < 16 ? unsigned(remaining) : 16;
    std::string line = ":" + Hex2(std::uint8_t(n)) + Hex4(address) + "00";
    std::uint8_t sum = std::uint8_t(n + (address >> 8) + address);
    for (unsigned i = 0; i < n; ++i) {
      const std::uint8_t value = decoder.GetValue(address, true);
      line += Hex2(value);
      sum = std::uint8_t(sum + value);
      ++address;
      --remaining;
    }
    line += Hex2(std::uint8_t(-sum));
    records.push_back(std::move(line));
  }
  records.push_back(":00000001FF");
  return records;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(current));
      current.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += c;
    }
  }
  if (!current.empty()) lines.push_back(std::move(current));
  return lines;
}
