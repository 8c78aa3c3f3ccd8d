#pragma once
#include "MemoryModule.h"

// One plain byte register, whatever the address.
class TDummyRegModule : public TMemoryModule {
 public:
  explicit TDummyRegModule(TComponent* owner) : TMemoryModule(owner) { FNumOfBytes = 1; }
  std::uint8_t GetValue(std::uint16_t, bool) override { return FValue; }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t cycles) override { return cycles; }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  // Memory windows are not told.
  void SetValue(std::uint16_t, std::uint8_t value) override { FValue = value; }

 private:
  std::uint8_t FValue = 0;
};
