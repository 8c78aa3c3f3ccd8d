#include "RemoteProtocol.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "KeypadKeys.h"

std::string RemoteCmdPulseWidth(std::uint16_t width) {
  return std::string(1, char(RemoteCmdPulseWidthCode)) + std::to_string(width);
}

std::string RemoteCmdReset() { return std::string(1, char(RemoteCmdResetCode)); }
std::string RemoteCmdFileMark() { return std::string(1, char(RemoteCmdFileMarkCode)); }

std::string RemoteCmdKey(TKeypadKey key) {
  const std::uint8_t number = KeypadKeyDef(key).RemoteNumber;
  if (number == 0) return {};
  return {char(RemoteCmdKeyCode), char(number)};
}

int TRemoteProtocol::GetRemoteState() const {
  if (FRemoteState == TState::AllDigits)
    return int(TState::AllDigits) + AllDigitsOrder[FAllDigitsTaken];
  return int(FRemoteState);
}

void TRemoteProtocol::Reset() {
  FRemoteState = TState::Idle;
  FRemoteFileReceiving = false;
}

void TRemoteProtocol::Restart() {
  Reset();
  FRemoteHexLine.clear();
  FRemoteHexLines.clear();
  FFileOverflow = false;
}

void TRemoteProtocol::WriteDigit(unsigned digit, std::uint8_t value) {
  if (!WriteDisplay) return;
  // A digit past the eighth names cells beyond the display: those writes are dropped.
  for (const unsigned cell : {digit, digit + 8})
    if (cell < DisplayBytes) WriteDisplay(std::uint16_t(DisplayBase + cell), value);
}

TRemoteProtocol::TReadResult TRemoteProtocol::Receive(const std::uint8_t* data, std::size_t size) {
  TReadResult result;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    switch (FRemoteState) {
      case TState::Idle:
        if (b == RemoteMsgDisplay)
          FRemoteState = TState::DisplayCommand;
        else if (b == RemoteMsgSkip)
          FRemoteState = TState::SkippedByte;
        else if (b == RemoteMsgFile)
          FRemoteState = TState::FileCommand;
        else if (FRemoteFileReceiving)
          TakeFileByte(b, result);
        else
          result.Stray.push_back(b);
        break;
      case TState::DisplayCommand: TakeDisplayCommand(b); break;
      case TState::DigitIndex:
        FDigitIndex = b;
        FRemoteState = TState::DigitValue;
        break;
      case TState::DigitValue:
        WriteDigit(FDigitIndex & 7u, b);
        FRemoteState = TState::Idle;
        break;
      case TState::PairIndex:
        FDigitIndex = b;
        FRemoteState = TState::PairLeftValue;
        break;
      case TState::PairLeftValue:
        FFirstValue = b;
        FRemoteState = TState::PairRightValue;
        break;
      case TState::PairRightValue: {
        // Index 1 to 8 names the right digit of the pair. Other indexes wrap into the eight
        // digits; the left one follows only while i - 1, as a signed byte, is below 7, and
        // not at all where it would lie beyond digit 7.
        const std::uint8_t before = std::uint8_t(FDigitIndex - 1);
        const unsigned digit = before & 7u;
        WriteDigit(digit, b);
        if (std::int8_t(before) < 7 && digit < 7) WriteDigit(digit + 1, FFirstValue);
        FRemoteState = TState::Idle;
        break;
      }
      case TState::AllDigits:
        FAllDigits[AllDigitsOrder[FAllDigitsTaken]] = b;
        if (++FAllDigitsTaken == std::size(AllDigitsOrder)) {
          for (unsigned j = 0; j < 8; ++j) WriteDigit(j, FAllDigits[j]);
          FRemoteState = TState::Idle;
        }
        break;
      case TState::SkippedByte: FRemoteState = TState::Idle; break;
      case TState::FileCommand:
        if (b == RemoteFileSend) {
          FRemoteFileReceiving = true;
          FRemoteState = TState::Idle;
        } else if (b == RemoteFileRequest) {
          result.Events.push_back({TEvent::TKind::FileRequested, {}, false});
          FRemoteState = TState::Idle;
        }
        break;
    }
  }
  if (!result.Stray.empty()) result.MemoLine = MemoLineOf(result.Stray);
  return result;
}

void TRemoteProtocol::TakeDisplayCommand(std::uint8_t byte) {
  switch (byte) {
    case RemoteDisplayClear:
      if (WriteDisplay)
        for (unsigned a = 0; a < DisplayBytes; ++a) WriteDisplay(std::uint16_t(DisplayBase + a), 0);
      FRemoteState = TState::Idle;
      break;
    case RemoteDisplayDigit: FRemoteState = TState::DigitIndex; break;
    case RemoteDisplayPair: FRemoteState = TState::PairIndex; break;
    case RemoteDisplayAll:
      FAllDigitsTaken = 0;
      FRemoteState = TState::AllDigits;
      break;
    default: break;  // waits for a display command
  }
}

std::string TRemoteProtocol::MemoLineOf(const std::vector<std::uint8_t>& stray) {
  // The line ends at the first zero byte, as the read buffer's own terminator would, and
  // after a bound against floods.
  std::string line;
  const std::size_t shown = std::min(stray.size(), MaxMemoBytesPerLine);
  for (std::size_t i = 0; i < shown; ++i) {
    const std::uint8_t byte = stray[i];
    if (byte == 0) break;
    char text[8];
    std::snprintf(text, sizeof text, "%3x", unsigned(byte));
    line += text;
  }
  return line;
}

void TRemoteProtocol::TakeFileByte(std::uint8_t byte, TReadResult& result) {
  if (byte == '\n') {
    EndHexLine(result);
    return;
  }
  if (FRemoteHexLine.size() < MaxHexLineLength)
    FRemoteHexLine += char(byte);
  else
    FFileOverflow = true;
}

void TRemoteProtocol::EndHexLine(TReadResult& result) {
  std::string line = std::move(FRemoteHexLine);
  FRemoteHexLine.clear();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const bool endRecord = line.size() >= 9 && line.compare(7, 2, "01") == 0;
  if (FRemoteHexLines.size() < MaxHexLines)
    FRemoteHexLines.push_back(line);
  else
    FFileOverflow = true;
  if (!endRecord) return;
  TEvent file{TEvent::TKind::FileReceived, std::move(FRemoteHexLines), false};
  file.Intact = !FFileOverflow && CheckHexLines(file.Lines);
  result.Events.push_back(std::move(file));
  FRemoteHexLines.clear();
  FFileOverflow = false;
  FRemoteFileReceiving = false;
}

bool TRemoteProtocol::CheckHexLines(const std::vector<std::string>& lines) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  for (const std::string& line : lines) {
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
      const int high = digit(line[i]), low = digit(line[i + 1]);
      if (high < 0 || low < 0) return false;
      sum = std::uint8_t(sum + high * 16 + low);
    }
    if (sum != 0) return false;
  }
  return true;
}
