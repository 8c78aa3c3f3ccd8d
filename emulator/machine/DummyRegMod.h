#pragma once
#include "MemoryModule.h"

// One plain byte register, whatever the address.
class TDummyRegModule : public TMemoryModule {
 public:
  static constexpr std::uint16_t DefaultBaseAddress = 0x0000, ByteCount = 1;
  explicit TDummyRegModule(TComponent* owner) : TMemoryModule(owner) {
    TakePlace(DefaultBaseAddress, ByteCount);
  }
  std::uint8_t GetValue(std::uint16_t, bool) override { return FValue; }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t cycles) override { return cycles; }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  // Memory windows are not told.
  void SetValue(std::uint16_t, std::uint8_t value) override { FValue = value; }

 private:
  std::uint8_t FValue = 0;
};
