#pragma once
#include "MemoryArray.h"

// 8 KB of read/write memory.
class TRamModule : public TMemoryArrayModule {
 public:
  explicit TRamModule(TComponent* owner);
  void SetValue(std::uint16_t address, std::uint8_t value) override {
    SetMemory(std::uint16_t(address - FBaseAddress), value);
  }
  // The decoder's direct writes do what SetValue does.
  bool GetDirectWrites() const override { return true; }
};
