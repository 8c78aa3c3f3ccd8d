#pragma once
#include <cstdint>
#include <deque>

#include "MemoryArray.h"

// The row register a key sits in: row n is the byte at base + n.
enum TKeyboardButtonPosition : std::uint8_t { kbp0, kbp1, kbp2, kbp3, kbp4, kbp5, kbp6 };
// The line of a key: bit 0 .. 3 of its row byte.
enum TKeyboardButtonValue : std::uint8_t { kbvX1, kbvX2, kbvX4, kbvX8 };
constexpr std::uint8_t KeyLineBit(TKeyboardButtonValue value) {
  return std::uint8_t(1u << (value & 3));
}

// The hexadecimal keypad's key matrix: eight read-only row bytes, bits 3-0 = 1 for a key
// that is down, bits 7-4 always 1.
class TKeyboardModule : public TMemoryArrayModule {
 public:
  // A row per byte.
  static constexpr std::uint16_t DefaultBaseAddress = 0xF010, ByteCount = 8;
  explicit TKeyboardModule(TComponent* owner);

  // Refused: memory windows see the unchanged row again and a status message is added.
  void SetValue(std::uint16_t address, std::uint8_t value) override;

  // A bus read (not a peek) of a row counts towards the next queued key change.
  std::uint8_t GetValue(std::uint16_t address, bool peek) override;
  // Reads must pass through GetValue.
  std::uint8_t* GetDirectMemory() override { return nullptr; }

  void KeyPressed(TKeyboardButtonPosition position, TKeyboardButtonValue value);
  void KeyReleased(TKeyboardButtonPosition position, TKeyboardButtonValue value);

  // On while the machine runs: key changes then take effect one at a time, each after the
  // program has read the rows a few times since the last one. The window system may hand
  // over a quick tap's press and release, or several taps, before the machine has run at
  // all; paced, every one of them is seen. Turning pacing off applies what is queued.
  void SetPacedByReads(bool paced);
  // Row reads a key state stands for before the next change: two full scans of seven rows.
  static constexpr unsigned ReadsPerKeyState = 14;

 private:
  struct TKeyChange {
    std::uint8_t Row;
    std::uint8_t Line;
    bool Down;
  };
  static constexpr std::size_t MaxQueuedChanges = 64;
  void Change(const TKeyChange& change);
  void Apply(const TKeyChange& change);

  bool FPaced = false;
  std::deque<TKeyChange> FQueue;
  unsigned FReadsSinceChange = ReadsPerKeyState;
};
