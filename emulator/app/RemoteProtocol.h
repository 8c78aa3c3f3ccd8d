#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KeypadKeys.h"
#include "LabComputer.h"

// The byte protocol between the emulator and a server with a real lab computer on it.

// Emulator to server.
constexpr std::uint8_t RemoteCmdPulseWidthCode = 0xF0;
constexpr std::uint8_t RemoteCmdKeyCode = 0xF1;
constexpr std::uint8_t RemoteCmdResetCode = 0xF2;
constexpr std::uint8_t RemoteCmdFileMarkCode = 0xF5;
// Server to emulator, in the idle state.
constexpr std::uint8_t RemoteMsgDisplay = 0xF2;
constexpr std::uint8_t RemoteMsgSkip = 0xF5;
constexpr std::uint8_t RemoteMsgFile = 0xFA;
// After RemoteMsgDisplay.
constexpr std::uint8_t RemoteDisplayClear = 0xF2;
constexpr std::uint8_t RemoteDisplayDigit = 0xF5;
constexpr std::uint8_t RemoteDisplayPair = 0xFA;
constexpr std::uint8_t RemoteDisplayAll = 0xFB;
// After RemoteMsgFile.
constexpr std::uint8_t RemoteFileSend = 0xF2;
constexpr std::uint8_t RemoteFileRequest = 0xF5;

// $F0 and the width in decimal digits, no terminator.
std::string RemoteCmdPulseWidth(std::uint16_t width);
std::string RemoteCmdReset();
std::string RemoteCmdFileMark();
// $F1 and the key's number; empty for a key the server has no number for.
std::string RemoteCmdKey(TKeypadKey key);

// The receive side: a state machine that keeps its state from one read to the next, so a
// command may arrive split over several reads.
class TRemoteProtocol {
 public:
  // A received file line longer than a 255-byte record (with CR LF) and a file of more
  // lines than 64 KB of one-byte records can hold are faults of the sender.
  static constexpr std::size_t MaxHexLineLength = 1 + 2 + 4 + 2 + 255 * 2 + 2 + 2;
  static constexpr std::size_t MaxHexLines = 0x10000 + 1;
  // Bytes outside the protocol go to the memo, one line per read; a flood shows only its
  // first bytes, so that a line stays short enough for the narrow memo.
  static constexpr std::size_t MaxMemoBytesPerLine = 64;
  // The display's cells: digit k is at base + k and base + k + 8.
  static constexpr unsigned DisplayBytes = 16;

  struct TEvent {
    enum class TKind { FileReceived, FileRequested } Kind;
    // FileReceived: the lines without their ends, and whether every line's sum was 0.
    std::vector<std::string> Lines;
    bool Intact = false;
  };
  struct TReadResult {
    // Bytes no command took, as " 41 42" text, up to the first zero byte; none when every
    // byte was taken.
    std::optional<std::string> MemoLine;
    // The same bytes as they came, zero bytes and all.
    std::vector<std::uint8_t> Stray;
    std::vector<TEvent> Events;
  };

  // Where display commands write: the address and the value.
  std::function<void(std::uint16_t, std::uint8_t)> WriteDisplay;
  std::uint16_t DisplayBase = TLabComputer::Area(TLabComputer::Display).Base;

  TReadResult Receive(const std::uint8_t* data, std::size_t size);
  // A remote reset: back to the idle state, no file being received.
  void Reset();
  // A new connection: Reset, and a line or file left half-received before is dropped.
  void Restart();

  // The state's number, as the lab's protocol numbers it.
  int GetRemoteState() const;
  bool GetRemoteFileReceiving() const { return FRemoteFileReceiving; }
  const std::string& GetRemoteHexLine() const { return FRemoteHexLine; }
  const std::vector<std::string>& GetRemoteHexLines() const { return FRemoteHexLines; }

  // Every line's 8-bit sum of its hexadecimal pairs after the ":" is 0; a character that is
  // no hexadecimal digit fails the check.
  static bool CheckHexLines(const std::vector<std::string>& lines);

 private:
  // The receive machine's states, by what each waits for; the numbers are the lab's.
  enum class TState : std::uint8_t {
    // A message code, or a byte of the file being received.
    Idle = 0,
    DigitIndex = 1,
    DigitValue = 2,
    PairIndex = 3,
    // The pair's first value, for the left digit, then its second, for the right one.
    PairLeftValue = 4,
    PairRightValue = 5,
    // The all-digits command's values, in AllDigitsOrder; the lab numbers the wait for
    // digit k's value 6 + k.
    AllDigits = 6,
    DisplayCommand = 15,
    // The byte after RemoteMsgSkip.
    SkippedByte = 16,
    FileCommand = 17,
  };

  // The digits whose values the all-digits command carries, in the order they come.
  static constexpr std::uint8_t AllDigitsOrder[8] = {6, 7, 4, 5, 2, 3, 0, 1};

  void TakeDisplayCommand(std::uint8_t byte);
  // The bytes no command took as " 41 42" text.
  static std::string MemoLineOf(const std::vector<std::uint8_t>& stray);
  void WriteDigit(unsigned digit, std::uint8_t value);
  void TakeFileByte(std::uint8_t byte, TReadResult& result);
  void EndHexLine(TReadResult& result);

  TState FRemoteState = TState::Idle;
  bool FRemoteFileReceiving = false;
  std::string FRemoteHexLine;
  std::vector<std::string> FRemoteHexLines;
  // A line or line count over its bound: the file is kept short and reported defective.
  bool FFileOverflow = false;
  std::uint8_t FDigitIndex = 0;
  std::uint8_t FFirstValue = 0;
  std::uint8_t FAllDigits[8] = {};
  // How many of the all-digits command's values have come.
  std::uint8_t FAllDigitsTaken = 0;
};
