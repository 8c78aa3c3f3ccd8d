#include "RomMod.h"

#include <algorithm>

#include "AddrDecoder.h"
#include "BuiltinRomImage.h"
#include "RegularFile.h"

void TRomModule::SetValue(std::uint16_t address, std::uint8_t) { RefuseWrite(address, "ROM-"); }

void TRomModule::Loaded() {
  TMemoryArrayModule::Loaded();
  if (FRomFile.empty()) return;
  // A longer file gives its first bytes; a shorter one leaves the rest as it was.
  std::string image;
  const TFileResult read = ReadRegularFile(FRomFile, image, FNumOfBytes);
  if (!read.IsOk() && read.Kind != TFileResult::TKind::TooLarge)
    image.assign(
        BuiltinRomImage.begin(),
        BuiltinRomImage.begin() + std::min<std::size_t>(FNumOfBytes, BuiltinRomImage.size()));
  for (std::size_t i = 0; i < image.size(); ++i) SetMemory(int(i), std::uint8_t(image[i]));
}
