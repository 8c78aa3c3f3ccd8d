#include "KeybMod.h"

namespace {
constexpr std::uint8_t LineBit(TKeyboardButtonValue value) { return std::uint8_t(1u << (value & 3)); }
}  // namespace

TKeyboardModule::TKeyboardModule(TComponent* owner) : TMemoryArrayModule(owner, 0xF010, 8) {
  for (int row = 0; row < FNumOfBytes; ++row) SetMemory(row, 0xF0);
}

void TKeyboardModule::SetValue(std::uint16_t address, std::uint8_t) {
  RefuseWrite(address, "Tastatur-");
}

void TKeyboardModule::KeyPressed(TKeyboardButtonPosition position, TKeyboardButtonValue value) {
  SetMemory(position, GetMemory(position) | LineBit(value));
}

void TKeyboardModule::KeyReleased(TKeyboardButtonPosition position, TKeyboardButtonValue value) {
  const std::uint8_t mask = std::uint8_t(~LineBit(value));
  SetMemory(position, GetMemory(position) & mask);
  if (KeyReleasedCallback) KeyReleasedCallback(position, mask);
}
