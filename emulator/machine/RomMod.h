#pragma once
#include <string>

#include "MemoryArray.h"

// 8 KB of read-only memory holding the monitor program.
class TRomModule : public TMemoryArrayModule {
 public:
  static constexpr std::uint16_t DefaultBaseAddress = 0xE000, ByteCount = 0x2000;
  explicit TRomModule(TComponent* owner)
      : TMemoryArrayModule(owner, DefaultBaseAddress, ByteCount) {}

  const std::string& GetRomFile() const { return FRomFile; }
  void SetRomFile(const std::string& name) { FRomFile = name; }

  // Refused: memory windows are told the old byte again.
  void SetValue(std::uint16_t address, std::uint8_t value) override;
  // Registers, then reads the image file, or takes the built-in image when it cannot be read.
  void Loaded() override;

 private:
  std::string FRomFile;
};
