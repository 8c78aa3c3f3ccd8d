#pragma once
#include <cstdint>

#include "MemoryModule.h"

// One interrupt output of a device: where it goes, the input number there, and the level it
// sends. The destination's removal reaches the line through its owner's Notification.
class TIRQLine {
 public:
  // sourceLine is the owner's number for this output in SetIRQInput.
  TIRQLine(TMemoryModule& owner, std::uint16_t sourceLine)
      : FOwner(owner), FSourceLine(sourceLine) {}

  TMemoryModule* GetDest() const { return FDest; }
  // Trades the old destination's removal notification for the new one's.
  void SetDest(TMemoryModule* dest) {
    if (dest == FDest) return;
    if (FDest) FDest->RemoveFreeNotification(&FOwner);
    FDest = dest;
    if (dest) dest->FreeNotification(&FOwner);
  }
  std::uint16_t GetDestNum() const { return FDestNum; }
  void SetDestNum(std::uint16_t input) { FDestNum = input; }

  // Level false = asserted. Without a destination nothing is sent.
  void Send(bool level) const {
    if (FDest) FDest->SetIRQInput(&FOwner, FSourceLine, FDestNum, level);
  }

  // For the owner's Notification: a destination being destroyed is forgotten.
  void Removed(const TComponent* component) {
    if (component == FDest) FDest = nullptr;
  }
  // Asks again for the destination's removal notice. The notice is kept once per pair of
  // components, so a sibling line that dropped the same destination took it from this one too.
  void KeepNotified() const {
    if (FDest) FDest->FreeNotification(&FOwner);
  }

 private:
  TMemoryModule& FOwner;
  TMemoryModule* FDest = nullptr;
  std::uint16_t FSourceLine;
  std::uint16_t FDestNum = 0;
};
