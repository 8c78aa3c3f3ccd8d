#pragma once
#include <cstdint>
#include <vector>

#include "MemoryModule.h"

// RAM, ROM, keypad and display: a byte array on the bus with offset accessors that report
// changes.
class TMemoryArrayModule : public TMemoryModule {
 public:
  TMemoryArrayModule(TComponent* owner, std::uint16_t base, std::uint16_t byteCount);

  // 0 outside 0 .. NumOfBytes - 1.
  std::uint8_t GetMemory(int offset) const {
    return offset >= 0 && offset < FNumOfBytes ? FBytes[offset] : 0;
  }
  // Stores and reports only a changed byte inside the range.
  void SetMemory(int offset, std::uint8_t value);

  std::uint8_t GetValue(std::uint16_t address, bool) override {
    return GetMemory(std::uint16_t(address - FBaseAddress));
  }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t cycles) override { return cycles; }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  std::uint8_t* GetDirectMemory() override { return FBytes.data(); }

 protected:
  // A refused bus write: memory windows are told the unchanged byte again and the status
  // message names the element kind (e.g. "ROM-").
  void RefuseWrite(std::uint16_t address, const char* element);

 private:
  std::vector<std::uint8_t> FBytes;
};
