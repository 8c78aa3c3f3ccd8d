#pragma once
#include <cstdint>
#include <functional>

#include "MemoryArray.h"

// The row register a key sits in: row n is the byte at base + n.
enum TKeyboardButtonPosition : std::uint8_t { kbp0, kbp1, kbp2, kbp3, kbp4, kbp5, kbp6 };
// The line of a key: bit 0 .. 3 of its row byte.
enum TKeyboardButtonValue : std::uint8_t { kbvX1, kbvX2, kbvX4, kbvX8 };

// The hexadecimal keypad's key matrix: eight read-only row bytes, bits 3-0 = 1 for a key
// that is down, bits 7-4 always 1.
class TKeyboardModule : public TMemoryArrayModule {
 public:
  explicit TKeyboardModule(TComponent* owner);

  // Told of every key release with (row, the AND mask that cleared the line); null = none.
  std::function<void(unsigned char position, unsigned char lineMask)> KeyReleasedCallback;

  // Refused: memory windows see the unchanged row again and a status message is added.
  void SetValue(std::uint16_t address, std::uint8_t value) override;

  void KeyPressed(TKeyboardButtonPosition position, TKeyboardButtonValue value);
  void KeyReleased(TKeyboardButtonPosition position, TKeyboardButtonValue value);
};
