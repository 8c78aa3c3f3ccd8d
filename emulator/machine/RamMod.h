#pragma once
#include "MemoryArray.h"

// 8 KB of read/write memory.
class TRamModule : public TMemoryArrayModule {
 public:
  static constexpr std::uint16_t DefaultBaseAddress = 0x0000, ByteCount = 0x2000;
  explicit TRamModule(TComponent* owner)
      : TMemoryArrayModule(owner, DefaultBaseAddress, ByteCount) {}
  void SetValue(std::uint16_t address, std::uint8_t value) override {
    SetMemory(std::uint16_t(address - FBaseAddress), value);
  }
  // The decoder's direct writes do what SetValue does.
  bool GetDirectWrites() const override { return true; }
};
