#include "RemoteProtocol.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
          result.Stray.push_back(b);
        break;
      case 15:
        switch (b) {
          case RemoteDisplayClear:
            if (WriteDisplay)
              for (unsigned a = 0; a < DisplayBytes; ++a)
                WriteDisplay(std::uint16_t(DisplayBase + a), 0);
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
        // Index 1 to 8 names the right digit of the pair. Other indexes wrap into the eight
        // digits; the left one follows only while i - 1, as a signed byte, is below 7, and
        // not at all where it would lie beyond digit 7.
        const std::uint8_t before = std::uint8_t(FDigitIndex - 1);
        const unsigned digit = before & 7u;
        WriteDigit(digit, b);
        if (std::int8_t(before) < 7 && digit < 7) WriteDigit(digit + 1, FFirstValue);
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
  if (!result.Stray.empty()) {
    // The line ends at the first zero byte, as the read buffer's own terminator would, and
    // after a bound against floods.
    std::string line;
    const std::size_t shown = std::min(result.Stray.size(), MaxMemoBytesPerLine);
    for (std::size_t i = 0; i < shown; ++i) {
      const std::uint8_t byte = result.Stray[i];
      if (byte == 0) break;
      char text[8];
      std::snprintf(text, sizeof text, "%3x", unsigned(byte));
      line += text;
    }
    result.MemoLine = std::move(line);
  }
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
    if (address < protocol.DisplayBase ||
        address >= protocol.DisplayBase + TRemoteProtocol::DisplayBytes)
      std::abort();
  };
  // The first byte sets the size of the reads, so splits are covered as well.
  const std::size_t chunk = std::size_t(data[0] % 16) + 1;
  for (std::size_t at = 1; at < size; at += chunk) {
    const std::size_t n = std::min(chunk, size - at);
    const TRemoteProtocol::TReadResult result = protocol.Receive(data + at, n);
    if (result.MemoLine && result.MemoLine->size() > 3 * TRemoteProtocol::MaxMemoBytesPerLine)
      std::abort();
    if (protocol.GetRemoteHexLine().size() > TRemoteProtocol::MaxHexLineLength) std::abort();
    if (protocol.GetRemoteHexLines().size() > TRemoteProtocol::MaxHexLines) std::abort();
  }
}
