#include "RemoteProtocol.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

std::string RemoteCmdPulseWidth(std::uint16_t width) {
  return std::string(1, char(RemoteCmdPulseWidthCode)) + std::to_string(width);
}

std::string RemoteCmdReset() { return std::string(1, char(RemoteCmdResetCode)); }
std::string RemoteCmdFileMark() { return std::string(1, char(RemoteCmdFileMarkCode)); }

int RemoteKeyNumber(unsigned char position, unsigned char lineMask) {
  if (position > 6) return -1;
  int line;
  switch (lineMask) {
    case 0xFE: line = 3; break;  // X1
    case 0xFD: line = 1; break;  // X2
    case 0xFB: line = 2; break;  // X4
    case 0xF7: line = 0; break;  // X8
    default: return -1;
  }
  return (7 - int(position)) * 4 + line - 3;
}

std::string RemoteCmdKey(unsigned char position, unsigned char lineMask) {
  const int number = RemoteKeyNumber(position, lineMask);
  if (number < 0) return {};
  return {char(RemoteCmdKeyCode), char(number)};
}

void TRemoteProtocol::Reset() {
  FRemoteState = 0;
  FRemoteFileReceiving = false;
}

void TRemoteProtocol::Restart() {
  Reset();
  FRemoteHexLine.clear();
  FRemoteHexLines.clear();
  FFileOverflow = false;
}

void TRemoteProtocol::WriteDigit(unsigned digit, std::uint8_t value) {
  if (!WriteDisplay || digit > 7) return;
  WriteDisplay(std::uint16_t(DisplayBase + digit), value);
  WriteDisplay(std::uint16_t(DisplayBase + digit + 8), value);
}

TRemoteProtocol::TReadResult TRemoteProtocol::Receive(const std::uint8_t* data, std::size_t size) {
  TReadResult result;
  std::vector<std::uint8_t> stayed;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    switch (FRemoteState) {
      case 0:
        if (b == RemoteMsgDisplay)
          FRemoteState = 15;
        else if (b == RemoteMsgSkip)
          FRemoteState = 16;
        else if (b == RemoteMsgFile)
          FRemoteState = 17;
        else if (FRemoteFileReceiving)
          TakeFileByte(b, result);
        else
          stayed.push_back(b);
        break;
      case 15:
        switch (b) {
          case RemoteDisplayClear:
            if (WriteDisplay)
              for (unsigned a = 0; a < 16; ++a) WriteDisplay(std::uint16_t(DisplayBase + a), 0);
            FRemoteState = 0;
            break;
          case RemoteDisplayDigit: FRemoteState = 1; break;
          case RemoteDisplayPair: FRemoteState = 3; break;
          case RemoteDisplayAll: FRemoteState = 12; break;
          default: break;  // waits for a display command
        }
        break;
      case 1:
        FDigitIndex = b;
        FRemoteState = 2;
        break;
      case 2:
        WriteDigit(FDigitIndex & 7u, b);
        FRemoteState = 0;
        break;
      case 3:
        FDigitIndex = b;
        FRemoteState = 4;
        break;
      case 4:
        FFirstValue = b;
        FRemoteState = 5;
        break;
      case 5: {
        // Index 1 to 8 names the right digit of the pair; other indexes wrap into the eight
        // digits and the left one is dropped where it would lie beyond digit 7.
        const unsigned digit = unsigned(FDigitIndex - 1) & 7u;
        WriteDigit(digit, b);
        if (digit < 7) WriteDigit(digit + 1, FFirstValue);
        FRemoteState = 0;
        break;
      }
      // The all-digits command sends digits 6, 7, 4, 5, 2, 3, 0, 1.
      case 12:
        FAllDigits[6] = b;
        FRemoteState = 13;
        break;
      case 13:
        FAllDigits[7] = b;
        FRemoteState = 10;
        break;
      case 10:
        FAllDigits[4] = b;
        FRemoteState = 11;
        break;
      case 11:
        FAllDigits[5] = b;
        FRemoteState = 8;
        break;
      case 8:
        FAllDigits[2] = b;
        FRemoteState = 9;
        break;
      case 9:
        FAllDigits[3] = b;
        FRemoteState = 6;
        break;
      case 6:
        FAllDigits[0] = b;
        FRemoteState = 7;
        break;
      case 7:
        FAllDigits[1] = b;
        for (unsigned j = 0; j < 8; ++j) WriteDigit(j, FAllDigits[j]);
        FRemoteState = 0;
        break;
      case 16: FRemoteState = 0; break;
      case 17:
        if (b == RemoteFileSend) {
          FRemoteFileReceiving = true;
          FRemoteState = 0;
        } else if (b == RemoteFileRequest) {
          result.Events.push_back({TEvent::TKind::FileRequested, {}, false});
          FRemoteState = 0;
        }
        break;
      default: FRemoteState = 0; break;
    }
  }
  for (std::size_t at = 0; at < stayed.size(); at += MaxMemoBytesPerLine) {
    std::string line;
    for (std::size_t i = at; i < stayed.size() && i < at + MaxMemoBytesPerLine; ++i) {
      char text[8];
      std::snprintf(text, sizeof text, "%3x", unsigned(stayed[i]));
      line += text;
    }
    result.MemoLines.push_back(std::move(line));
  }
  result.Stray = std::move(stayed);
  return result;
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

void RemoteProtocolFuzzOne(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  TRemoteProtocol protocol;
  protocol.WriteDisplay = [&protocol](std::uint16_t address, std::uint8_t) {
    if (address < protocol.DisplayBase || address >= protocol.DisplayBase + 16) std::abort();
  };
  // The first byte sets the size of the reads, so splits are covered as well.
  const std::size_t chunk = std::size_t(data[0] % 16) + 1;
  for (std::size_t at = 1; at < size; at += chunk) {
    const std::size_t n = std::min(chunk, size - at);
    const TRemoteProtocol::TReadResult result = protocol.Receive(data + at, n);
    for (const std::string& line : result.MemoLines)
      if (line.size() > 3 * TRemoteProtocol::MaxMemoBytesPerLine) std::abort();
    if (protocol.GetRemoteHexLine().size() > TRemoteProtocol::MaxHexLineLength) std::abort();
    if (protocol.GetRemoteHexLines().size() > TRemoteProtocol::MaxHexLines) std::abort();
  }
}
