#include "KeybMod.h"

#include <utility>

TKeyboardModule::TKeyboardModule(TComponent* owner)
    : TMemoryArrayModule(owner, DefaultBaseAddress, ByteCount) {
  for (int row = 0; row < FNumOfBytes; ++row) SetMemory(row, 0xF0);
}

void TKeyboardModule::SetValue(std::uint16_t address, std::uint8_t) {
  RefuseWrite(address, "Tastatur-");
}

std::uint8_t TKeyboardModule::GetValue(std::uint16_t address, bool peek) {
  const std::uint8_t value = GetMemory(std::uint16_t(address - FBaseAddress));
  if (!peek && FReadsSinceChange < ReadsPerKeyState && ++FReadsSinceChange == ReadsPerKeyState &&
      !FQueue.empty()) {
    const TKeyChange next = FQueue.front();
    FQueue.pop_front();
    Apply(next);
  }
  return value;
}

void TKeyboardModule::KeyPressed(TKeyboardButtonPosition position, TKeyboardButtonValue value) {
  Change({position, KeyLineBit(value), true});
}

void TKeyboardModule::KeyReleased(TKeyboardButtonPosition position, TKeyboardButtonValue value) {
  Change({position, KeyLineBit(value), false});
}

void TKeyboardModule::SetPacedByReads(bool paced) {
  FPaced = paced;
  if (paced) return;
  for (const TKeyChange& change : std::exchange(FQueue, {})) Apply(change);
  FReadsSinceChange = ReadsPerKeyState;
}

void TKeyboardModule::Change(const TKeyChange& change) {
  if (!FPaced || (FQueue.empty() && FReadsSinceChange >= ReadsPerKeyState)) return Apply(change);
  FQueue.push_back(change);
  // A program that does not read the keypad must not make the queue grow without end.
  if (FQueue.size() > MaxQueuedChanges) {
    Apply(FQueue.front());
    FQueue.pop_front();
  }
}

void TKeyboardModule::Apply(const TKeyChange& change) {
  const std::uint8_t row = GetMemory(change.Row);
  SetMemory(change.Row, change.Down ? row | change.Line : row & std::uint8_t(~change.Line));
  // Only a paced change waits for reads; unpaced ones leave the next change free.
  FReadsSinceChange = FPaced ? 0 : ReadsPerKeyState;
}
